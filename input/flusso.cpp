/*
 * Hands out a block buffer one byte at a time and calls the platform's read again only when that
 * block is used up.
 */
#include "flusso.h"

#include <utility>

namespace tasti {

FlussoDiByte::FlussoDiByte(Leggi funzione, std::size_t blocco)
    : leggi(std::move(funzione)), buffer(blocco, '\0') {}

int FlussoDiByte::prossimoByte(Attesa attesa) {
    if (posizione == letti) {
        if (finito) {
            return fineByte;
        }
        posizione = 0;
        letti = 0;
        const long quanti = leggi(&buffer[0], buffer.size(), attesa);
        // Not the end: the buffer stays empty, so the next call reads again.
        if (quanti < 0) {
            return nessunByte;
        }
        if (quanti == 0) {
            finito = true;
            return fineByte;
        }
        letti = static_cast<std::size_t>(quanti);
    }
    // Where char is signed, 0xFF would otherwise come out as -1, which is fineByte.
    return static_cast<unsigned char>(buffer[posizione++]);
}

void FlussoDiByte::termina() {
    posizione = 0;
    letti = 0;
    finito = true;
}

} // namespace tasti
