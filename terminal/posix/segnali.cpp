// Terminal modes, job control and the signals that end the process.

#include "posix.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iostream>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

namespace terminale::posix {

namespace {

constexpr int ingresso = STDIN_FILENO;

// Read by the signal handlers, so plain globals only, written before any handler is installed.
termios modiOriginali{};
termios modoGioco{};
termios modoGiocoLetto{}; // the game's mode as the terminal took it, to tell when it changed
volatile std::sig_atomic_t modiSalvati = 0;
volatile std::sig_atomic_t ripreso = 0;          // for the reader: redraw what was on the screen
volatile std::sig_atomic_t riprese = 0;          // how many SIGCONT came, for a background start
volatile std::sig_atomic_t modiAllaShell = 0;    // our stop gave the shell its modes back
volatile std::sig_atomic_t ridimensionato = 0;   // the window changed size
volatile std::sig_atomic_t terminaleRiavuto = 0; // how many times the game had it back after a stop

// The moves to the end of the line being edited, for the handlers. Changed only while the
// handled signals are held back, so a handler always reads them whole.
char mosseVersoLaFine[128];
std::size_t lunghezzaMosse = 0;

// A pipe the handlers that leave work for the reader write a byte into, so that a read about to
// wait sees it even when the signal came while the game was busy between two reads.
int risveglio[2] = {-1, -1};

void svegliaIlLettore() {
    if (risveglio[1] >= 0) {
        const int erroreSalvato = errno;
        const char byte = 0;
        [[maybe_unused]] const ssize_t scritti = write(risveglio[1], &byte, 1);
        errno = erroreSalvato;
    }
}

void apriIlRisveglio() {
    int estremi[2];
    if (pipe(estremi) != 0) {
        return;
    }
    // Above the standard descriptors, so that one that was closed at the start stays closed.
    for (int i = 0; i < 2; ++i) {
        risveglio[i] = fcntl(estremi[i], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        close(estremi[i]);
        fcntl(risveglio[i], F_SETFL, O_NONBLOCK);
    }
    if (risveglio[0] < 0 || risveglio[1] < 0) {
        close(risveglio[0]);
        close(risveglio[1]);
        risveglio[0] = risveglio[1] = -1;
    }
}

// Where the line editor draws: the output, or, where the output is not a terminal, the
// terminal of the input (-1 where it cannot be written). Whether a line is left open there.
int descrittoreEco = STDOUT_FILENO;
volatile std::sig_atomic_t ecoAperta = 0;

// The signals whose default action is not to end the process: the rest, whatever the system
// numbers it (the real-time signals and any a kernel adds), ends it and so restores first.
bool nonTermina(int segnale) {
    switch (segnale) {
    case SIGKILL:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGCONT:
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH:
        return true;
    default:
        return false;
    }
}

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

// Each `segnale` (SIGTTIN or SIGTTOU) stops the game until it is continued, by fg or by bg; in
// an orphaned process group nothing stops it, and what it then does will tell.
void attendiPrimoPianoSu(int descrittore, int segnale) {
    if (ignorato(segnale)) {
        return;
    }
    while (!inPrimoPianoSu(descrittore)) {
        const std::sig_atomic_t ripresePrima = riprese;
        kill(0, segnale);
        if (riprese == ripresePrima) {
            return;
        }
    }
}

void attendiPrimoPiano() {
    attendiPrimoPianoSu(ingresso, SIGTTIN);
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

struct sigaction azioneArresto {};

// Whether a stop would likely be thrown away: the process group is orphaned when the parent is in
// it or in another session, as when no job-control shell started the game (a desktop entry,
// xterm -e, tmux new, ssh -t, exec). getpgid and getsid are not async-signal-safe, so the parent
// is looked at once, at the start; a game whose parent has gone since is orphaned too.
static_assert(sizeof(pid_t) <= sizeof(std::sig_atomic_t));
volatile std::sig_atomic_t genitoreAllInizio = 0;
volatile std::sig_atomic_t orfanoAllInizio = 0;

void osservaGenitore() {
    const pid_t genitore = getppid();
    genitoreAllInizio = genitore;
    orfanoAllInizio = getpgid(genitore) == getpgrp() || getsid(genitore) != getsid(0);
}

bool gruppoOrfano() {
    return orfanoAllInizio != 0 || getppid() != genitoreAllInizio;
}

// The stop `segnale` asks for, as if there were no handler: here until continued, unless the
// system throws the stop away.
void fermatiCon(int segnale) {
    signal(segnale, SIG_DFL);
    sigset_t arresto;
    sigemptyset(&arresto);
    sigaddset(&arresto, segnale);
    sigprocmask(SIG_UNBLOCK, &arresto, nullptr);
    raise(segnale);
    sigprocmask(SIG_BLOCK, &arresto, nullptr);
    sigaction(segnale, &azioneArresto, nullptr);
}

// SIGCONT is blocked in the stop handler: pending, it tells of a stop, and its own handler then
// puts the game's mode back; without it there was no stop.
bool fermatoDavvero() {
    sigset_t inAttesa;
    sigemptyset(&inAttesa);
    sigpending(&inAttesa);
    return sigismember(&inAttesa, SIGCONT) != 0;
}

// Ctrl-Z, and SIGTTIN or SIGTTOU from the terminal or from anyone: in the foreground the
// terminal's own modes back, then stop; the game's mode comes back on SIGCONT. Where the system
// throws the stop away, the game goes on in its own mode at once, as if nothing had come. In the
// background a SIGTTIN or SIGTTOU stops the game as it would without a handler, and Ctrl-Z,
// which never comes from the terminal there, does nothing.
void suArresto(int segnale) {
    const int erroreSalvato = errno;
    const bool inPrimo = inPrimoPiano();
    if (!inPrimo && segnale == SIGTSTP) {
        errno = erroreSalvato;
        return;
    }
    if (inPrimo) {
        if (!gruppoOrfano()) {
            vaiACapo(); // the shell's report starts on a line of its own
        }
        ripristinaModi();
        modiAllaShell = 1;
    }
    fermatiCon(segnale);
    if (inPrimo && !fermatoDavvero()) {
        modiAllaShell = 0; // never stopped: nothing to draw again
        impostaModoDiGioco();
    }
    errno = erroreSalvato;
}

// Whether the terminal's modes are no longer the game's: someone else had the terminal during a
// stop the game could not see coming (SIGSTOP).
bool modiCambiati() {
    termios attuali{};
    if (tcgetattr(ingresso, &attuali) != 0) {
        return false;
    }
    return attuali.c_iflag != modoGiocoLetto.c_iflag || attuali.c_oflag != modoGiocoLetto.c_oflag ||
           attuali.c_lflag != modoGiocoLetto.c_lflag ||
           attuali.c_cc[VMIN] != modoGiocoLetto.c_cc[VMIN] ||
           attuali.c_cc[VTIME] != modoGiocoLetto.c_cc[VTIME];
}

// Only in the foreground, and only after a stop that gave the terminal to someone else, is the
// screen drawn again: a SIGCONT from outside that finds the modes untouched, or bg, leaves the
// screen alone.
void suRipresa(int) {
    const int erroreSalvato = errno;
    ++riprese;
    if (inPrimoPiano() && modiSalvati != 0 && (modiAllaShell != 0 || modiCambiati())) {
        impostaModoDiGioco();
        modiAllaShell = 0;
        ripreso = 1;
        ++terminaleRiavuto;
    }
    // While the game was stopped only the foreground's job was told of a new window size.
    ridimensionato = 1;
    svegliaIlLettore();
    errno = erroreSalvato;
}

void suRidimensionamento(int) {
    ridimensionato = 1;
    svegliaIlLettore();
}

sigset_t tuttiIGestiti() {
    sigset_t insieme;
    sigemptyset(&insieme);
    for (int segnale = 1; segnale < NSIG; ++segnale) {
        if (!nonTermina(segnale)) {
            sigaddset(&insieme, segnale);
        }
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
    if (gestore == suArresto) {
        azioneArresto = azione; // the same for each of the stops
    }
}

// The terminal of the input, opened for writing on its own; the input itself where it was
// opened for reading and writing, as a login's terminal is.
// Above the standard descriptors: with the output closed the open would take its place, and the
// game's screens would go there as if nothing were wrong.
int terminaleDellIngresso() {
    const char* nome = ttyname(ingresso);
    if (nome != nullptr) {
        const int aperto = open(nome, O_WRONLY | O_NOCTTY | O_CLOEXEC);
        const int descrittore = aperto > STDERR_FILENO || aperto < 0
                                    ? aperto
                                    : fcntl(aperto, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        if (descrittore != aperto) {
            close(aperto);
        }
        if (descrittore >= 0) {
            return descrittore;
        }
    }
    const int modo = fcntl(ingresso, F_GETFL);
    return modo >= 0 && (modo & O_ACCMODE) == O_RDWR ? ingresso : -1;
}

} // namespace

bool inPrimoPianoSu(int descrittore) {
    const pid_t gruppo = tcgetpgrp(descrittore);
    return gruppo < 0 || gruppo == getpgrp(); // not our controlling terminal: nobody else's
}

bool inPrimoPiano() {
    return inPrimoPianoSu(ingresso);
}

void attendiPrimoPianoPerScrivere(int descrittore) {
    attendiPrimoPianoSu(descrittore, SIGTTOU);
}

void preparaModi() {
    if (isatty(ingresso) == 0) {
        return;
    }
    attendiPrimoPiano();
    if (isatty(STDOUT_FILENO) == 0) {
        descrittoreEco = terminaleDellIngresso();
    }
    if (tcgetattr(ingresso, &modiOriginali) == 0) {
        modoGioco = modoDiGiocoDa(modiOriginali);
        modiSalvati = 1;
        impostaModoDiGioco();
        if (tcgetattr(ingresso, &modoGiocoLetto) != 0) {
            modoGiocoLetto = modoGioco;
        }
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
    // Never from the background: with tostop the write would stop the game inside a handler,
    // and without it the line would land in the shell's.
    const bool sullUscita = descrittoreEco == STDOUT_FILENO;
    const bool rigaAperta = sullUscita ? sessione().colonna() != 0 : ecoAperta != 0;
    if ((rigaAperta || lunghezzaMosse > 0) && descrittoreEco >= 0 && inPrimoPiano()) {
        if (lunghezzaMosse > 0) {
            const ssize_t mossi = write(descrittoreEco, mosseVersoLaFine, lunghezzaMosse);
            static_cast<void>(mossi);
        }
        // In the game's mode the terminal itself turns a newline into CR LF.
        const bool nelModoDiGioco = modiSalvati != 0 && inPrimoPiano();
        const ssize_t scritti =
            nelModoDiGioco ? write(descrittoreEco, "\n", 1) : write(descrittoreEco, "\r\n", 2);
        static_cast<void>(scritti); // nothing more can be done about a failed write here
        ecoAperta = 0;
    }
}

bool ecoFuoriDallUscita() {
    return descrittoreEco != STDOUT_FILENO;
}

void scriviRigaInModifica(const std::string& disegno, const std::string& versoLaFine) {
    const auto scrivi = [&disegno] {
        if (descrittoreEco == STDOUT_FILENO) {
            std::cout << disegno << std::flush;
        } else if (!disegno.empty() && descrittoreEco >= 0) {
            scriviTuttoSu(descrittoreEco, disegno.data(), disegno.size());
            ecoAperta = disegno.back() != '\n';
        }
    };
    if (versoLaFine.empty() && lunghezzaMosse == 0) {
        scrivi(); // typing at the end: no moves before or after
        return;
    }
    const sigset_t gestiti = tuttiIGestiti();
    sigset_t prima;
    pthread_sigmask(SIG_BLOCK, &gestiti, &prima);
    scrivi();
    // Moves are a few bytes; any that would not fit are left out rather than cut.
    lunghezzaMosse = versoLaFine.size() <= sizeof mosseVersoLaFine ? versoLaFine.size() : 0;
    versoLaFine.copy(mosseVersoLaFine, lunghezzaMosse);
    pthread_sigmask(SIG_SETMASK, &prima, nullptr);
}

void installaGestori() {
    osservaGenitore();
    apriIlRisveglio();
    stack_t pila{};
    pila.ss_sp = pilaDeiGestori;
    pila.ss_size = sizeof pilaDeiGestori;
    sigaltstack(&pila, nullptr);
    for (int segnale = 1; segnale < NSIG; ++segnale) {
        if (!nonTermina(segnale) && !ignorato(segnale)) {
            installa(segnale, suSegnaleFatale, SA_ONSTACK); // fails harmlessly where reserved
        }
    }
    for (const int arresto : {SIGTSTP, SIGTTIN, SIGTTOU}) {
        if (!ignorato(arresto)) {
            installa(arresto, suArresto, 0);
        }
    }
    installa(SIGCONT, suRipresa, 0);
    installa(SIGWINCH, suRidimensionamento, 0);
}

namespace {
sigset_t primaDiTrattenere;
} // namespace

// A fault is the faulting thread's own: its handler must run there, so it is never held back.
void tratteniSegnali() {
    sigset_t trattenuti = tuttiIGestiti();
    for (const int segnale : {SIGTTIN, SIGTTOU, SIGWINCH}) {
        sigaddset(&trattenuti, segnale);
    }
    for (const int guasto : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
        sigdelset(&trattenuti, guasto);
    }
    pthread_sigmask(SIG_BLOCK, &trattenuti, &primaDiTrattenere);
}

void rilasciaSegnali() {
    pthread_sigmask(SIG_SETMASK, &primaDiTrattenere, nullptr);
}

int risveglioDelLettore() {
    return risveglio[0];
}

void svuotaIlRisveglio() {
    char byte[64];
    while (risveglio[0] >= 0 && read(risveglio[0], byte, sizeof byte) > 0) {
    }
}

bool ridimensionatoDaAllora() {
    if (ridimensionato == 0) {
        return false;
    }
    ridimensionato = 0;
    return true;
}

long volteRiavutoIlTerminale() {
    return terminaleRiavuto;
}

bool ripresoDaUnoStop() {
    if (ripreso == 0) {
        return false;
    }
    ripreso = 0;
    return true;
}

} // namespace terminale::posix
