#include "tasti.h"

namespace tasti {

namespace {

constexpr int escape = 27;
constexpr int backspace = 8;
constexpr int del = 127;

bool parametroOIntermedio(int byte) {
    return byte >= 0x20 && byte <= 0x3F;
}

// CSI: parameters and intermediates up to the final byte (0x40 to 0x7E), so that no part of an
// unknown sequence leaks out as keys.
void consumaCsi(const SorgenteByte& leggiByte) {
    int byte = leggiByte(false);
    if (byte == '[') {
        // The Linux console sends F1 to F5 as ESC [ [ A to ESC [ [ E.
        leggiByte(false);
        return;
    }
    while (parametroOIntermedio(byte)) {
        byte = leggiByte(false);
    }
}

} // namespace

int decodificaTasto(const SorgenteByte& leggiByte) {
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
        consumaCsi(leggiByte);
    } else if (seguente == 'O') {
        leggiByte(false); // SS3: one more byte names the key
    }
    return speciale;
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
