#pragma once

#include "Scheda.h"

#include <string>
#include <vector>

// A participant: a name and the cards held in every match.
class Giocatore {
public:
    // Generates numeroSchede independent cards; 0 or less gives a player without cards.
    Giocatore(std::string nome, int numeroSchede);

    std::string getNome() const;

    // Marks the number on every card and returns the highest card score. A hit line is written
    // for the first card holding it and for any later card that scores higher.
    int controllaNumero(int numeroEstratto);

    // Writes every card under its number, counted from 1.
    void visualizzaSchede() const;

    const std::vector<Scheda>& getSchede() const;

private:
    std::vector<Scheda> schede;
    std::string nome;
};
