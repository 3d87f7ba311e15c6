#include "testo.h"

namespace testo {

namespace {

unsigned char byteA(const std::string& s, std::size_t i) {
    return static_cast<unsigned char>(s.at(i));
}

bool continuazione(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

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

namespace {

char32_t puntoDiCodice(const std::string& s, std::size_t i, std::size_t n) {
    if (n == 1) {
        return byteA(s, i);
    }
    const unsigned char masche[] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t punto = byteA(s, i) & masche[n];
    for (std::size_t k = 1; k < n; ++k) {
        punto = (punto << 6) | (byteA(s, i + k) & 0x3Fu);
    }
    return punto;
}

struct Intervallo {
    char32_t da;
    char32_t a;
};

bool in(char32_t punto, const Intervallo* intervalli, std::size_t quanti) {
    for (std::size_t k = 0; k < quanti; ++k) {
        if (punto >= intervalli[k].da && punto <= intervalli[k].a) {
            return true;
        }
    }
    return false;
}

const Intervallo larghi[] = {
    {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
    {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

const Intervallo combinanti[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x200B, 0x200F}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
};

} // namespace

std::size_t lunghezzaCarattere(const std::string& s, std::size_t i) {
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
    const bool troppoCorto = (n == 3 && punto < 0x800) || (n == 4 && punto < 0x10000);
    const bool surrogato = punto >= 0xD800 && punto <= 0xDFFF;
    return troppoCorto || surrogato || punto > 0x10FFFF ? 1 : n;
}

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
    if (in(punto, combinanti, sizeof combinanti / sizeof combinanti[0])) {
        return 0;
    }
    return in(punto, larghi, sizeof larghi / sizeof larghi[0]) ? 2 : 1;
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
            return byteAnnunciati(prima) <= indietro;
        }
    }
    return true;
}

} // namespace testo
