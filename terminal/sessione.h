#pragma once

#include "colonna.h"
#include "flusso.h"
#include "nomi.h"
#include "posto_avanzamento.h"
#include "tasti.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace terminale {

// What one run of the game holds of its console, whatever the platform: the one input stream
// that key reads and word reads share, the lines entered so far, the output's column at a
// terminal, the progress line's place, and what a waiting read does when the game is continued
// after a stop or the window changes size. A platform's sources share one instance of it.
class Sessione {
public:
    // `leggi` is the platform's read of its input, `blocco` bytes at the most at a time, from a
    // terminal or from a file or a pipe.
    Sessione(tasti::FlussoDiByte::Leggi leggi, std::size_t blocco, tasti::Provenienza provenienza);
    ~Sessione();
    Sessione(const Sessione&) = delete;
    Sessione& operator=(const Sessione&) = delete;

    tasti::FlussoDiByte& flusso() { return byteInArrivo; }
    tasti::Decodificatore& decodificatore() { return decodifica; }
    nomi::Parole& parole() { return paroleInAttesa; }
    std::vector<std::string>& righeImmesse() { return storico; }
    PostoAvanzamento& avanzamento() { return posto; }

    // At a terminal: from now on std::cout goes through a keeper of its column, until the end.
    void osservaColonna();
    // The keeper, or nullptr where there is none. Async-signal-safe, for the signal handlers.
    const ColonnaUscita* colonnaUscita() const {
        return colonnaAttiva.load(std::memory_order_relaxed);
    }
    // The output's column, 0 where it is not kept.
    std::size_t colonna() const;
    // The cursor now stands at the start of an empty line, where the shell has left it.
    void ricominciaRiga();

    // A waiting read calls these when the game is continued after a stop of its own and when the
    // window changes size. Back from a stop with no line being edited, the prompt and what was
    // typed at it are drawn again on the line of its own the shell has left the cursor on.
    void riprendi();
    void ridimensiona();
    // At a terminal whose column is kept: `ripreso` tells, once, whether the game was continued
    // after a stop of its own. Asked before the game's next text, while no line is being edited
    // (the editor draws its own line again at its next read), so that the open line is drawn
    // again before the text that follows it rather than after, at the next read.
    void riprendiPrimaDelTesto(bool (*ripreso)());

    // What riprendi and ridimensiona do while a line is being edited, for as long as it lives:
    // undone on every way out.
    class Agganci {
    public:
        Agganci(Sessione& sessione, std::function<void()> allaRipresa,
                std::function<void()> alRidimensionamento);
        ~Agganci();
        Agganci(const Agganci&) = delete;
        Agganci& operator=(const Agganci&) = delete;

    private:
        Sessione& sessione;
    };

private:
    void ridisegnaRigaAperta();

    tasti::FlussoDiByte byteInArrivo;
    tasti::Decodificatore decodifica;
    nomi::Parole paroleInAttesa;
    std::vector<std::string> storico;
    PostoAvanzamento posto;
    std::optional<ColonnaUscita> colonnaDellUscita;
    std::streambuf* sottoLaColonna = nullptr;
    static_assert(std::atomic<ColonnaUscita*>::is_always_lock_free);
    std::atomic<ColonnaUscita*> colonnaAttiva{nullptr};
    std::function<void()> allaRipresa;
    std::function<void()> alRidimensionamento;
};

} // namespace terminale
