// Terminal modes, job control and the signals that end the process.

#include "posix.h"

#include "colonna.h"

#include <cerrno>
#include <csignal>
#include <termios.h>
#include <unistd.h>

namespace terminale {

// Where the output's column is kept at a terminal (terminale_posix.cpp).
extern ColonnaUscita* colonnaUscita;

namespace posix {

namespace {

constexpr int ingresso = STDIN_FILENO;

// Read by the signal handlers, so plain globals only, written before any handler is installed.
termios modiOriginali{};
termios modoGioco{};
volatile std::sig_atomic_t modiSalvati = 0;
volatile std::sig_atomic_t ripreso = 0;

const int segnaliFatali[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,   SIGABRT, SIGALRM,
                             SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSEGV,
                             SIGBUS,  SIGFPE,  SIGILL,  SIGTRAP, SIGSYS};

// A crash from a stack overflow still runs its handler, on a stack of its own.
alignas(16) char pilaDeiGestori[65536];

// No echo, single bytes, for the whole run: names too are read in this mode, by the line editor.
// ISIG so Ctrl-C interrupts and OPOST so a newline returns the cursor, even where the terminal
// came without them.
termios modoDiGiocoDa(const termios& originali) {
    termios modo = originali;
    modo.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
    modo.c_lflag |= ISIG;
    modo.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
    modo.c_oflag |= OPOST | ONLCR;
    modo.c_cc[VMIN] = 1;
    modo.c_cc[VTIME] = 0;
    return modo;
}

bool ignorato(int segnale) {
    struct sigaction attuale {};
    return sigaction(segnale, nullptr, &attuale) == 0 && attuale.sa_handler == SIG_IGN;
}

// Each SIGTTIN stops the game until it is continued, by fg or by bg; in an orphaned process
// group nothing stops it, and its reads will tell.
void attendiPrimoPiano() {
    if (ignorato(SIGTTIN)) {
        return;
    }
    while (!inPrimoPiano()) {
        ripreso = 0;
        kill(0, SIGTTIN);
        if (ripreso == 0) {
            return;
        }
    }
}

// Restore the terminal, then die of the signal as if there were no handler, so that the shell
// sees the true cause and a core dump happens where one would.
void suSegnaleFatale(int segnale) {
    const int erroreSalvato = errno;
    vaiACapo();
    ripristinaModi();
    signal(segnale, SIG_DFL);
    raise(segnale); // delivered as soon as the handler returns, the signal being blocked here
    errno = erroreSalvato;
}

struct sigaction azioneSospensione {};

// Ctrl-Z: the terminal's own modes back, then stop; the game's mode comes back on SIGCONT.
void suSospensione(int) {
    const int erroreSalvato = errno;
    vaiACapo();
    ripristinaModi();
    signal(SIGTSTP, SIG_DFL);
    sigset_t sospensione;
    sigemptyset(&sospensione);
    sigaddset(&sospensione, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &sospensione, nullptr);
    raise(SIGTSTP); // stops here until continued
    sigprocmask(SIG_BLOCK, &sospensione, nullptr);
    sigaction(SIGTSTP, &azioneSospensione, nullptr);
    errno = erroreSalvato;
}

void suRipresa(int) {
    const int erroreSalvato = errno;
    impostaModoDiGioco();
    ripreso = 1;
    errno = erroreSalvato;
}

sigset_t tuttiIGestiti() {
    sigset_t insieme;
    sigemptyset(&insieme);
    for (const int segnale : segnaliFatali) {
        sigaddset(&insieme, segnale);
    }
    sigaddset(&insieme, SIGTSTP);
    sigaddset(&insieme, SIGCONT);
    return insieme;
}

// Without SA_RESTART, so that a read waiting for a key returns when the game is continued.
void installa(int segnale, void (*gestore)(int), int opzioni) {
    struct sigaction azione {};
    azione.sa_handler = gestore;
    azione.sa_mask = tuttiIGestiti();
    azione.sa_flags = opzioni;
    sigaction(segnale, &azione, nullptr);
    if (segnale == SIGTSTP) {
        azioneSospensione = azione;
    }
}

} // namespace

bool inPrimoPiano() {
    const pid_t gruppo = tcgetpgrp(ingresso);
    return gruppo < 0 || gruppo == getpgrp(); // not our controlling terminal: nobody else's modes
}

void preparaModi() {
    if (isatty(ingresso) == 0) {
        return;
    }
    attendiPrimoPiano();
    if (tcgetattr(ingresso, &modiOriginali) == 0) {
        modoGioco = modoDiGiocoDa(modiOriginali);
        modiSalvati = 1;
        impostaModoDiGioco();
    }
}

void ripristinaModi() {
    if (modiSalvati != 0 && inPrimoPiano()) {
        tcsetattr(ingresso, TCSANOW, &modiOriginali);
    }
}

void impostaModoDiGioco() {
    if (modiSalvati != 0 && inPrimoPiano()) {
        tcsetattr(ingresso, TCSANOW, &modoGioco);
    }
}

void vaiACapo() {
    if (colonnaUscita != nullptr && colonnaUscita->colonna() != 0) {
        // In the game's mode the terminal itself turns a newline into CR LF.
        const bool nelModoDiGioco = modiSalvati != 0 && inPrimoPiano();
        const ssize_t scritti =
            nelModoDiGioco ? write(STDOUT_FILENO, "\n", 1) : write(STDOUT_FILENO, "\r\n", 2);
        static_cast<void>(scritti); // nothing more can be done about a failed write here
    }
}

void installaGestori() {
    stack_t pila{};
    pila.ss_sp = pilaDeiGestori;
    pila.ss_size = sizeof pilaDeiGestori;
    sigaltstack(&pila, nullptr);
    for (const int segnale : segnaliFatali) {
        if (!ignorato(segnale)) {
            installa(segnale, suSegnaleFatale, SA_ONSTACK);
        }
    }
    if (!ignorato(SIGTSTP)) {
        installa(SIGTSTP, suSospensione, 0);
    }
    installa(SIGCONT, suRipresa, 0);
}

bool ripresoDaUnoStop() {
    if (ripreso == 0) {
        return false;
    }
    ripreso = 0;
    return true;
}

} // namespace posix

} // namespace terminale
