#pragma once

#include "Giocatore.h"

#include <vector>

// The roster: players in the order they were added; names need not be unique.
using Elenco = std::vector<Giocatore>;

void aggiungiGiocatori(Elenco& giocatori);
void eliminaGiocatori(Elenco& giocatori);

// Lists every player with its cards, then waits for a key. Works on its own copy.
void visualizzaGiocatori(Elenco giocatori);
