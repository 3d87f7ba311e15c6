// The console services in a web page: the same program compiled to WebAssembly, its terminal an
// xterm.js on the page. The page's script (web/) queues the bytes the terminal sends, shows what
// the game writes and tells the width; under node the same script reads and writes the standard
// streams, so that a whole session can be piped through it as through the native game. xterm.js
// speaks xterm's sequences, so names are edited by the same line editor as on POSIX.
//
// Escape sequences written: ESC [ H, ESC [ 2 J and ESC [ 3 J (home, clear the screen, clear the
// scrollback); the progress line's (posto_avanzamento.h); and the line editor's (editore.h).

#include "terminale.h"

#include "nomi.h"
#include "riga_editata.h"
#include "sessione.h"
#include "uscita_buffer.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <emscripten.h>
#include <iostream>
#include <string>

// The page's side, in web/tombola-piattaforma.js. A read awaits the bytes queued since the last
// one, a block at a time: each await unwinds and rewinds the stack. JavaScript, which
// clang-format would take for C++.
// clang-format off
EM_ASYNC_JS(int, tombola_leggi, (char* dove, int quanti, int attesa), {
    const letti = await Module["tombola"].leggi(quanti, attesa);
    if (typeof letti === "number") {
        return letti;
    }
    HEAPU8.set(letti, dove);
    return letti.length;
});
EM_JS(int, tombola_scrivi, (const char* dati, int quanti),
      { return Module["tombola"].scrivi(HEAPU8.subarray(dati, dati + quanti)); });
EM_JS(int, tombola_colonne, (), { return Module["tombola"].colonne(); });
EM_JS(int, tombola_ingresso_da_terminale, (),
      { return Module["tombola"].ingressoDaTerminale ? 1 : 0; });
EM_JS(void, tombola_notifica_estrazione, (int numero), {
    if (Module["tombola"].estrazione) Module["tombola"].estrazione(numero);
});
EM_JS(void, tombola_notifica_vincita, (const char* premio, const char* vincitori), {
    if (Module["tombola"].vincita) {
        Module["tombola"].vincita(UTF8ToString(premio), UTF8ToString(vincitori).split("\n"));
    }
});
EM_JS(int, tombola_uscita_su_terminale, (),
      { return Module["tombola"].uscitaSuTerminale ? 1 : 0; });
// clang-format on

namespace terminale {

namespace {

// What the page answers besides a count of bytes: nothing within the wait, the terminal's size
// changed (asked again after the redraw), a failure.
constexpr int nienteEntroLAttesa = -1;
constexpr int ridimensionato = -2;
constexpr int primoErrore = -100;
constexpr std::size_t bloccoDiLettura = 65536;

// The failures the page can name, by their place here below primoErrore.
constexpr std::array<int, 7> erroriNoti = {EIO, EPIPE, ENOSPC, EBADF, EISDIR, ENOENT, EACCES};

int erroreDi(int risposta) {
    const auto indice = static_cast<std::size_t>(primoErrore - risposta);
    return indice < erroriNoti.size() ? erroriNoti.at(indice) : EIO;
}

Sessione& sessione();

long leggiDallaPagina(char* dove, std::size_t quanti, tasti::Attesa attesa) {
    for (;;) {
        const int letti = tombola_leggi(dove, static_cast<int>(quanti), static_cast<int>(attesa));
        if (letti == ridimensionato) {
            sessione().ridimensiona();
        } else if (letti <= primoErrore) {
            terminaPerErrore("impossibile leggere l'ingresso", erroreDi(letti));
        } else {
            return letti == nienteEntroLAttesa ? -1 : letti;
        }
    }
}

Sessione& sessione() {
    static Sessione istanza(leggiDallaPagina, bloccoDiLettura,
                            tombola_ingresso_da_terminale() != 0 ? tasti::Provenienza::terminale
                                                                 : tasti::Provenienza::flusso);
    return istanza;
}

std::size_t scriviNellaPagina(const char* dati, std::size_t quanti) {
    const int esito = tombola_scrivi(dati, static_cast<int>(quanti));
    if (esito != 0) {
        terminaPerErrore("impossibile scrivere sull'uscita", erroreDi(esito));
    }
    return quanti;
}

std::streambuf* uscitaNellaPagina() {
    // Never destroyed: std::cout is flushed through it as the program exits.
    static auto* istanza = new UscitaConBuffer(scriviNellaPagina);
    return istanza;
}

std::size_t colonneDelTerminale() {
    const int colonne = tombola_colonne();
    return colonne > 0 ? static_cast<std::size_t>(colonne) : 0;
}

// What the editor draws goes out with the rest of the output; the page has no signals, so the
// moves to the line's end need not be kept.
void scriviRiga(const std::string& disegno, const std::string&) {
    std::cout << disegno << std::flush;
}

bool prossimaRiga(std::string& riga) {
    if (tombola_ingresso_da_terminale() == 0) {
        return nomi::leggiRiga(sessione().decodificatore(), riga);
    }
    const SchermoDellaRiga schermo{true, colonneDelTerminale, scriviRiga};
    return editaRiga(sessione(), schermo, riga);
}

} // namespace

SessioneTerminale::SessioneTerminale() {
    std::cout.rdbuf(uscitaNellaPagina());
    if (uscitaSuTerminale()) {
        sessione().osservaColonna();
    }
}

SessioneTerminale::~SessioneTerminale() {
    std::cout.flush();
    ripristina();
}

// The terminal keeps its modes: there is nothing to put back but the cursor at a line's start.
void ripristina() {
    if (sessione().colonna() != 0) {
        std::cout << "\r\n" << std::flush;
    }
}

void terminaPerErrore(const char* cosa, int errore) {
    const std::string messaggio =
        std::string("tombola: ") + cosa + ": " + std::strerror(errore) + "\n";
    std::fputs(messaggio.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

void notificaEstrazione(int numero) {
    tombola_notifica_estrazione(numero);
}

// A name is one word, so a line end never stands inside one.
void notificaVincita(const char* premio, const std::vector<std::string>& vincitori) {
    std::string nomi;
    for (const std::string& nome : vincitori) {
        nomi += (nomi.empty() ? "" : "\n") + nome;
    }
    tombola_notifica_vincita(premio, nomi.c_str());
}

int concludi(int stato) {
    std::cout.flush();
    std::exit(stato); // once main has awaited, its return value would be lost
}

int leggiTasto() {
    std::cout.flush();
    return tastoOFine(sessione());
}

std::string leggiParola() {
    std::cout.flush();
    return sessione().parole().prossima(prossimaRiga);
}

void pulisciSchermo() {
    std::cout << "\x1b[H\x1b[2J\x1b[3J" << std::flush;
}

bool uscitaSuTerminale() {
    return tombola_uscita_su_terminale() != 0;
}

void scriviAvanzamento(const std::string& testo, RigaDiAvanzamento riga) {
    std::cout << sessione().avanzamento().scrivi(testo, riga == RigaDiAvanzamento::nuova,
                                                 sessione().colonna(), colonneDelTerminale())
              << std::flush;
}

void cancellaAvanzamento() {
    std::cout << sessione().avanzamento().cancella() << std::flush;
}

} // namespace terminale
