// Any bytes decode into keys that a screen can take: no Escape, DEL or LF leaks out, every byte
// is consumed, and the end of input is reported once everything is read.

#include "tasti.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t dimensione) {
    // Byte 0xFE stands for a pause longer than an escape sequence takes.
    constexpr std::uint8_t pausa = 0xFE;
    std::size_t posizione = 0;
    const tasti::SorgenteByte sorgente = [&](bool attendi) {
        while (posizione < dimensione && dati[posizione] == pausa) {
            ++posizione;
            if (!attendi) {
                return tasti::nessunByte;
            }
        }
        return posizione < dimensione ? static_cast<int>(dati[posizione++]) : tasti::fineByte;
    };
    std::size_t tasti = 0;
    for (;;) {
        const int codice = tasti::decodificaTasto(sorgente);
        if (codice == tasti::fine) {
            break;
        }
        const bool valido = (codice >= 0 && codice <= 255) || codice == tasti::speciale;
        if (!valido || codice == 27 || codice == 127 || codice == '\n' || ++tasti > dimensione) {
            std::abort();
        }
    }
    if (posizione != dimensione) {
        std::abort();
    }
    return 0;
}
