// The console services on POSIX: one reader of our own over file descriptor 0, so that key reads
// and word reads share one stream the way the Windows console shares its input buffer.
//
// Escape sequences written: ESC [ H, ESC [ 2 J and ESC [ 3 J (home, clear the screen, clear
// the scrollback); for the progress line of long work, and only at a terminal, ESC 7 and ESC 8
// (save and restore the cursor) and ESC [ K (erase to the end of the line); and the line
// editor's own (editore.h). Nothing else.

#include "terminale.h"

#include "colonna.h"
#include "editore.h"
#include "tasti.h"
#include "testo.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace terminale {

namespace {

constexpr int ingresso = STDIN_FILENO;
// A terminal sends the bytes of one key together; an Escape alone for this long is a lone Escape.
constexpr int attesaSequenzaMs = 50;
constexpr std::size_t bloccoDiLettura = 65536;

// Read by the signal handler, so plain globals only.
termios modiOriginali{};
volatile std::sig_atomic_t modiSalvati = 0;

const int segnaliGestiti[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

void ripristinaModi() {
    if (modiSalvati != 0) {
        tcsetattr(ingresso, TCSANOW, &modiOriginali);
    }
}

// Async-signal-safe: restore the terminal, then die of the signal as if we had no handler.
void suSegnale(int segnale) {
    const int erroreSalvato = errno;
    ripristinaModi();
    signal(segnale, SIG_DFL);
    raise(segnale);
    errno = erroreSalvato;
}

void installaGestori() {
    struct sigaction azione {};
    azione.sa_handler = suSegnale;
    sigemptyset(&azione.sa_mask);
    for (const int segnale : segnaliGestiti) {
        sigaddset(&azione.sa_mask, segnale);
    }
    for (const int segnale : segnaliGestiti) {
        sigaction(segnale, &azione, nullptr);
    }
}

// No echo, single bytes, for the whole run: names too are read in this mode, by the line editor.
// ISIG so Ctrl-C interrupts and OPOST so a newline returns the cursor, even where the terminal
// came without them.
termios modoDiGioco() {
    termios modo = modiOriginali;
    modo.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
    modo.c_lflag |= ISIG;
    modo.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
    modo.c_oflag |= OPOST | ONLCR;
    modo.c_cc[VMIN] = 1;
    modo.c_cc[VTIME] = 0;
    return modo;
}

void impostaModo(const termios& modo) {
    if (modiSalvati != 0) {
        tcsetattr(ingresso, TCSANOW, &modo);
    }
}

bool spazio(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

class Lettore {
public:
    // A byte 0 to 255, tasti::fineByte, or tasti::nessunByte when attendi is false and a
    // terminal sent nothing within the escape wait. A pipe never times out: what follows an
    // Escape there belongs to it.
    int prossimoByte(bool attendi) {
        if (posizione == buffer.size() && !riempi(attendi)) {
            return finito ? tasti::fineByte : tasti::nessunByte;
        }
        return static_cast<unsigned char>(buffer[posizione++]);
    }

    // One line, with its newline unless the input ended first; false when nothing was left.
    bool leggiRiga(std::string& riga) {
        riga.clear();
        for (int byte = prossimoByte(true); byte >= 0; byte = prossimoByte(true)) {
            riga.push_back(static_cast<char>(byte));
            if (byte == '\n') {
                break;
            }
        }
        return !riga.empty();
    }

    // Ctrl-D on an empty line: from now on the input is over, as at the end of a pipe.
    void termina() {
        buffer.clear();
        posizione = 0;
        finito = true;
    }

    bool daTerminale() const { return terminale; }

private:
    bool riempi(bool attendi) {
        buffer.clear();
        posizione = 0;
        if (finito) {
            return false;
        }
        if (!attendi && terminale && !arrivaEntro(attesaSequenzaMs)) {
            return false;
        }
        // At a terminal, one byte at a time, so that what is typed after the last key the game
        // reads is left to the shell.
        const std::size_t quanti = terminale ? 1 : bloccoDiLettura;
        buffer.resize(quanti);
        for (;;) {
            const ssize_t letti = read(ingresso, &buffer[0], quanti);
            if (letti > 0) {
                buffer.resize(static_cast<std::size_t>(letti));
                return true;
            }
            if (letti < 0 && errno == EINTR) {
                continue;
            }
            // End of input, a hung-up terminal or a read error: nothing more will come.
            buffer.clear();
            finito = true;
            return false;
        }
    }

    static bool arrivaEntro(int millisecondi) {
        pollfd attesa{ingresso, POLLIN, 0};
        for (;;) {
            const int pronti = poll(&attesa, 1, millisecondi);
            if (pronti >= 0) {
                return pronti > 0;
            }
            if (errno != EINTR) {
                return true; // let the read report the fault
            }
        }
    }

    std::string buffer;
    std::size_t posizione = 0;
    bool finito = false;
    const bool terminale = isatty(ingresso) != 0;
};

Lettore& lettore() {
    static Lettore istanza;
    return istanza;
}

// The rest of the last line a word was read from; only word reads take from it.
struct RigaInCorso {
    std::string testo;
    std::size_t posizione = 0;
};

RigaInCorso& rigaInCorso() {
    static RigaInCorso istanza;
    return istanza;
}

// Where the output's column is kept, when the output is a terminal. Never destroyed, so that
// std::cout can still write through it while the program exits.
ColonnaUscita* colonnaUscita = nullptr;

std::size_t colonneDelTerminale() {
    winsize finestra{};
    for (const int descrittore : {STDOUT_FILENO, ingresso}) {
        if (ioctl(descrittore, TIOCGWINSZ, &finestra) == 0 && finestra.ws_col > 0) {
            return finestra.ws_col;
        }
    }
    return 0;
}

// The lines entered at a terminal in this run, for Up and Down.
std::vector<std::string>& righeImmesse() {
    static std::vector<std::string> istanza;
    return istanza;
}

// One line typed at the terminal, edited and echoed by our own editor; false at end of input.
bool editaRiga(std::string& riga) {
    EditoreRiga editore(colonnaUscita != nullptr ? colonnaUscita->colonna() : 0,
                        colonneDelTerminale(), righeImmesse());
    EditoreRiga::Stato stato = EditoreRiga::Stato::inCorso;
    while (stato == EditoreRiga::Stato::inCorso) {
        stato = editore.applica(tasti::decodificaTastoRiga(
            [](bool attendi) { return lettore().prossimoByte(attendi); }));
        std::cout << editore.daScrivere() << std::flush;
    }
    riga = editore.testo();
    if (stato == EditoreRiga::Stato::fineInput) {
        lettore().termina();
        return !riga.empty();
    }
    std::vector<std::string>& storico = righeImmesse();
    if (!riga.empty() && (storico.empty() || storico.back() != riga)) {
        storico.push_back(riga);
    }
    riga += '\n';
    return true;
}

// The next line, with no control byte left in it; false at end of input.
bool prossimaRiga(std::string& riga) {
    if (lettore().daTerminale()) {
        return editaRiga(riga);
    }
    if (!lettore().leggiRiga(riga)) {
        return false;
    }
    riga = testo::senzaControlli(riga);
    return true;
}

} // namespace

SessioneTerminale::SessioneTerminale() {
    installaGestori();
    if (isatty(ingresso) != 0 && tcgetattr(ingresso, &modiOriginali) == 0) {
        modiSalvati = 1;
        impostaModo(modoDiGioco());
    }
    if (uscitaSuTerminale() && colonnaUscita == nullptr) {
        colonnaUscita = new ColonnaUscita(std::cout.rdbuf());
        std::cout.rdbuf(colonnaUscita);
    }
}

SessioneTerminale::~SessioneTerminale() {
    ripristina();
}

void ripristina() {
    ripristinaModi();
}

int leggiTasto() {
    std::cout.flush();
    const int codice =
        tasti::decodificaTasto([](bool attendi) { return lettore().prossimoByte(attendi); });
    if (codice == tasti::fine) {
        ripristina();
        std::exit(0);
    }
    return codice;
}

std::string leggiParola() {
    std::cout.flush();
    RigaInCorso& riga = rigaInCorso();
    for (;;) {
        while (riga.posizione < riga.testo.size() && spazio(riga.testo.at(riga.posizione))) {
            ++riga.posizione;
        }
        if (riga.posizione < riga.testo.size()) {
            const std::size_t inizio = riga.posizione;
            while (riga.posizione < riga.testo.size() && !spazio(riga.testo.at(riga.posizione))) {
                ++riga.posizione;
            }
            return riga.testo.substr(inizio, riga.posizione - inizio);
        }
        riga.posizione = 0;
        if (!prossimaRiga(riga.testo)) {
            riga.testo.clear();
            return std::string();
        }
    }
}

void pulisciSchermo() {
    std::cout << "\x1b[H\x1b[2J\x1b[3J" << std::flush;
}

bool uscitaSuTerminale() {
    return isatty(STDOUT_FILENO) != 0;
}

// ESC 7, ESC 8 and ESC [ K, written in octal so the digit cannot join the escape.
constexpr char salvaCursore[] = "\0337";
constexpr char ripristinaCursore[] = "\0338";
constexpr char cancellaFinoAFineRiga[] = "\033[K";

void scriviAvanzamento(const std::string& testo, bool primo) {
    std::cout << (primo ? salvaCursore : ripristinaCursore) << testo << cancellaFinoAFineRiga
              << std::flush;
}

void cancellaAvanzamento() {
    std::cout << ripristinaCursore << cancellaFinoAFineRiga << std::flush;
}

} // namespace terminale
