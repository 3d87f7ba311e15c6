#pragma once

#include <cstddef>
#include <string>

// Text as a terminal shows it: UTF-8 characters and the columns they take, and the bytes that
// must never reach a name because a later screen would send them to the terminal.
namespace testo {

// How many bytes the character that starts at byte `i` takes: 2 to 4 for a well-formed UTF-8
// sequence, 1 for anything else, which a terminal shows as one character of its own.
std::size_t lunghezzaCarattere(const std::string& s, std::size_t i);

// Where the character that ends just before byte `i` begins.
std::size_t inizioPrecedente(const std::string& s, std::size_t i);

// Where the character that holds byte `i` begins: `i` itself unless `i` is inside a character.
std::size_t inizioDelCarattere(const std::string& s, std::size_t i);

// The columns the `n` bytes at `i` take, as one character: 2 for East Asian wide characters and
// most emoji, 0 for combining marks, 1 otherwise.
std::size_t colonneCarattere(const std::string& s, std::size_t i, std::size_t n);

// Whether the character of `n` bytes at `i` is one of the C1 controls U+0080 to U+009F.
bool controlloC1(const std::string& s, std::size_t i, std::size_t n);

// The line with every control removed: C0 controls but the white space that separates words,
// DEL, escape sequences (ESC with what follows it as one sequence, control strings included)
// and the C1 controls written in UTF-8. Every other byte stays as it was.
std::string senzaControlli(const std::string& riga);

} // namespace testo
