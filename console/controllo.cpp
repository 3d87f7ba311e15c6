#include "controllo.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <system_error>
#include <thread>

namespace {

constexpr std::size_t partiMassime = 8;

std::uint64_t schedeDi(const Elenco& giocatori) {
    std::uint64_t schede = 0;
    for (const Giocatore& giocatore : giocatori) {
        schede += giocatore.getSchede().size();
    }
    return schede;
}

std::size_t partiPerLaMacchina(const Elenco& giocatori) {
    const std::uint64_t perSchede = schedeDi(giocatori) / ControlloGiocatori::schedePerParte;
    const std::uint64_t nuclei = std::max(1U, std::thread::hardware_concurrency());
    return static_cast<std::size_t>(
        std::max<std::uint64_t>(1, std::min({perSchede, nuclei, std::uint64_t{partiMassime}})));
}

} // namespace

ControlloGiocatori::ControlloGiocatori(Elenco& elenco)
    : ControlloGiocatori(elenco, partiPerLaMacchina(elenco)) {}

ControlloGiocatori::ControlloGiocatori(Elenco& elenco, std::size_t numero) : giocatori(elenco) {
    const std::uint64_t totale = schedeDi(giocatori);
    const std::uint64_t richieste = std::max<std::size_t>(1, numero);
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
}

std::size_t ControlloGiocatori::numeroParti() const {
    return parti.size();
}

Vincitori ControlloGiocatori::controlla(int estratto, int ultimaVincita) {
    std::vector<std::thread> aiuti;
    aiuti.reserve(parti.size() - 1);
    for (std::size_t k = 1; k < parti.size(); ++k) {
        try {
            aiuti.emplace_back([this, k, estratto, ultimaVincita] {
                controllaParte(parti.at(k), estratto, ultimaVincita);
            });
        } catch (const std::system_error&) {
            break; // no thread to be had: the parts left run on this one
        }
    }
    controllaParte(parti.at(0), estratto, ultimaVincita);
    for (std::size_t k = aiuti.size() + 1; k < parti.size(); ++k) {
        controllaParte(parti.at(k), estratto, ultimaVincita);
    }
    for (std::thread& aiuto : aiuti) {
        aiuto.join();
    }
    return raccogli();
}

void ControlloGiocatori::controllaParte(Parte& parte, int estratto, int ultimaVincita) {
    // An exception must not leave its thread: it is handed to the pass, which raises it.
    try {
        for (std::size_t i = parte.primo; i < parte.fine; ++i) {
            Giocatore& giocatore = giocatori.at(i);
            const int punteggio = giocatore.controllaNumero(estratto, parte.righe);
            if (ultimaVincita < punteggio && punteggio > 1) {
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
    for (Parte& parte : parti) {
        if (!errore) {
            std::cout.write(parte.righe.data(), static_cast<std::streamsize>(parte.righe.size()));
            std::move(parte.vincitori.nomi.begin(), parte.vincitori.nomi.end(),
                      std::back_inserter(tutti.nomi));
            if (!parte.vincitori.nomi.empty()) {
                tutti.punteggio = parte.vincitori.punteggio;
            }
            errore = parte.errore;
        }
        parte.righe.clear(); // its capacity stays for the next draw's lines
        parte.vincitori = Vincitori{};
        parte.errore = nullptr;
    }
    if (errore) {
        std::rethrow_exception(errore);
    }
    return tutti;
}
