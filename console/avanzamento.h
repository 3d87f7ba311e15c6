#pragma once

#include "Giocatore.h"

#include <chrono>
#include <cstddef>
#include <string>

// A progress line for work on many cards: shown only at a terminal, only for work that takes
// about half a second or more, updated a few times a second, and erased when the work ends, so
// that the screen is left as it would have been without it.
class RigaAvanzamento {
public:
    RigaAvanzamento(std::string descrizione, std::size_t totale);
    ~RigaAvanzamento();
    RigaAvanzamento(const RigaAvanzamento&) = delete;
    RigaAvanzamento& operator=(const RigaAvanzamento&) = delete;

    void aggiorna(std::size_t fatte);
    Avanzamento comeAvanzamento();

private:
    using Orologio = std::chrono::steady_clock;

    std::string descrizione;
    std::size_t totale;
    bool attiva;
    bool mostrata = false;
    Orologio::time_point inizio;
    Orologio::time_point ultimoAggiornamento;
};
