// The console services on POSIX: one reader of our own over file descriptor 0, so that key reads
// and word reads share one stream the way the Windows console shares its input buffer, and one
// writer of our own over file descriptor 1.
//
// Escape sequences written: ESC [ H, ESC [ 2 J and ESC [ 3 J (home, clear the screen, clear
// the scrollback); for the progress line of long work, and only at a terminal, ESC 7 and ESC 8
// (save and restore the cursor) and ESC [ J (erase to the end of the screen); and the line
// editor's own (editore.h). Nothing else.

#include "terminale.h"

#include "colonna.h"
#include "editore.h"
#include "flusso.h"
#include "nomi.h"
#include "posix.h"
#include "tasti.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace terminale {

ColonnaUscita* colonnaUscita = nullptr;

namespace {

constexpr int ingresso = STDIN_FILENO;
// A terminal sends the bytes of one key together; an Escape alone for this long is a lone Escape.
constexpr int attesaSequenzaMs = 50;
constexpr std::size_t bloccoDiLettura = 65536;

// The bytes of file descriptor 0, for the input core's decoder.
class Lettore {
public:
    // A byte 0 to 255, tasti::fineByte, or tasti::nessunByte when nothing came within the wait:
    // at a terminal the rest of a sequence is waited for as long as a key's bytes take, through
    // a pipe what follows an Escape belongs to it and is waited for.
    int prossimoByte(tasti::Attesa attesa) { return flusso.prossimoByte(attesa); }

    // Ctrl-D on an empty line: from now on the input is over, as at the end of a pipe.
    void termina() { flusso.termina(); }

    bool daTerminale() const { return terminale; }

    // What to do when the game is continued after a stop, or the window changes size, while a
    // read waits.
    std::function<void()> allaRipresa;
    std::function<void()> alRidimensionamento;

private:
    long leggi(char* dove, std::size_t quanti, tasti::Attesa attesa) {
        if (attesa == tasti::Attesa::pronto && !arrivaEntro(0)) {
            return -1;
        }
        if (attesa == tasti::Attesa::sequenza && terminale && !arrivaEntro(attesaSequenzaMs)) {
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
            posix::terminaPerErrore("impossibile leggere l'ingresso", errore);
        }
    }

    void riprendiSeFermato() {
        if (posix::ridimensionatoDaAllora() && alRidimensionamento) {
            alRidimensionamento();
        }
        if (!posix::ripresoDaUnoStop()) {
            return;
        }
        if (allaRipresa) {
            allaRipresa();
        } else {
            ridisegnaRigaAperta();
        }
    }

    // Back from a stop at a key's wait: the prompt and what was typed at it, on the line of its
    // own the shell has left the cursor on.
    static void ridisegnaRigaAperta() {
        if (colonnaUscita != nullptr) {
            const std::string riga = colonnaUscita->rigaAperta();
            colonnaUscita->ricomincia();
            std::cout << riga << std::flush;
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

    const bool terminale = isatty(ingresso) != 0;
    // At a terminal, one byte at a time, so that what is typed after the last key the game reads
    // is left to the shell.
    tasti::FlussoDiByte flusso{[this](char* dove, std::size_t quanti, tasti::Attesa attesa) {
                                   return leggi(dove, quanti, attesa);
                               },
                               terminale ? 1 : bloccoDiLettura};
};

Lettore& lettore() {
    static Lettore istanza;
    return istanza;
}

// Key reads and word reads share one decoder, as they share one stream.
tasti::Decodificatore& decodificatore() {
    static tasti::Decodificatore istanza(
        [](tasti::Attesa attesa) { return lettore().prossimoByte(attesa); });
    return istanza;
}

nomi::Parole& parole() {
    static nomi::Parole istanza;
    return istanza;
}

std::size_t colonneDelTerminale() {
    winsize finestra{};
    for (const int descrittore : {STDOUT_FILENO, ingresso}) {
        if (ioctl(descrittore, TIOCGWINSZ, &finestra) == 0 && finestra.ws_col > 0) {
            return finestra.ws_col;
        }
    }
    return 0;
}

std::size_t colonnaAttuale() {
    return colonnaUscita != nullptr ? colonnaUscita->colonna() : 0;
}

// The lines entered at a terminal in this run, for Up and Down.
std::vector<std::string>& righeImmesse() {
    static std::vector<std::string> istanza;
    return istanza;
}

// One line typed at the terminal, edited and echoed by our own editor; false at end of input.
bool editaRiga(std::string& riga) {
    const bool sullUscita = colonnaUscita != nullptr && !posix::ecoFuoriDallUscita();
    const std::string domanda = sullUscita ? colonnaUscita->rigaAperta() : std::string();
    EditoreRiga editore(sullUscita ? colonnaAttuale() : 0, colonneDelTerminale(), righeImmesse());
    // Back from a stop, the shell has left the cursor on a line of its own: the prompt and the
    // line go on there.
    lettore().allaRipresa = [&editore, &domanda, sullUscita] {
        if (sullUscita) {
            colonnaUscita->ricomincia();
            std::cout << domanda << std::flush;
        }
        editore.riprendiDallaColonna(sullUscita ? colonnaAttuale() : 0);
        posix::scriviRigaInModifica(editore.daScrivere(), editore.versoLaFine());
    };
    editore.impostaDomanda(domanda);
    lettore().alRidimensionamento = [&editore] {
        editore.nuovaLarghezza(colonneDelTerminale());
        posix::scriviRigaInModifica(editore.daScrivere(), editore.versoLaFine());
    };
    EditoreRiga::Stato stato = EditoreRiga::Stato::inCorso;
    while (stato == EditoreRiga::Stato::inCorso) {
        stato = editore.applica(decodificatore().tastoRiga());
        const bool aperta = stato == EditoreRiga::Stato::inCorso;
        posix::scriviRigaInModifica(editore.daScrivere(),
                                    aperta ? editore.versoLaFine() : std::string());
    }
    lettore().allaRipresa = nullptr;
    lettore().alRidimensionamento = nullptr;
    riga = editore.testo();
    if (stato == EditoreRiga::Stato::fineInput) {
        lettore().termina();
        return !riga.empty();
    }
    std::vector<std::string>& storico = righeImmesse();
    if (!riga.empty() && (storico.empty() || storico.back() != riga)) {
        storico.push_back(riga);
    }
    return true;
}

// The next line, by the rules of a name; false at end of input.
bool prossimaRiga(std::string& riga) {
    if (lettore().daTerminale()) {
        return editaRiga(riga);
    }
    return nomi::leggiRiga(decodificatore(), riga);
}

} // namespace

SessioneTerminale::SessioneTerminale() {
    std::cout.rdbuf(posix::uscitaSulDescrittore());
    if (uscitaSuTerminale() && colonnaUscita == nullptr) {
        // Never destroyed, so that std::cout can still write through it while the program exits.
        colonnaUscita = new ColonnaUscita(std::cout.rdbuf());
        std::cout.rdbuf(colonnaUscita);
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

int leggiTasto() {
    std::cout.flush();
    const int codice = decodificatore().tasto();
    if (codice == tasti::fine) {
        ripristina();
        std::exit(0);
    }
    return codice;
}

std::string leggiParola() {
    std::cout.flush();
    return parole().prossima(prossimaRiga);
}

void pulisciSchermo() {
    std::cout << "\x1b[H\x1b[2J\x1b[3J" << std::flush;
}

bool uscitaSuTerminale() {
    return isatty(STDOUT_FILENO) != 0;
}

namespace {

// ESC 7, ESC 8 and ESC [ J, written in octal so the digit cannot join the escape.
constexpr char salvaCursore[] = "\0337";
constexpr char ripristinaCursore[] = "\0338";
constexpr char cancellaFinoAFineSchermo[] = "\033[J";
constexpr std::size_t tabulazione = 8;

// Where the progress line starts and how many columns it may take: never the row's last one, so
// that it can never wrap and leave part of itself behind. None at all where there is no room,
// nor at a width nobody knows. The room is measured again at every write, the window may have
// changed size meanwhile.
struct PostoAvanzamento {
    std::size_t colonna = 0;
    std::size_t spazio = 0;
    bool mostrato = false;
};
PostoAvanzamento postoAvanzamento;

// The text as it shows from the line's column, as it is where it fits, else tabs expanded and
// cut to the room there is.
std::string adattaAlPosto(const std::string& testo, const PostoAvanzamento& posto) {
    std::string riga;
    std::size_t colonna = posto.colonna;
    for (const char c : testo) {
        const std::size_t dopo =
            c == '\t' ? (colonna / tabulazione + 1) * tabulazione : colonna + 1;
        if (dopo - posto.colonna > posto.spazio) {
            return riga;
        }
        riga.append(c == '\t' ? std::string(dopo - colonna, ' ') : std::string(1, c));
        colonna = dopo;
    }
    return testo;
}

} // namespace

void scriviAvanzamento(const std::string& testo, bool primo) {
    if (primo) {
        postoAvanzamento.colonna = colonnaAttuale();
        postoAvanzamento.mostrato = false;
    }
    const std::size_t colonne = colonneDelTerminale();
    const std::size_t colonna = postoAvanzamento.colonna;
    postoAvanzamento.spazio = colonne > colonna + 1 ? colonne - 1 - colonna : 0;
    if (postoAvanzamento.spazio == 0 && !postoAvanzamento.mostrato) {
        return;
    }
    // Erased to the end of the screen, not of the row: a narrower window may have wrapped the
    // last line onto the next row.
    std::cout << (postoAvanzamento.mostrato ? ripristinaCursore : salvaCursore)
              << adattaAlPosto(testo, postoAvanzamento) << cancellaFinoAFineSchermo << std::flush;
    postoAvanzamento.mostrato = true;
}

void cancellaAvanzamento() {
    if (postoAvanzamento.mostrato) {
        std::cout << ripristinaCursore << cancellaFinoAFineSchermo << std::flush;
        postoAvanzamento.mostrato = false;
    }
}

} // namespace terminale
