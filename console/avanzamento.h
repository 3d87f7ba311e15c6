#pragma once

#include "Giocatore.h"
#include "terminale.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

// A progress line for work on many cards: shown only at a terminal, only for work that takes
// about half a second or more, updated a few times a second, and erased when the work ends, so
// that the screen is left as it would have been without it.
class RigaAvanzamento {
public:
    using Orologio = std::function<std::chrono::steady_clock::time_point()>;
    // Where the line goes: the text and whether it starts a line or replaces the one shown; an
    // empty text erases it.
    using Schermo = std::function<void(const std::string& testo, terminale::RigaDiAvanzamento)>;

    // At the terminal, by the steady clock.
    RigaAvanzamento(std::string descrizione, std::size_t totale);
    RigaAvanzamento(std::string descrizione, std::size_t totale, Orologio orologio,
                    Schermo schermo);
    ~RigaAvanzamento();
    RigaAvanzamento(const RigaAvanzamento&) = delete;
    RigaAvanzamento& operator=(const RigaAvanzamento&) = delete;

    void aggiorna(std::size_t fatte);
    Avanzamento comeAvanzamento();

private:
    using Istante = std::chrono::steady_clock::time_point;

    std::string descrizione;
    std::size_t totale;
    Orologio orologio;
    Schermo schermo;
    bool mostrata = false;
    Istante inizio;
    Istante ultimoAggiornamento;
};
