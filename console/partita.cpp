#include "partita.h"

#include "Bussolotto.h"
#include "Vincite.h"
#include "controllo.h"
#include "menu.h"
#include "tasti.h"
#include "terminale.h"

#include <algorithm>
#include <iostream>
#include <string>

namespace {

constexpr int numeriDelBussolotto = 90;

// The announcement of a draw's winners, with the prize registered before any of it is written.
void annunciaVincitori(const Vincitori& vincitori, Vincite& vincite) {
    if (vincitori.nomi.empty()) {
        return;
    }
    vincite.controllaVincita(vincitori.punteggio);
    std::cout << "\n\n\tI giocatori : ";
    for (const std::string& nome : vincitori.nomi) {
        std::cout << "\n\t\t" << nome;
    }
    std::cout << "\n\thanno effettuato ";
    Vincite::vincita(vincite.ultimaVincita());
    terminale::notificaVincita(Vincite::nome(vincite.ultimaVincita()), vincitori.nomi);
}

// The holders the hit lines name, as the platform is told them: a name and a card's number.
std::vector<terminale::TitolareDellEstratto> titolariDi(const Elenco& giocatori,
                                                        const std::vector<Titolare>& titolari) {
    std::vector<terminale::TitolareDellEstratto> nominati;
    const std::size_t massimo = std::min(titolari.size(), terminale::titolariDaNotificare());
    nominati.reserve(massimo);
    for (std::size_t i = 0; i < massimo; ++i) {
        const Titolare& titolare = titolari.at(i);
        nominati.push_back({&giocatori.at(titolare.giocatore).comeSiChiama(), titolare.scheda});
    }
    return nominati;
}

char attendiComando() {
    std::cout << "\n\n   [c] -> continua\t [v] -> visualizza giocatori e schede\t[t] -> termina";
    for (;;) {
        const char tasto = tasti::comando(terminale::leggiTasto(terminale::Domanda::comandi));
        if (tasto == 'c' || tasto == 'v' || tasto == 't') {
            return tasto;
        }
    }
}

} // namespace

void partita(Elenco giocatori) {
    titolo();
    Bussolotto bussolotto(numeriDelBussolotto);
    Vincite vincite;
    ControlloGiocatori controllo(giocatori);
    int estrazioni = 0;
    char comando = 'c';
    terminale::notificaInizioPartita();
    while (vincite.ultimaVincita() < premi::tombola && estrazioni < numeriDelBussolotto &&
           comando == 'c') {
        terminale::pulisciSchermo();
        ++estrazioni;
        const int estratto = bussolotto.estrai();
        bussolotto.visualizzaTabellone();
        std::cout << "\n\tNumero estratto : " << estratto << std::endl;
        // Every player is measured against the prize registered before this draw.
        const Vincitori vincitori = controllo.controlla(estratto, vincite.ultimaVincita());
        terminale::notificaEstrazione(estratto, titolariDi(giocatori, controllo.titolari()));
        annunciaVincitori(vincitori, vincite);
        comando = attendiComando();
        // A listing that does not fit in memory leaves the match as it was: the same draw's
        // command menu again.
        while (comando == 'v' && !suUnaCopia(giocatori, visualizzaGiocatori)) {
            comando = attendiComando();
        }
        if (comando == 'v') {
            comando = 'c';
        }
    }
    std::cout << "\n\n\tPartita terminata!!\a";
    terminale::notificaFinePartita();
    terminale::leggiTasto();
}
