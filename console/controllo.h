#pragma once

#include "giocatori.h"

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

// The winners of one draw in roster order, and the score that made the last of them a winner.
struct Vincitori {
    std::vector<std::string> nomi;
    int punteggio = 0;
};

// A draw's pass over a match's players. A roster of very many cards is split once into parts of
// consecutive players holding about as many cards each; every draw checks the parts side by
// side, one thread each, and waits for all of them before it returns. Reading the cards is what
// the pass spends its time on, and one core cannot read memory as fast as two. Each part keeps
// its hit lines, and they are written in roster order when the pass ends, so the output is
// byte for byte that of one pass from the first player to the last.
class ControlloGiocatori {
public:
    // One part for every core, each holding at least schedePerParte cards.
    explicit ControlloGiocatori(Elenco& giocatori);
    // At most `parti` parts, none of them empty.
    ControlloGiocatori(Elenco& giocatori, std::size_t parti);

    static constexpr std::size_t schedePerParte = std::size_t{1} << 16;

    // Every player checks the number; a winner scores above 1 and above ultimaVincita.
    Vincitori controlla(int estratto, int ultimaVincita);

    std::size_t numeroParti() const;

private:
    struct Parte {
        std::size_t primo = 0;
        std::size_t fine = 0;
        std::string righe;
        Vincitori vincitori;
        std::exception_ptr errore;
    };

    void controllaParte(Parte& parte, int estratto, int ultimaVincita);
    Vincitori raccogli();

    Elenco& giocatori;
    std::vector<Parte> parti;
};
