// The console services on POSIX: one reader of our own over file descriptor 0 (lettore_posix.cpp),
// so that key reads and word reads share one stream the way the Windows console shares its input
// buffer, and one writer of our own over file descriptor 1 (uscita_posix.cpp).
//
// Escape sequences written: ESC [ H, ESC [ 2 J and ESC [ 3 J (home, clear the screen, clear
// the scrollback); the progress line's, only at a terminal (posto_avanzamento.h); and the line
// editor's own (editore.h). Nothing else.

#include "terminale.h"

#include "nomi.h"
#include "posix.h"
#include "riga_editata.h"

#include <iostream>
#include <sys/ioctl.h>
#include <unistd.h>

namespace terminale {

namespace {

// Constructed before main and never by a signal handler, so that the handlers can read it.
Sessione sessioneDelProcesso(posix::leggiIngresso, posix::bloccoDiLettura(),
                             posix::ingressoDaTerminale() ? tasti::Provenienza::terminale
                                                          : tasti::Provenienza::flusso);

std::size_t colonneDelTerminale() {
    winsize finestra{};
    for (const int descrittore : {STDOUT_FILENO, STDIN_FILENO}) {
        if (ioctl(descrittore, TIOCGWINSZ, &finestra) == 0 && finestra.ws_col > 0) {
            return finestra.ws_col;
        }
    }
    return 0;
}

// The next line, by the rules of a name; false at end of input.
bool prossimaRiga(std::string& riga) {
    Sessione& sessione = posix::sessione();
    if (!posix::ingressoDaTerminale()) {
        return nomi::leggiRiga(sessione.decodificatore(), riga);
    }
    const SchermoDellaRiga schermo{!posix::ecoFuoriDallUscita(), colonneDelTerminale,
                                   posix::scriviRigaInModifica};
    return editaRiga(sessione, schermo, riga);
}

long riavutoAllUltimaRiga = 0;

// In the background the progress line would land among the shell's lines: none is drawn there,
// and back in the foreground the next one starts afresh where the cursor is. Back from a stop, the
// shell has left the cursor at the start of a line below its own: a line shown before the stop
// starts there anew, not back over the shell's lines.
bool avanzamentoVisibile() {
    PostoAvanzamento& posto = sessioneDelProcesso.avanzamento();
    if (!posix::inPrimoPianoSu(STDOUT_FILENO)) {
        posto.dimentica();
        return false;
    }
    const long riavuto = posix::volteRiavutoIlTerminale();
    if (riavuto != riavutoAllUltimaRiga) {
        riavutoAllUltimaRiga = riavuto;
        if (posto.dimentica()) {
            sessioneDelProcesso.ricominciaRiga();
        }
    }
    return true;
}

} // namespace

Sessione& posix::sessione() {
    return sessioneDelProcesso;
}

SessioneTerminale::SessioneTerminale() {
    std::cout.rdbuf(posix::uscitaSulDescrittore());
    if (uscitaSuTerminale()) {
        sessioneDelProcesso.osservaColonna();
    }
    posix::installaGestori();
    posix::preparaModi();
}

SessioneTerminale::~SessioneTerminale() {
    std::cout.flush();
    ripristina();
}

void ripristina() {
    posix::vaiACapo();
    posix::ripristinaModi();
}

void terminaPerErrore(const char* cosa, int errore) {
    posix::terminaPerErrore(cosa, errore);
}

// Nothing beyond the screen to tell.
void notificaEstrazione(int) {}
void notificaVincita(const char*, const std::vector<std::string>&) {}

int concludi(int stato) {
    return stato;
}

int leggiTasto() {
    std::cout.flush();
    return tastoOFine(sessioneDelProcesso);
}

std::string leggiParola() {
    std::cout.flush();
    return sessioneDelProcesso.parole().prossima(prossimaRiga);
}

void pulisciSchermo() {
    std::cout << "\x1b[H\x1b[2J\x1b[3J" << std::flush;
}

bool uscitaSuTerminale() {
    return isatty(STDOUT_FILENO) != 0;
}

void scriviAvanzamento(const std::string& testo, RigaDiAvanzamento riga) {
    if (!avanzamentoVisibile()) {
        return;
    }
    const bool nuova = riga == RigaDiAvanzamento::nuova;
    std::cout << sessioneDelProcesso.avanzamento().scrivi(
                     testo, nuova, sessioneDelProcesso.colonna(), colonneDelTerminale())
              << std::flush;
}

void cancellaAvanzamento() {
    if (!avanzamentoVisibile()) {
        return;
    }
    std::cout << sessioneDelProcesso.avanzamento().cancella() << std::flush;
}

} // namespace terminale
