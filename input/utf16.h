#pragma once

#include <cstddef>
#include <string>

// UTF-8, in which the game holds its text, and UTF-16, in which a Windows console takes and gives
// it. Nothing here depends on a platform.
namespace testo {

// The UTF-8 bytes as UTF-16. A byte that begins no well-formed character becomes U+FFFD, the
// way a console shows what it cannot read.
std::u16string comeUtf16(const std::string& utf8);

// The UTF-16 units as UTF-8; a surrogate without its pair becomes U+FFFD.
std::string comeUtf8(const std::u16string& utf16);

// One code point as UTF-8.
std::string utf8Di(char32_t punto);

// How many of the first `quanti` bytes end in whole characters: a character whose last bytes have
// not come yet is left, with them, for the next piece of text.
std::size_t byteInteri(const char* byte, std::size_t quanti);

} // namespace testo
