#include "controllo.h"

#include "Vincite.h"
#include "terminale.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <system_error>
#include <thread>

namespace {

// A draw's pass takes milliseconds, so each thread it starts must cost a small part of that: a
// few threads at the most, whatever the cores. Measured up to two cores (bench/README.md).
constexpr std::uint64_t threadMassimi = 8;

std::size_t threadPerLaMacchina(std::uint64_t schede) {
    const std::uint64_t perSchede = schede / ControlloGiocatori::schedePerThread;
    const std::uint64_t nuclei = std::max(1U, std::thread::hardware_concurrency());
    return static_cast<std::size_t>(std::min({perSchede, nuclei, threadMassimi}));
}

// Parts for the threads to share; one thread reads the roster best in one part.
std::size_t partiPerLaMacchina(std::uint64_t schede) {
    if (threadPerLaMacchina(schede) < 2) {
        return 1;
    }
    return static_cast<std::size_t>(schede / ControlloGiocatori::schedePerParte);
}

} // namespace

ControlloGiocatori::ControlloGiocatori(Elenco& elenco) : giocatori(elenco) {
    const std::uint64_t schede = giocatori.schede();
    dividi(schede, threadPerLaMacchina(schede), partiPerLaMacchina(schede));
}

ControlloGiocatori::ControlloGiocatori(Elenco& elenco, std::size_t threadRichiesti,
                                       std::size_t partiRichieste)
    : giocatori(elenco) {
    dividi(giocatori.schede(), threadRichiesti, partiRichieste);
}

void ControlloGiocatori::dividi(std::uint64_t totale, std::size_t threadRichiesti,
                                std::size_t partiRichieste) {
    const std::uint64_t richieste = std::max<std::size_t>(1, partiRichieste);
    parti.emplace_back();
    std::uint64_t fatte = 0;
    for (std::size_t i = 0; i < giocatori.size(); ++i) {
        fatte += giocatori.at(i).getSchede().size();
        // A part closes once its share of the cards is in, while players remain for the next.
        if (parti.size() < richieste && fatte * richieste >= totale * parti.size() &&
            i + 1 < giocatori.size()) {
            parti.back().fine = i + 1;
            parti.emplace_back();
            parti.back().primo = i + 1;
        }
    }
    parti.back().fine = giocatori.size();
    quantiThread = std::clamp<std::size_t>(threadRichiesti, 1, parti.size());
}

std::size_t ControlloGiocatori::numeroThread() const {
    return quantiThread;
}

std::size_t ControlloGiocatori::numeroParti() const {
    return parti.size();
}

Vincitori ControlloGiocatori::controlla(int estratto, int ultimaVincita) {
    prossima = 0;
    std::vector<std::thread> aiuti;
    aiuti.reserve(quantiThread - 1);
    {
        const terminale::SegnaliTrattenuti soloAlGioco;
        try {
            while (aiuti.size() + 1 < quantiThread) {
                aiuti.emplace_back(
                    [this, estratto, ultimaVincita] { controllaParti(estratto, ultimaVincita); });
            }
        } catch (const std::system_error&) {
            // No more threads to be had: the parts are shared among those there are.
        }
    }
    controllaParti(estratto, ultimaVincita);
    for (std::thread& aiuto : aiuti) {
        aiuto.join();
    }
    return raccogli();
}

void ControlloGiocatori::controllaParti(int estratto, int ultimaVincita) {
    for (std::size_t k = prossima++; k < parti.size(); k = prossima++) {
        controllaParte(parti.at(k), estratto, ultimaVincita);
    }
}

void ControlloGiocatori::controllaParte(Parte& parte, int estratto, int ultimaVincita) {
    // An exception must not leave its thread: it is handed to the pass, which raises it.
    try {
        for (std::size_t i = parte.primo; i < parte.fine; ++i) {
            Giocatore& giocatore = giocatori.at(i);
            const int punteggio = giocatore.controllaNumero(estratto, parte.righe, parte.schede);
            for (const std::size_t scheda : parte.schede) {
                parte.titolari.push_back({i, scheda});
            }
            parte.schede.clear();
            if (ultimaVincita < punteggio && punteggio >= premi::ambo) {
                parte.vincitori.nomi.push_back(giocatore.getNome());
                parte.vincitori.punteggio = punteggio;
            }
        }
    } catch (...) {
        parte.errore = std::current_exception();
    }
}

// In roster order, as one pass would have written them: up to the part that failed, if any.
Vincitori ControlloGiocatori::raccogli() {
    Vincitori tutti;
    std::exception_ptr errore;
    ultimiTitolari.clear();
    for (Parte& parte : parti) {
        if (!errore) {
            std::cout.write(parte.righe.data(), static_cast<std::streamsize>(parte.righe.size()));
            ultimiTitolari.insert(ultimiTitolari.end(), parte.titolari.begin(),
                                  parte.titolari.end());
            std::move(parte.vincitori.nomi.begin(), parte.vincitori.nomi.end(),
                      std::back_inserter(tutti.nomi));
            if (!parte.vincitori.nomi.empty()) {
                tutti.punteggio = parte.vincitori.punteggio;
            }
            errore = parte.errore;
        }
        parte.righe.clear(); // its capacity stays for the next draw's lines
        parte.titolari.clear();
        parte.vincitori = Vincitori{};
        parte.errore = nullptr;
    }
    if (errore) {
        std::rethrow_exception(errore);
    }
    return tutti;
}
