// Any bytes decode into keys that a screen can take: no Escape, DEL or LF leaks out, every byte
// is consumed, and the end of input is reported once everything is read. The same bytes typed
// into the line editor leave a line with no control in it and a cursor inside it.

#include "editore.h"
#include "tasti.h"
#include "testo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Byte 0xFE stands for a pause longer than an escape sequence takes.
constexpr std::uint8_t pausa = 0xFE;

tasti::SorgenteByte sorgenteDi(const std::uint8_t* dati, std::size_t dimensione,
                               std::size_t& posizione) {
    return [dati, dimensione, &posizione](bool attendi) {
        while (posizione < dimensione && dati[posizione] == pausa) {
            ++posizione;
            if (!attendi) {
                return tasti::nessunByte;
            }
        }
        return posizione < dimensione ? static_cast<int>(dati[posizione++]) : tasti::fineByte;
    };
}

void provaTasti(const std::uint8_t* dati, std::size_t dimensione) {
    std::size_t posizione = 0;
    const tasti::SorgenteByte sorgente = sorgenteDi(dati, dimensione, posizione);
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
}

void provaEditore(const std::uint8_t* dati, std::size_t dimensione) {
    std::size_t posizione = 0;
    const tasti::SorgenteByte sorgente = sorgenteDi(dati, dimensione, posizione);
    const std::vector<std::string> storico = {"Anna", "Nicol\xc3\xb2", std::string(40, 'x')};
    const std::size_t larghezza = dimensione > 0 ? dati[0] % 24 : 0;
    EditoreRiga editore(dimensione > 1 ? dati[1] % 40 : 0, larghezza, storico);
    for (EditoreRiga::Stato stato = EditoreRiga::Stato::inCorso;
         stato == EditoreRiga::Stato::inCorso;) {
        stato = editore.applica(tasti::decodificaTastoRiga(sorgente));
        editore.daScrivere();
        const std::string& riga = editore.testo();
        if (editore.cursore() > riga.size() || testo::senzaControlli(riga) != riga) {
            std::abort();
        }
        if (testo::inizioDelCarattere(riga, editore.cursore()) != editore.cursore()) {
            std::abort(); // the cursor inside a character
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t dimensione) {
    provaTasti(dati, dimensione);
    provaEditore(dati, dimensione);
    return 0;
}
