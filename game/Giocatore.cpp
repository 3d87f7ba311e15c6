#include "Giocatore.h"

#include <iostream>
#include <utility>

Giocatore::Giocatore(std::string nomeGiocatore, int numeroSchede) : nome(std::move(nomeGiocatore)) {
    // The working card's first numbers are never kept: each stored card is a regeneration.
    Scheda lavoro;
    if (numeroSchede > 0) {
        schede.reserve(static_cast<std::size_t>(numeroSchede));
    }
    for (int i = 0; i < numeroSchede; ++i) {
        lavoro.rigenera();
        schede.push_back(lavoro);
    }
}

std::string Giocatore::getNome() const {
    return nome;
}

int Giocatore::controllaNumero(int numeroEstratto) {
    int migliore = 0;
    for (std::size_t i = 0; i < schede.size(); ++i) {
        const int punteggio = schede.at(i).numero(numeroEstratto);
        if (punteggio > migliore) {
            migliore = punteggio;
            std::cout << "\n\t" << nome << " ha il numero " << numeroEstratto << " nella scheda n. "
                      << i + 1;
        }
    }
    return migliore;
}

void Giocatore::visualizzaSchede() const {
    for (std::size_t i = 0; i < schede.size(); ++i) {
        schede.at(i).visualizza(static_cast<int>(i) + 1);
    }
}

const std::vector<Scheda>& Giocatore::getSchede() const {
    return schede;
}
