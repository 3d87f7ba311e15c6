/*
 * Clears the screen for the title banner, writes the main menu page under it, then waits for one
 * key and returns it as tasti::comando gives it, leaving its meaning to the caller.
 */
#include "menu.h"

#include "tasti.h"
#include "terminale.h"

#include <iostream>

void titolo() {
    terminale::pulisciSchermo();
    std::cout << "\n\t\tTOMBOLA\tversione " << TOMBOLA_VERSIONE << "\n\n";
}

char menuPrincipale() {
    titolo();
    std::cout << "\n\t\tMenu' principale\n"
              << "\n\t1 - aggiungi giocatori\n"
              << "\n\t2 - elimina giocatori\n"
              << "\n\t3 - partita\n"
              << "\n\tv - visualizza giocatori inseriti\n"
              << "\n\te esci\n"
              << "\n\tscelta : ";
    return tasti::comando(terminale::leggiTasto(terminale::Domanda::menu));
}
