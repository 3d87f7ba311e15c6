#pragma once

#include "giocatori.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

// A card a draw's hit line names: its player's place in the roster, and its number from 1.
struct Titolare {
    std::size_t giocatore = 0;
    std::size_t scheda = 0;
};

// The winners of one draw in roster order, and the score that made the last of them a winner.
struct Vincitori {
    std::vector<std::string> nomi;
    int punteggio = 0;
};

// A draw's pass over a match's players. Reading the cards is what the pass spends its time on,
// and one core cannot read memory as fast as two, so a roster of very many cards is split once
// into parts of consecutive players holding about as many cards each. At every draw a few
// threads take the parts in turn, so that a core busy elsewhere only takes fewer of them, and
// the pass waits for all of them before it returns. Each part keeps its hit lines, and they are
// written in roster order when the pass ends: the output is byte for byte that of one pass
// from the first player to the last. The parts are fixed when the check is made, so the roster
// must keep its players for as long as the check lives.
class ControlloGiocatori {
public:
    // One thread for every core, for every schedePerThread cards; a part for every
    // schedePerParte cards. An ordinary roster is one part, checked on the calling thread.
    explicit ControlloGiocatori(Elenco& giocatori);
    // At most partiRichieste parts, none of them empty, taken by at most threadRichiesti threads.
    ControlloGiocatori(Elenco& giocatori, std::size_t threadRichiesti, std::size_t partiRichieste);

    static constexpr std::size_t schedePerThread = std::size_t{1} << 16;
    static constexpr std::size_t schedePerParte = std::size_t{1} << 14;

    // Every player checks the number; a winner scores above 1 and above ultimaVincita.
    Vincitori controlla(int estratto, int ultimaVincita);

    // The cards the last pass's hit lines name, in the order of the lines.
    const std::vector<Titolare>& titolari() const { return ultimiTitolari; }

    std::size_t numeroThread() const;
    std::size_t numeroParti() const;

private:
    struct Parte {
        std::size_t primo = 0;
        std::size_t fine = 0;
        std::string righe;
        std::vector<Titolare> titolari;
        std::vector<std::size_t> schede; // the current player's, while it is checked
        Vincitori vincitori;
        std::exception_ptr errore;
    };

    // Splits the roster, which holds `totale` cards.
    void dividi(std::uint64_t totale, std::size_t threadRichiesti, std::size_t partiRichieste);
    void controllaParti(int estratto, int ultimaVincita);
    void controllaParte(Parte& parte, int estratto, int ultimaVincita);
    Vincitori raccogli();

    Elenco& giocatori;
    std::size_t quantiThread = 1;
    std::vector<Parte> parti;
    std::atomic<std::size_t> prossima{0};
    std::vector<Titolare> ultimiTitolari;
};
