/*
 * Builds lines from decoded keys and cuts them into words. Each key is offered first to inArrivo,
 * which hands characters back through consegna; what it does not take is sorted here as blank,
 * printable or dropped. Both paths add to a word through accoda, where its length limit is kept.
 */
#include "nomi.h"

#include "testo.h"

#include <utility>

namespace nomi {

bool spazio(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void ComposizioneRiga::aggiungi(int tasto) {
    if (inArrivo.prendi(tasto)) {
        return;
    }
    if (tasto == tasti::invio) {
        tasto = '\n';
    }
    if (tasto < 0 || tasto > 0xFF) {
        return; // special keys and the end of input
    }
    const char c = static_cast<char>(tasto);
    if (spazio(c)) {
        // With unoDopoOgniParola, leading blanks and repeats go: two spaces, "a", two spaces, "b"
        // become "a b".
        if (bianchi == Bianchi::tutti || (!composta.empty() && !spazio(composta.back()))) {
            composta.push_back(c);
        }
        parola = 0;
        parolaPiena = false;
    } else if (tasto >= 0x20 && tasto != 0x7F) {
        accoda(&c, 1);
    }
}

void ComposizioneRiga::consegna(const std::string& byte, bool intero) {
    if (intero) {
        accoda(byte.data(), byte.size());
        return;
    }
    for (const char solo : byte) {
        accoda(&solo, 1); // a character cut short: each byte a character of its own
    }
}

void ComposizioneRiga::accoda(const char* byte, std::size_t quanti) {
    // A refusal lasts until the next blank: at 1048575 bytes a two-byte character is refused, and
    // an "a" after it is dropped too, though it would fit.
    if (parolaPiena || !nomi::parolaCiSta(parola, quanti)) {
        parolaPiena = true;
        return;
    }
    composta.append(byte, quanti);
    parola += quanti;
}

std::string ComposizioneRiga::prendi() {
    // Before the swap, so that a character still pending goes into this line and not the next.
    inArrivo.completa();
    std::string riga;
    riga.swap(composta);
    parola = 0;
    parolaPiena = false;
    return riga;
}

bool leggiRiga(tasti::Decodificatore& decodificatore, std::string& riga) {
    ComposizioneRiga composizione(ComposizioneRiga::Bianchi::unoDopoOgniParola);
    bool letto = false;
    for (int tasto = decodificatore.tastoRiga(); tasto != tasti::fine;
         tasto = decodificatore.tastoRiga()) {
        // Set before the line end is tested: an empty line gives true, and only an end of input at
        // the first key gives false.
        letto = true;
        if (tasto == tasti::invio) {
            break;
        }
        composizione.aggiungi(tasto);
    }
    riga = composizione.prendi();
    return letto;
}

std::string senzaControlli(const std::string& byte) {
    tasti::Decodificatore decodificatore(tasti::sorgenteDi(byte));
    ComposizioneRiga composizione;
    for (int tasto = decodificatore.tastoRiga(); tasto != tasti::fine;
         tasto = decodificatore.tastoRiga()) {
        composizione.aggiungi(tasto);
    }
    return composizione.prendi();
}

std::string Parole::prossima(const std::function<bool(std::string&)>& prossimaRiga) {
    for (;;) {
        while (posizione < riga.size() && spazio(riga.at(posizione))) {
            ++posizione;
        }
        if (posizione < riga.size()) {
            const std::size_t inizio = posizione;
            while (posizione < riga.size() && !spazio(riga.at(posizione))) {
                ++posizione;
            }
            return riga.substr(inizio, posizione - inizio);
        }
        posizione = 0;
        if (!prossimaRiga(riga)) {
            // Drops whatever the failed read left, so a later call asks for a line again.
            riga.clear();
            return std::string();
        }
    }
}

} // namespace nomi
