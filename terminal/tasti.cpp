#include "tasti.h"

namespace tasti {

namespace {

constexpr int escape = 27;
constexpr int backspace = 8;
constexpr int del = 127;

bool parametroOIntermedio(int byte) {
    return byte >= 0x20 && byte <= 0x3F;
}

// The key an SS3 sequence (ESC O x) names.
int tastoSs3(int byte) {
    switch (byte) {
    case 'A':
        return su;
    case 'B':
        return giu;
    case 'C':
        return destra;
    case 'D':
        return sinistra;
    case 'H':
        return inizioRiga;
    case 'F':
        return fineRiga;
    default:
        return speciale;
    }
}

// The key a CSI sequence names from its first parameter and its final byte. Modifiers come as
// further parameters (ESC [ 1 ; 5 D) and do not change which key it is.
int tastoCsi(int parametro, int finale) {
    if (finale == '~') {
        switch (parametro) {
        case 1:
        case 7:
            return inizioRiga;
        case 4:
        case 8:
            return fineRiga;
        case 3:
            return cancellaAvanti;
        default:
            return speciale;
        }
    }
    return parametro <= 1 ? tastoSs3(finale) : speciale;
}

// CSI: parameters and intermediates up to the final byte (0x40 to 0x7E), so that no part of an
// unknown sequence leaks out as keys.
int consumaCsi(const SorgenteByte& leggiByte) {
    int byte = leggiByte(false);
    if (byte == '[') {
        // The Linux console sends F1 to F5 as ESC [ [ A to ESC [ [ E.
        leggiByte(false);
        return speciale;
    }
    int parametro = 0;
    bool primo = true;
    while (parametroOIntermedio(byte)) {
        if (byte == ';') {
            primo = false;
        } else if (primo && byte >= '0' && byte <= '9' && parametro < 1000) {
            parametro = parametro * 10 + (byte - '0');
        } else if (primo) {
            parametro = 1000; // private or odd parameters name no editing key
        }
        byte = leggiByte(false);
    }
    return tastoCsi(parametro, byte);
}

} // namespace

int decodificaTastoRiga(const SorgenteByte& leggiByte) {
    const int byte = leggiByte(true);
    if (byte < 0) {
        return fine;
    }
    if (byte == '\r' || byte == '\n') {
        return invio;
    }
    if (byte == del || byte == backspace) {
        return cancella;
    }
    if (byte != escape) {
        return byte;
    }
    const int seguente = leggiByte(false);
    if (seguente == '[') {
        return consumaCsi(leggiByte);
    }
    if (seguente == 'O') {
        return tastoSs3(leggiByte(false));
    }
    return seguente < 0 ? esc : speciale;
}

int decodificaTasto(const SorgenteByte& leggiByte) {
    const int codice = decodificaTastoRiga(leggiByte);
    return codice > 255 ? speciale : codice;
}

int decodificaTastoConsole(const std::function<int()>& leggiCodice) {
    const int codice = leggiCodice();
    if (codice < 0) {
        return fine;
    }
    if (codice == 0 || codice == 224) {
        leggiCodice(); // which special key it was does not matter to any screen
        return speciale;
    }
    return codice & 0xFF;
}

} // namespace tasti
