#include "casuale.h"
#include "giocatori.h"
#include "memoria.h"
#include "menu.h"
#include "partita.h"
#include "terminale.h"

#include <cerrno>
#include <iostream>
#include <new>

namespace {

void avvisaPochiGiocatori() {
    std::cout << "\n\n\t\adevi inserire almeno due giocatori!!";
    terminale::leggiTasto();
}

void giocaFinoAllUscita() {
    Elenco giocatori;
    char scelta = 0;
    do {
        scelta = menuPrincipale();
        switch (scelta) {
        case '1':
            aggiungiGiocatori(giocatori);
            annunciaSchede(giocatori);
            break;
        case '2':
            eliminaGiocatori(giocatori);
            annunciaSchede(giocatori);
            break;
        case '3':
            if (giocatori.size() > 1) {
                suUnaCopia(giocatori, partita);
            } else {
                avvisaPochiGiocatori();
            }
            break;
        case 'v':
            titolo();
            suUnaCopia(giocatori, visualizzaGiocatori);
            break;
        default:
            break;
        }
    } while (scelta != 'e');
}

// The whole run at the terminal, which is left as it was found when it ends.
void gioca() {
    terminale::SessioneTerminale sessione;
    inizializzaCasualeDallAvvio(terminale::oraDellAvvio(), terminale::processo());
    try {
        giocaFinoAllUscita();
    } catch (const std::bad_alloc&) {
        // Where no command could give up on its own: the game ends, but never as an abort.
        terminale::terminaPerErrore("memoria esaurita", ENOMEM);
    }
}

} // namespace

int main() {
    impostaMemoriaDelProcesso();
    gioca();
    return terminale::concludi(0);
}
