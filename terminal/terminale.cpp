// The console services, the same on every platform, over what the platform supplies
// (piattaforma.h).
//
// Escape sequences written here: ESC [ H, ESC [ 2 J and ESC [ 3 J (home, clear the screen,
// clear the scrollback), and the progress line's (posto_avanzamento.h). The line editor writes
// its own (editore.h); a platform may write others (its files say which).

#include "terminale.h"

#include "nomi.h"
#include "piattaforma.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>

namespace terminale {

namespace {

constexpr const char* sequenzeDellaPulizia = "\x1b[H\x1b[2J\x1b[3J";

void scriviDisegno(const std::string& disegno, const std::string&) {
    std::cout << disegno << std::flush;
}

} // namespace

Sessione& sessione() {
    static Sessione istanza(
        [sotto = &piattaforma()](char* dove, std::size_t quanti, tasti::Attesa attesa) {
            if (sotto->scriveQuandoLegge()) {
                std::cout.flush();
            }
            return sotto->leggi(dove, quanti, attesa);
        },
        piattaforma().bloccoDiLettura(), piattaforma().provenienza());
    return istanza;
}

bool Piattaforma::prossimaRiga(Sessione& inUso, std::string& riga) {
    if (provenienza() != tasti::Provenienza::terminale) {
        return nomi::leggiRiga(inUso.decodificatore(), riga);
    }
    return editaRiga(inUso, schermoDellaRiga(), riga);
}

// The line goes on after the prompt on the output; the page has no signals, so the moves to the
// line's end need not be kept.
SchermoDellaRiga Piattaforma::schermoDellaRiga() {
    return {true, [this] { return colonne(); }, scriviDisegno};
}

SessioneTerminale::SessioneTerminale() {
    Piattaforma& sotto = piattaforma();
    sessione();
    std::cout.rdbuf(sotto.uscita());
    if (sotto.tieneLaColonna()) {
        sessione().osservaColonna();
    }
    sotto.entra();
}

SessioneTerminale::~SessioneTerminale() {
    std::cout.flush();
    ripristina();
}

void ripristina() {
    piattaforma().ripristina();
}

void terminaPerErrore(const char* cosa, int errore) {
    // What was written before the fault is shown, unless writing it is the fault.
    static bool scrittoIlResto = false;
    if (!scrittoIlResto) {
        scrittoIlResto = true;
        std::cout.flush();
    }
    piattaforma().esciPerErrore(std::string("tombola: ") + cosa + ": " + std::strerror(errore));
    std::_Exit(1); // not reached: a platform's end does not come back
}

int concludi(int stato) {
    std::cout.flush();
    return piattaforma().concludi(stato);
}

// Told once for each change: a screen that reads many keys (a number's digits) is one question.
void domanda(Domanda chiesta) {
    static std::optional<Domanda> ultima;
    if (ultima != chiesta) {
        ultima = chiesta;
        piattaforma().notificaDomanda(chiesta);
    }
}

void mostra() {
    if (!piattaforma().scriveQuandoLegge()) {
        std::cout.flush();
    }
}

int leggiTasto(Domanda chiesta) {
    mostra();
    domanda(chiesta);
    const std::optional<int> proprio = piattaforma().tastoProprio();
    const int codice = proprio ? *proprio : sessione().decodificatore().tasto();
    if (codice == tasti::fine) {
        terminaAllaFineDellIngresso();
    }
    return codice;
}

std::string leggiParola() {
    mostra();
    domanda(Domanda::nome);
    return sessione().parole().prossima(
        [](std::string& riga) { return piattaforma().prossimaRiga(sessione(), riga); });
}

void pulisciSchermo() {
    if (!piattaforma().pulisciConMezziPropri()) {
        std::cout << sequenzeDellaPulizia;
        mostra();
    }
}

void notificaInizioPartita() {
    piattaforma().notificaInizioPartita();
}

void notificaFinePartita() {
    piattaforma().notificaFinePartita();
}

std::size_t schedeDaNotificare() {
    return piattaforma().schedeDaNotificare();
}

void notificaSchede(const std::vector<SchedeDiUnGiocatore>& giocatori, std::uint64_t totale) {
    piattaforma().notificaSchede(giocatori, totale);
}

std::size_t titolariDaNotificare() {
    return piattaforma().titolariDaNotificare();
}

void notificaEstrazione(int numero, const std::vector<TitolareDellEstratto>& titolari) {
    piattaforma().notificaEstrazione(numero, titolari);
}

void notificaVincita(const char* premio, const std::vector<std::string>& vincitori) {
    piattaforma().notificaVincita(premio, vincitori);
}

bool uscitaSuTerminale() {
    return piattaforma().uscitaSuTerminale();
}

std::uint32_t processo() {
    return piattaforma().processo();
}

std::int64_t oraDellAvvio() {
    if (const std::optional<std::int64_t> propria = piattaforma().oraDellAvvio()) {
        return *propria;
    }
    const auto ora = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(ora).count();
}

void scriviAvanzamento(const std::string& testo, RigaDiAvanzamento riga) {
    Piattaforma& sotto = piattaforma();
    if (!sotto.avanzamentoVisibile(sessione())) {
        return;
    }
    std::cout << sessione().avanzamento().scrivi(testo, riga == RigaDiAvanzamento::nuova,
                                                 sotto.colonnaDelCursore(sessione()),
                                                 sotto.colonne())
              << std::flush;
    sotto.respira();
}

void cancellaAvanzamento() {
    if (!piattaforma().avanzamentoVisibile(sessione())) {
        return;
    }
    std::cout << sessione().avanzamento().cancella() << std::flush;
}

SegnaliTrattenuti::SegnaliTrattenuti() {
    piattaforma().tratteniSegnali();
}

SegnaliTrattenuti::~SegnaliTrattenuti() {
    piattaforma().rilasciaSegnali();
}

void terminaAllaFineDellIngresso() {
    ripristina();
    std::exit(0);
}

} // namespace terminale
