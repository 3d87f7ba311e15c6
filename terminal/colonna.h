#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <streambuf>
#include <string>
#include <utility>

// Passes the text on to another stream buffer, unchanged and unbuffered, and keeps the column the
// cursor of a terminal showing it would stand at, so that a line editor knows where its line
// begins. It reads the game's own output: tabs, line ends, ESC [ H, ESC 7 and ESC 8 move the
// column; other sequences and UTF-8 continuation bytes do not.
class ColonnaUscita : public std::streambuf {
public:
    explicit ColonnaUscita(std::streambuf* destinazione) : destinazione(destinazione) {}

    // Async-signal-safe, so that a signal handler can tell whether a line is left open.
    std::size_t colonna() const { return attuale.load(std::memory_order_relaxed); }

    // What shows on the line the cursor is on, as text that draws it again from a line's start
    // with the cursor in its place (tabs as blanks): empty where the line holds more than a
    // prompt and what was typed at it can.
    std::string rigaAperta() const;
    // The cursor now stands at the start of an empty line, where the shell has left it.
    void ricomincia();
    // The same, and the line that was open is drawn again there, as it showed.
    void ridisegnaDaCapo();

    // Asked before each text passes, outside an escape sequence: whether the cursor has been
    // moved to the start of a fresh line meanwhile (the game continued after a stop, the shell's
    // lines above). The open line is then drawn again there first, so that the text goes on
    // from where it stood, rather than a later read drawing the line again after it.
    void primaDelTesto(std::function<bool()> suRigaNuova) { rigaNuova = std::move(suRigaNuova); }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    enum class Stato { testo, escape, csi };
    std::size_t osserva(std::size_t colonna, unsigned char c);
    void scriviNellaRiga(std::size_t colonna, unsigned char c);
    void cancellaDallaColonna(std::size_t colonna);
    void ridisegnaSeSpostato();
    std::streamsize passa(const char* s, std::streamsize n);
    std::size_t byteDellaColonna(std::size_t colonna) const;

    // The line the cursor is on, a byte a column but for UTF-8 continuation bytes, up to a
    // limit past which it is no longer kept.
    std::string visibile;
    std::size_t colonneVisibili = 0;
    bool troppoLunga = false;

    std::streambuf* destinazione;
    std::atomic<std::size_t> attuale{0};
    static_assert(std::atomic<std::size_t>::is_always_lock_free);
    std::size_t salvata = 0;
    Stato stato = Stato::testo;
    std::function<bool()> rigaNuova;
};
