// The bytes of file descriptor 0, for the input core's decoder: at a terminal the rest of a
// sequence is waited for as long as a key's bytes take, through a pipe what follows an Escape
// belongs to it and is waited for. A stop and a resize while a read waits are handed on to the
// session.

#include "posix.h"
#include "terminale.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace terminale::posix {

namespace {

constexpr int ingresso = STDIN_FILENO;
// A terminal sends the bytes of one key together, but a slow link (ssh over a mobile network)
// can hold them apart: as readline does, an Escape alone for half a second is a lone Escape.
constexpr int attesaSequenzaMs = 500;
constexpr std::size_t bloccoDaFlusso = 65536;

bool daTerminale() {
    static const bool terminale = isatty(ingresso) != 0;
    return terminale;
}

void riprendiSeFermato() {
    if (ridimensionatoDaAllora()) {
        sessione().ridimensiona();
    }
    if (ripresoDaUnoStop()) {
        sessione().riprendi();
    }
}

// After a read that failed: an interruption or input that is not there yet is waited out,
// anything else ends the program.
void attendiDopo(int errore) {
    if (errore == EINTR) {
        riprendiSeFermato();
    } else if (errore == EAGAIN || errore == EWOULDBLOCK) {
        pollfd attesa{ingresso, POLLIN, 0};
        if (poll(&attesa, 1, -1) < 0) {
            riprendiSeFermato();
        }
    } else {
        terminaPerErrore("impossibile leggere l'ingresso", errore);
    }
}

bool arrivaEntro(int millisecondi) {
    pollfd attesa{ingresso, POLLIN, 0};
    for (;;) {
        const int pronti = poll(&attesa, 1, millisecondi);
        if (pronti >= 0) {
            return pronti > 0;
        }
        if (errno != EINTR) {
            return true; // let the read report the fault
        }
        riprendiSeFermato();
    }
}

} // namespace

bool ingressoDaTerminale() {
    return daTerminale();
}

// At a terminal, one byte at a time, so that what is typed after the last key the game reads is
// left to the shell.
std::size_t bloccoDiLettura() {
    return daTerminale() ? 1 : bloccoDaFlusso;
}

long leggiIngresso(char* dove, std::size_t quanti, tasti::Attesa attesa) {
    if (attesa == tasti::Attesa::pronto && !arrivaEntro(0)) {
        return -1;
    }
    if (attesa == tasti::Attesa::sequenza && daTerminale() && !arrivaEntro(attesaSequenzaMs)) {
        return -1;
    }
    for (;;) {
        const ssize_t letti = read(ingresso, dove, quanti);
        if (letti >= 0) {
            return static_cast<long>(letti);
        }
        attendiDopo(errno);
    }
}

} // namespace terminale::posix
