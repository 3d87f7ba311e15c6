#include "casuale.h"
#include "giocatori.h"
#include "menu.h"
#include "partita.h"
#include "terminale.h"

#include <ctime>
#include <iostream>

namespace {

void avvisaPochiGiocatori() {
    std::cout << "\n\n\t\adevi inserire almeno due giocatori!!";
    terminale::leggiTasto();
}

} // namespace

int main() {
    terminale::SessioneTerminale sessione;
    inizializzaCasuale(static_cast<std::uint32_t>(std::time(nullptr)));
    Elenco giocatori;
    char scelta = 0;
    do {
        scelta = menuPrincipale();
        switch (scelta) {
        case '1':
            aggiungiGiocatori(giocatori);
            break;
        case '2':
            eliminaGiocatori(giocatori);
            break;
        case '3':
            if (giocatori.size() > 1) {
                partita(giocatori);
            } else {
                avvisaPochiGiocatori();
            }
            break;
        case 'v':
            titolo();
            visualizzaGiocatori(giocatori);
            break;
        default:
            break;
        }
    } while (scelta != 'e');
    return 0;
}
