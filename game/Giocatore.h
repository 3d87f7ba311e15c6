#pragma once

#include "Scheda.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Told now and then, during long work on many cards, how many cards are done.
using Avanzamento = std::function<void(std::size_t fatte)>;

// A participant: a name and the cards held in every match.
class Giocatore {
public:
    // Generates numeroSchede independent cards; 0 or less gives a player without cards.
    Giocatore(std::string nome, int numeroSchede, const Avanzamento& avanzamento = nullptr);

    // The same value as a copy, made card by card so that long copies can tell their progress.
    Giocatore(const Giocatore& altro, const Avanzamento& avanzamento);

    std::string getNome() const;
    // The name where the player keeps it, for a reader that needs no copy.
    const std::string& comeSiChiama() const;
    // Whether the player's name is exactly this one, without a copy of either.
    bool siChiama(const std::string& altro) const;

    // Marks the number on every card and returns the highest card score. A hit line is written
    // for the first card holding it and for any later card that scores higher.
    int controllaNumero(int numeroEstratto);

    // The same, with the hit lines appended to `righe` instead of written, and the number of each
    // card a line names (from 1) appended to `schede`.
    int controllaNumero(int numeroEstratto, std::string& righe, std::vector<std::size_t>& schede);

    // Writes every card under its number, counted from 1.
    void visualizzaSchede() const;

    const std::vector<Scheda>& getSchede() const;

private:
    std::vector<Scheda> schede;
    std::string nome;
};
