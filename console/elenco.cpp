/*
 * Keeps the running card total in step with the players when a roster is built from a list, moved
 * or loses a player.
 */
#include "elenco.h"

#include <stdexcept>
#include <utility>

Elenco::Elenco(std::initializer_list<Giocatore> iniziali) : giocatori(iniziali) {
    for (const Giocatore& giocatore : giocatori) {
        schedeTotali += giocatore.getSchede().size();
    }
}

Elenco::Elenco(Elenco&& altro) noexcept
    : giocatori(std::move(altro.giocatori)), schedeTotali(std::exchange(altro.schedeTotali, 0)) {
    altro.giocatori.clear();
}

Elenco& Elenco::operator=(Elenco&& altro) noexcept {
    // Moving a roster onto itself would otherwise end in the clear below and lose every player.
    if (this != &altro) {
        giocatori = std::move(altro.giocatori);
        schedeTotali = std::exchange(altro.schedeTotali, 0);
        altro.giocatori.clear();
    }
    return *this;
}

void Elenco::push_back(Giocatore giocatore) {
    emplace_back(std::move(giocatore));
}

Elenco::iterator Elenco::erase(const_iterator posizione) {
    if (posizione == giocatori.end()) {
        throw std::out_of_range("Elenco::erase");
    }
    // Counted before the erase, which destroys this player or overwrites it with the next one.
    const std::uint64_t tolte = posizione->getSchede().size();
    const iterator seguente = giocatori.erase(posizione);
    schedeTotali -= tolte;
    return seguente;
}
