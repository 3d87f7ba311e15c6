#pragma once

#include "Giocatore.h"

#include <cstdint>
#include <string>
#include <vector>

// The roster: players in the order they were added; names need not be unique.
using Elenco = std::vector<Giocatore>;

void aggiungiGiocatori(Elenco& giocatori);

// The cards of every player together.
std::uint64_t schedeNelRoster(const Elenco& giocatori);

// A player with its cards, generated as adding a player does: memory readied for a large count,
// and a progress line when it takes long.
Giocatore nuovoGiocatore(const std::string& nome, int schede);

// A copy of the roster for a match or a listing, with a progress line when it takes long.
Elenco copiaElenco(const Elenco& giocatori);
void eliminaGiocatori(Elenco& giocatori);

// Lists every player with its cards, then waits for a key. Works on its own copy.
void visualizzaGiocatori(Elenco giocatori);
