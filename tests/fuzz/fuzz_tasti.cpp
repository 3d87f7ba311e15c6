// Any bytes decode into keys that a screen can take: no Escape, DEL or LF leaks out, every byte
// is consumed, and the end of input is reported once everything is read. The same bytes read as
// lines through a pipe, or typed into the line editor, leave lines with no control in them, and
// the editor's cursor inside its line.

#include "editore.h"
#include "nomi.h"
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
    return [dati, dimensione, &posizione](tasti::Attesa attesa) {
        while (posizione < dimensione && dati[posizione] == pausa) {
            ++posizione;
            if (attesa != tasti::Attesa::tasto) {
                return tasti::nessunByte;
            }
        }
        return posizione < dimensione ? static_cast<int>(dati[posizione++]) : tasti::fineByte;
    };
}

void provaTasti(const std::uint8_t* dati, std::size_t dimensione) {
    std::size_t posizione = 0;
    tasti::Decodificatore decodificatore(sorgenteDi(dati, dimensione, posizione));
    std::size_t tasti = 0;
    for (;;) {
        const int codice = decodificatore.tasto();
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

// A line by the rules of a name holds nothing those rules would take out.
void controllaNome(const std::string& riga) {
    if (nomi::senzaControlli(riga) != riga) {
        std::abort();
    }
}

void provaRighe(const std::uint8_t* dati, std::size_t dimensione) {
    std::size_t posizione = 0;
    tasti::Decodificatore decodificatore(sorgenteDi(dati, dimensione, posizione));
    for (std::string riga; nomi::leggiRiga(decodificatore, riga);) {
        controllaNome(riga);
    }
}

void provaEditore(const std::uint8_t* dati, std::size_t dimensione) {
    std::size_t posizione = 0;
    tasti::Decodificatore decodificatore(sorgenteDi(dati, dimensione, posizione));
    const std::vector<std::string> storico = {"Anna", "Nicol\xc3\xb2", std::string(40, 'x')};
    const std::size_t larghezza = dimensione > 0 ? dati[0] % 24 : 0;
    EditoreRiga editore(dimensione > 1 ? dati[1] % 40 : 0, larghezza, storico);
    for (EditoreRiga::Stato stato = EditoreRiga::Stato::inCorso;
         stato == EditoreRiga::Stato::inCorso;) {
        stato = editore.applica(decodificatore.tastoRiga());
        editore.daScrivere();
        const std::string& riga = editore.testo();
        if (editore.cursore() > riga.size()) {
            std::abort();
        }
        controllaNome(riga);
        if (testo::inizioDelCarattere(riga, editore.cursore()) != editore.cursore()) {
            std::abort(); // the cursor inside a character
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t dimensione) {
    provaTasti(dati, dimensione);
    provaRighe(dati, dimensione);
    provaEditore(dati, dimensione);
    return 0;
}
