/*
 * Measures UTF-8 text for a terminal: where characters begin and end, how many columns they take,
 * and how they are put together from single bytes. lunghezzaCarattere holds the strict test of a
 * sequence; the searches for a character's start step back a few bytes and measure forward with
 * it. Widths are looked up by code point in tables of ranges, and need the length it gave for the
 * same position. CarattereInArrivo keeps the bytes of one unfinished character between calls and
 * empties that store before it calls its callback.
 */
#include "testo.h"

#include <algorithm>

namespace testo {

namespace {

unsigned char byteA(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(s.at(i));
}

} // namespace

// 0xC0 and 0xC1 could only start overlong forms, and 0xF5 and above only points past U+10FFFF, so
// they get 0 like ASCII and continuation bytes.
std::size_t byteAnnunciati(unsigned char byte) {
    if (byte >= 0xC2 && byte <= 0xDF) {
        return 2;
    }
    if (byte >= 0xE0 && byte <= 0xEF) {
        return 3;
    }
    if (byte >= 0xF0 && byte <= 0xF4) {
        return 4;
    }
    return 0;
}

char32_t puntoDiCodice(std::string_view s, std::size_t i, std::size_t n) {
    if (n == 1) {
        return byteA(s, i);
    }
    // Indexed by n, a mask strips the length bits from the lead byte. For E2 82 AC: 0x2, then
    // 0x82, then 0x20AC.
    const unsigned char masche[] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t punto = byteA(s, i) & masche[n];
    for (std::size_t k = 1; k < n; ++k) {
        punto = (punto << 6) | (byteA(s, i + k) & 0x3Fu);
    }
    return punto;
}

namespace {

struct Intervallo {
    char32_t da;
    char32_t a;
};

#include "larghezze.inc"

// Needs ranges sorted by `da` and not overlapping: then only the last range starting at or before
// the point can hold it. For 0x3250 in sempreLarghi that is 0x3248 to 0x324F, which ends too soon,
// so the answer is false.
template <std::size_t quanti> bool in(char32_t punto, const Intervallo (&intervalli)[quanti]) {
    const Intervallo* dopo = std::upper_bound(
        intervalli, intervalli + quanti, punto,
        [](char32_t cercato, const Intervallo& intervallo) { return cercato < intervallo.da; });
    return dopo != intervalli && punto <= (dopo - 1)->a;
}

// Where terminals and the C library part from the database's properties alone.
const Intervallo sempreLarghi[] = {
    {0x3248, 0x324F}, // circled numbers on black squares, ambiguous, wide next to CJK text
    {0x4DC0, 0x4DFF}, // the hexagrams, drawn as the ideographs around them
};
const Intervallo vocaliEFinaliHangul[] = {
    {0x1160, 0x11FF}, // Hangul medial vowels and final consonants join the syllable before
    {0xD7B0, 0xD7FF},
};
const Intervallo trattinoMorbido[] = {
    {0x00AD, 0x00AD}, // a format character, yet shown as a hyphen
};

} // namespace

std::size_t lunghezzaCarattere(std::string_view s, std::size_t i) {
    const std::size_t n = byteAnnunciati(byteA(s, i));
    if (n == 0 || i + n > s.size()) {
        return 1;
    }
    for (std::size_t k = 1; k < n; ++k) {
        if (!continuazione(byteA(s, i + k))) {
            return 1;
        }
    }
    const char32_t punto = puntoDiCodice(s, i, n);
    // Two-byte overlong forms need no test here, since byteAnnunciati already refuses their lead
    // bytes. E0 80 80 decodes to 0 and is caught by the 0x800 bound.
    const bool troppoCorto = (n == 3 && punto < 0x800) || (n == 4 && punto < 0x10000);
    const bool surrogato = punto >= 0xD800 && punto <= 0xDFFF;
    return troppoCorto || surrogato || punto > 0x10FFFF ? 1 : n;
}

// `i` must be at least 1. When no well-formed sequence ends exactly at `i`, the last byte counts
// as a character of its own.
std::size_t inizioPrecedente(const std::string& s, std::size_t i) {
    if (continuazione(byteA(s, i - 1))) {
        for (std::size_t indietro = 2; indietro <= 4 && indietro <= i; ++indietro) {
            if (lunghezzaCarattere(s, i - indietro) == indietro) {
                return i - indietro;
            }
            if (!continuazione(byteA(s, i - indietro))) {
                break;
            }
        }
    }
    return i - 1;
}

std::size_t inizioDelCarattere(const std::string& s, std::size_t i) {
    for (std::size_t indietro = 1; indietro <= 3 && indietro <= i; ++indietro) {
        // A length greater than the distance back means that the sequence reaches over byte `i`;
        // an equal one ends just before it.
        if (lunghezzaCarattere(s, i - indietro) > indietro) {
            return i - indietro;
        }
        if (!continuazione(byteA(s, i - indietro))) {
            break;
        }
    }
    return i;
}

std::size_t colonneCarattere(const std::string& s, std::size_t i, std::size_t n) {
    if (n == 1) {
        return 1;
    }
    const char32_t punto = puntoDiCodice(s, i, n);
    // The order decides for a point found in several tables: the exceptions come first, so the
    // soft hyphen keeps its column even if senzaColonne lists it.
    if (in(punto, sempreLarghi)) {
        return 2;
    }
    if (in(punto, prefissi) || in(punto, trattinoMorbido)) {
        return 1;
    }
    if (in(punto, senzaColonne) || in(punto, vocaliEFinaliHangul)) {
        return 0;
    }
    return in(punto, larghi) ? 2 : 1;
}

bool siUnisce(const std::string& s, std::size_t i, std::size_t n) {
    return n > 1 && in(puntoDiCodice(s, i, n), segni);
}

bool controlloC1(const std::string& s, std::size_t i, std::size_t n) {
    return n == 2 && byteA(s, i) == 0xC2 && byteA(s, i + 1) <= 0x9F;
}

bool c1Solitario(const std::string& s, std::size_t i) {
    const unsigned char byte = byteA(s, i);
    if (byte < 0x80 || byte > 0x9F) {
        return false;
    }
    for (std::size_t indietro = 1; indietro <= 3 && indietro <= i; ++indietro) {
        const unsigned char prima = byteA(s, i - indietro);
        if (!continuazione(prima)) {
            // The lead byte covers only the bytes nearer than its announced length. After C3 A9, a
            // byte 0x85 is 2 away from C3, which announces 2, so it stands alone; after E2 82 it
            // would be the third byte of 3.
            return byteAnnunciati(prima) <= indietro;
        }
    }
    return true;
}

bool CarattereInArrivo::prendi(int tasto) {
    if (tasto < 0x80 || tasto > 0xFF) {
        completa();
        return false;
    }
    aggiungi(static_cast<unsigned char>(tasto));
    return true;
}

void CarattereInArrivo::aggiungi(unsigned char byte) {
    // What waits in inAttesa begins with a lead byte, so a continuation byte with nothing waiting
    // goes on below and is handed over alone.
    if (continuazione(byte) && !inAttesa.empty()) {
        inAttesa.push_back(static_cast<char>(byte));
        if (inAttesa.size() == byteAnnunciati(static_cast<unsigned char>(inAttesa.at(0)))) {
            std::string intero;
            intero.swap(inAttesa);
            if (!controlloC1(intero, 0, lunghezzaCarattere(intero, 0))) {
                consegna(intero, true);
            }
        }
        return;
    }
    // The cut character is delivered before the new byte is stored or handed over, which keeps the
    // order of arrival.
    completa();
    if (byteAnnunciati(byte) > 1) {
        inAttesa.push_back(static_cast<char>(byte));
    } else {
        consegna(std::string(1, static_cast<char>(byte)), true);
    }
}

void CarattereInArrivo::completa() {
    if (!inAttesa.empty()) {
        std::string monco;
        monco.swap(inAttesa);
        consegna(monco, false);
    }
}

} // namespace testo
