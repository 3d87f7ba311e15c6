#pragma once

#include "riga_editata.h"
#include "sessione.h"
#include "tasti.h"
#include "terminale.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <streambuf>
#include <string>
#include <vector>

namespace terminale {

// What one platform supplies to the console services (terminale.cpp, the same everywhere): its
// bytes in and out, its modes, its width, and what it alone has. Each platform defines one
// instance of it, which piattaforma() returns.
class Piattaforma {
public:
    virtual ~Piattaforma() = default;

    // The input, as the session's byte stream reads it: at most `quanti` bytes, -1 when none came
    // within the wait, 0 at the end. `bloccoDiLettura` bytes at the most a read.
    virtual long leggi(char* dove, std::size_t quanti, tasti::Attesa attesa) = 0;
    virtual std::size_t bloccoDiLettura() = 0;
    // Whether the session's bytes come from a terminal, whose keys are sequences in time.
    virtual tasti::Provenienza provenienza() = 0;

    // The program's output, written in full or not at all.
    virtual std::streambuf* uscita() = 0;
    virtual bool uscitaSuTerminale() = 0;
    // The terminal's columns now, 0 when unknown.
    virtual std::size_t colonne() = 0;

    // Into the game's mode, once std::cout goes to uscita(): handlers, the terminal's modes.
    virtual void entra() {}
    // The original mode back, with the cursor at the start of a line; safe to call twice.
    virtual void ripristina() = 0;
    // Restores the terminal, writes the line (no line end yet) on standard error and ends the
    // program with status 1, writing nothing more on the output.
    [[noreturn]] virtual void esciPerErrore(const std::string& riga) = 0;

    // Whether std::cout's column is kept by the session (for the line editor and the progress
    // line), where the platform cannot ask its console for the cursor's place.
    virtual bool tieneLaColonna() { return uscitaSuTerminale(); }

    // Whether the output's pending text is written as the session reads more input, rather than
    // before every key and word: where the input comes in blocks (a pipe's), a key already read
    // in keeps no one waiting for the screen.
    virtual bool scriveQuandoLegge() { return false; }

    // A key from a source of the platform's own rather than the session's decoder (the Windows
    // console's events); nothing where it has none.
    virtual std::optional<int> tastoProprio() { return std::nullopt; }

    // The next line for a word read, false at the end of the input: by the rules of a name from a
    // file or a pipe, through the line editor at a terminal.
    virtual bool prossimaRiga(Sessione& sessione, std::string& riga);
    // Where the line editor draws at a terminal.
    virtual SchermoDellaRiga schermoDellaRiga();

    // Clears the screen by means of its own; false where the clear's sequences serve.
    virtual bool pulisciConMezziPropri() { return false; }

    // Whether a progress line may be drawn now, and where the cursor stands for it.
    virtual bool avanzamentoVisibile(Sessione&) { return true; }
    virtual std::size_t colonnaDelCursore(Sessione& sessione) { return sessione.colonna(); }

    // What the game tells beyond the screen, where the platform can (the web page).
    virtual std::size_t titolariDaNotificare() { return 0; }
    virtual void notificaEstrazione(int, const std::vector<TitolareDellEstratto>&) {}
    virtual void notificaVincita(const std::string&, const std::vector<std::string>&) {}
    virtual void notificaInizioPartita() {}
    virtual void notificaFinePartita() {}
    virtual void notificaDomanda(Domanda) {}
    virtual std::size_t schedeDaNotificare() { return 0; }
    virtual void notificaSchede(const std::vector<SchedeDiUnGiocatore>&, std::uint64_t) {}

    // The process's own number.
    virtual std::uint32_t processo() = 0;
    // The time the run started, in nanoseconds since 1970, where the platform keeps it.
    virtual std::optional<std::int64_t> oraDellAvvio() { return std::nullopt; }

    // Lets the platform's own work go on during long work (the page's drawing and events).
    virtual void respira() {}

    // Holds back the handled signals on the calling thread, and gives the mask back.
    virtual void tratteniSegnali() {}
    virtual void rilasciaSegnali() {}

    // The program's exit status, where main's return would not carry it.
    virtual int concludi(int stato) { return stato; }
};

// The platform this build runs on.
Piattaforma& piattaforma();

// The run's console state, one for the whole process, made from the platform on its first use
// (before any signal handler is installed), never by a signal handler.
Sessione& sessione();

} // namespace terminale
