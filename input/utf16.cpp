/*
 * Converts text between UTF-8 and UTF-16 by way of code points, and tells how much of a byte
 * buffer can be converted without splitting a character. Decoding UTF-8 relies on the functions of
 * testo.h. The two helpers that append a code point do not check it, so the whole-string
 * conversions put U+FFFD in place of bad input before they call them.
 */
#include "utf16.h"

#include "testo.h"

namespace testo {

namespace {

constexpr char32_t sostituto = 0xFFFD;

void accodaUtf16(char32_t punto, std::u16string& uscita) {
    if (punto < 0x10000) {
        uscita += static_cast<char16_t>(punto);
    } else {
        // U+1F600 leaves 0xF600: its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200,
        // give 0xDE00.
        punto -= 0x10000;
        uscita += static_cast<char16_t>(0xD800 + (punto >> 10));
        uscita += static_cast<char16_t>(0xDC00 + (punto & 0x3FF));
    }
}

void accodaUtf8(char32_t punto, std::string& uscita) {
    if (punto < 0x80) {
        uscita += static_cast<char>(punto);
    } else if (punto < 0x800) {
        uscita += static_cast<char>(0xC0 | (punto >> 6));
        uscita += static_cast<char>(0x80 | (punto & 0x3F));
    } else if (punto < 0x10000) {
        uscita += static_cast<char>(0xE0 | (punto >> 12));
        uscita += static_cast<char>(0x80 | ((punto >> 6) & 0x3F));
        uscita += static_cast<char>(0x80 | (punto & 0x3F));
    } else {
        uscita += static_cast<char>(0xF0 | (punto >> 18));
        uscita += static_cast<char>(0x80 | ((punto >> 12) & 0x3F));
        uscita += static_cast<char>(0x80 | ((punto >> 6) & 0x3F));
        uscita += static_cast<char>(0x80 | (punto & 0x3F));
    }
}

} // namespace

std::string utf8Di(char32_t punto) {
    std::string carattere;
    accodaUtf8(punto, carattere);
    return carattere;
}

namespace {

bool alto(char16_t unita) {
    return unita >= 0xD800 && unita <= 0xDBFF;
}

bool basso(char16_t unita) {
    return unita >= 0xDC00 && unita <= 0xDFFF;
}

} // namespace

std::u16string comeUtf16(const std::string& utf8) {
    std::u16string uscita;
    // Enough for any input: one to three bytes become one unit, and four bytes become two.
    uscita.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = lunghezzaCarattere(utf8, i);
        const char32_t punto = puntoDiCodice(utf8, i, n);
        // A length of 1 is either ASCII or a bad byte, and only the value tells them apart. Each
        // bad byte gets a U+FFFD of its own.
        accodaUtf16(n > 1 || punto < 0x80 ? punto : sostituto, uscita);
        i += n;
    }
    return uscita;
}

std::string comeUtf8(const std::u16string& utf16) {
    std::string uscita;
    uscita.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unita = utf16.at(i);
        if (alto(unita) && i + 1 < utf16.size() && basso(utf16.at(i + 1))) {
            const char32_t punto = 0x10000 + ((static_cast<char32_t>(unita) - 0xD800) << 10) +
                                   (static_cast<char32_t>(utf16.at(i + 1)) - 0xDC00);
            accodaUtf8(punto, uscita);
            // The low surrogate is already used; without this step it would be read again as an
            // unpaired one.
            ++i;
        } else {
            accodaUtf8(alto(unita) || basso(unita) ? sostituto : unita, uscita);
        }
    }
    return uscita;
}

std::size_t byteInteri(const char* byte, std::size_t quanti) {
    for (std::size_t indietro = 1; indietro <= 3 && indietro <= quanti; ++indietro) {
        const auto ultimo = static_cast<unsigned char>(byte[quanti - indietro]);
        if (!continuazione(ultimo)) {
            // The last lead byte decides. For 41 E2 82, E2 is 2 from the end but announces 3, so
            // the answer is 1 and two bytes wait for the next piece.
            return byteAnnunciati(ultimo) > indietro ? quanti - indietro : quanti;
        }
    }
    return quanti;
}

} // namespace testo
