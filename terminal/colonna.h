#pragma once

#include <atomic>
#include <cstddef>
#include <streambuf>

// Passes the text on to another stream buffer, unchanged and unbuffered, and keeps the column the
// cursor of a terminal showing it would stand at, so that a line editor knows where its line
// begins. It reads the game's own output: tabs, line ends, ESC [ H, ESC 7 and ESC 8 move the
// column; other sequences and UTF-8 continuation bytes do not.
class ColonnaUscita : public std::streambuf {
public:
    explicit ColonnaUscita(std::streambuf* destinazione) : destinazione(destinazione) {}

    // Async-signal-safe, so that a signal handler can tell whether a line is left open.
    std::size_t colonna() const { return attuale.load(std::memory_order_relaxed); }
    std::streambuf* inoltro() const { return destinazione; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    enum class Stato { testo, escape, csi };
    std::size_t osserva(std::size_t colonna, unsigned char c);

    std::streambuf* destinazione;
    std::atomic<std::size_t> attuale{0};
    static_assert(std::atomic<std::size_t>::is_always_lock_free);
    std::size_t salvata = 0;
    Stato stato = Stato::testo;
};
