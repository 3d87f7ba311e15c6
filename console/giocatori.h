#pragma once

#include "Giocatore.h"
#include "elenco.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

void aggiungiGiocatori(Elenco& giocatori);

// Whether a roster of this many cards may be built: with a match's copy and the copy its listing
// makes it fits in half the machine's memory (0 when unknown), and the roster itself in what
// the process can address. Past these, an allocation that fails is the guard.
bool schedeStannoInMemoria(std::uint64_t schede, std::uint64_t memoriaFisica,
                           std::uint64_t spazioDelProcesso);

// Of what the process can address, what the roster's cards may take: less what the process holds
// besides the cards already in the roster, and a margin for the allocator's rounding and the
// stack, so that cards refused nowhere near the limit cannot run out of room only after seconds of
// generating either.
std::uint64_t spazioPerLeSchede(std::uint64_t spazioDelProcesso, std::uint64_t occupato,
                                std::uint64_t schedeNelRoster);

// What a card takes with its rows, as the allocator hands them out: each row's five numbers are
// a heap block of 20 bytes, which malloc hands out as 32 with its header and rounding.
constexpr std::uint64_t bloccoDiUnaRiga = 32;
constexpr std::uint64_t byteStimatiPerScheda = sizeof(Scheda) + 3 * bloccoDiUnaRiga;

// A player with its cards, generated as adding a player does: memory readied for a large count,
// and a progress line when it takes long.
Giocatore nuovoGiocatore(const std::string& nome, int schede);

// A copy of the roster for a match or a listing, with a progress line when it takes long.
Elenco copiaElenco(const Elenco& giocatori);

// Runs the command on a copy of the roster. When the copy does not fit in memory, says so, waits
// for a key and answers false: the command is given up and the roster stays as it was.
bool suUnaCopia(const Elenco& giocatori, const std::function<void(Elenco)>& comando);
void eliminaGiocatori(Elenco& giocatori);

// Tells the platform the roster's cards, where it is told them (the page prints them).
void annunciaSchede(const Elenco& giocatori);

// Lists every player with its cards, then waits for a key. Works on its own copy.
void visualizzaGiocatori(Elenco giocatori);
