#include "partita.h"

#include "Bussolotto.h"
#include "Vincite.h"
#include "menu.h"
#include "terminale.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int numeriDelBussolotto = 90;
constexpr int codiceTombola = 6;

// Every player is measured against the prize registered before this draw.
std::vector<std::string> controllaGiocatori(Elenco& giocatori, int estratto, const Vincite& vincite,
                                            int& punteggioVincitori) {
    std::vector<std::string> vincitori;
    for (Giocatore& giocatore : giocatori) {
        const int punteggio = giocatore.controllaNumero(estratto);
        if (vincite.ultimaVincita() < punteggio && punteggio > 1) {
            vincitori.push_back(giocatore.getNome());
            punteggioVincitori = punteggio;
        }
    }
    return vincitori;
}

void annunciaVincitori(const std::vector<std::string>& vincitori, int punteggio, Vincite& vincite) {
    if (vincitori.empty()) {
        return;
    }
    vincite.controllaVincita(punteggio);
    std::cout << "\n\n\tI giocatori : ";
    for (const std::string& nome : vincitori) {
        std::cout << "\n\t\t" << nome;
    }
    std::cout << "\n\thanno effettuato ";
    Vincite::vincita(vincite.ultimaVincita());
}

char attendiComando() {
    std::cout << "\n\n   [c] -> continua\t [v] -> visualizza giocatori e schede\t[t] -> termina";
    for (;;) {
        const char tasto = static_cast<char>(terminale::leggiTasto() & 0xFF);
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
    int estrazioni = 0;
    char comando = 'c';
    while (vincite.ultimaVincita() < codiceTombola && estrazioni < numeriDelBussolotto &&
           comando == 'c') {
        terminale::pulisciSchermo();
        ++estrazioni;
        const int estratto = bussolotto.estrai();
        bussolotto.visualizzaTabellone();
        std::cout << "\n\tNumero estratto : " << estratto << std::endl;
        int punteggioVincitori = 0;
        const std::vector<std::string> vincitori =
            controllaGiocatori(giocatori, estratto, vincite, punteggioVincitori);
        annunciaVincitori(vincitori, punteggioVincitori, vincite);
        comando = attendiComando();
        if (comando == 'v') {
            visualizzaGiocatori(giocatori);
            comando = 'c';
        }
    }
    std::cout << "\n\n\tPartita terminata!!\a";
    terminale::leggiTasto();
}
