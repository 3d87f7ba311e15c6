#include "nomi.h"

#include "testo.h"

#include <utility>

namespace nomi {

bool spazio(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void ComposizioneRiga::aggiungi(int tasto) {
    if (tasto >= 0x80 && tasto <= 0xFF) {
        carattere(static_cast<unsigned char>(tasto));
        return;
    }
    completaInAttesa();
    if (tasto == tasti::invio) {
        tasto = '\n';
    }
    if (tasto < 0 || tasto > 0xFF) {
        return; // special keys and the end of input
    }
    const char c = static_cast<char>(tasto);
    if (spazio(c)) {
        composta.push_back(c);
        parola = 0;
        parolaPiena = false;
    } else if (tasto >= 0x20 && tasto != 0x7F) {
        accoda(&c, 1);
    }
}

// A byte of a UTF-8 character: the character goes in once it is whole, and a C1 control never.
void ComposizioneRiga::carattere(unsigned char byte) {
    if ((byte & 0xC0) == 0x80 && !inAttesa.empty()) {
        inAttesa.push_back(static_cast<char>(byte));
        if (inAttesa.size() == testo::byteAnnunciati(static_cast<unsigned char>(inAttesa.at(0)))) {
            std::string intero;
            intero.swap(inAttesa);
            if (!testo::controlloC1(intero, 0, testo::lunghezzaCarattere(intero, 0))) {
                accoda(intero.data(), intero.size());
            }
        }
        return;
    }
    completaInAttesa();
    if (testo::byteAnnunciati(byte) > 1) {
        inAttesa.push_back(static_cast<char>(byte));
    } else {
        const char solo = static_cast<char>(byte);
        accoda(&solo, 1);
    }
}

// A character cut short goes in as the bytes that came, which a terminal shows as they are.
void ComposizioneRiga::completaInAttesa() {
    std::string monco;
    monco.swap(inAttesa);
    for (const char byte : monco) {
        accoda(&byte, 1);
    }
}

void ComposizioneRiga::accoda(const char* byte, std::size_t quanti) {
    if (parolaPiena || parola + quanti > lunghezzaMassimaParola) {
        parolaPiena = true;
        return;
    }
    composta.append(byte, quanti);
    parola += quanti;
}

std::string ComposizioneRiga::prendi() {
    completaInAttesa();
    std::string riga;
    riga.swap(composta);
    parola = 0;
    parolaPiena = false;
    return riga;
}

bool leggiRiga(tasti::Decodificatore& decodificatore, std::string& riga) {
    ComposizioneRiga composizione;
    bool letto = false;
    for (int tasto = decodificatore.tastoRiga(); tasto != tasti::fine;
         tasto = decodificatore.tastoRiga()) {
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
            riga.clear();
            return std::string();
        }
    }
}

} // namespace nomi
