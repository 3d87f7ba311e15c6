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

// Back from a stop the line is drawn again for the width there is then, so the resize, which
// only changes what is drawn when the width did, comes after.
void riprendiSeFermato() {
    if (ripresoDaUnoStop()) {
        sessione().riprendi();
    }
    if (ridimensionatoDaAllora()) {
        sessione().ridimensiona();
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

// Whether input comes within `millisecondi` (-1: whenever it comes). What a resize or a resume
// left for the reader is done first and while waiting, even when its signal came while the game
// was busy, not waiting at a read that it would have interrupted.
bool arrivaEntro(int millisecondi) {
    for (;;) {
        riprendiSeFermato();
        pollfd attese[2] = {{ingresso, POLLIN, 0}, {risveglioDelLettore(), POLLIN, 0}};
        const int pronti = poll(attese, attese[1].fd >= 0 ? 2 : 1, millisecondi);
        if (pronti < 0 && errno != EINTR) {
            return true; // let the read report the fault
        }
        if (pronti > 0 && attese[0].revents != 0) {
            return true;
        }
        if (pronti == 0) {
            return false;
        }
        svuotaIlRisveglio();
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
        if (daTerminale()) {
            arrivaEntro(-1);
        }
        const ssize_t letti = read(ingresso, dove, quanti);
        if (letti >= 0) {
            return static_cast<long>(letti);
        }
        attendiDopo(errno);
    }
}

} // namespace terminale::posix
