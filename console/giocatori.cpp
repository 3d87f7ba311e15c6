#include "giocatori.h"

#include "menu.h"
#include "readInt.h"
#include "terminale.h"

#include <iostream>
#include <string>

namespace {

// Asks again, prompt and all, until the answer is at least 1.
int chiediAlmenoUno(const char* domanda, const char* avviso) {
    for (int risposta = readInt(domanda);; risposta = readInt(domanda)) {
        if (risposta >= 1) {
            return risposta;
        }
        std::cout << avviso;
    }
}

void attendiTasto() {
    terminale::leggiTasto();
}

} // namespace

void aggiungiGiocatori(Elenco& giocatori) {
    titolo();
    std::cout << "\n\tInserimento dei giocatori\n\n";
    const int quanti =
        chiediAlmenoUno("\n\tquanti giocatori vuoi inserire ? : ", "\n\t\aalmeno un giocatore!!");
    for (int i = 1; i <= quanti; ++i) {
        std::cout << "\n\tGiocatore n." << i << "\n\tNome : ";
        std::string nome = terminale::leggiParola();
        const int schede = chiediAlmenoUno("\tQuantita' schede ? : ", "\t\aalmeno 1!!");
        giocatori.emplace_back(std::move(nome), schede);
    }
}

void eliminaGiocatori(Elenco& giocatori) {
    titolo();
    if (giocatori.empty()) {
        std::cout << "\n\tNessun giocatore inserito!!";
        attendiTasto();
        return;
    }
    std::cout << "\n\tInserisci il nome del giocatore da eliminare : ";
    const std::string nome = terminale::leggiParola();
    auto trovato = giocatori.begin();
    while (trovato != giocatori.end() && trovato->getNome() != nome) {
        ++trovato;
    }
    if (trovato != giocatori.end()) {
        giocatori.erase(trovato);
        std::cout << "\nGiocatore eliminato";
    } else {
        std::cout << "\n\t\aIl giocatore " << nome << " non e' nell'elenco!!";
    }
    attendiTasto();
}

void visualizzaGiocatori(Elenco giocatori) {
    if (giocatori.empty()) {
        std::cout << "\n\tNessun giocatore inserito!!";
    }
    for (std::size_t i = 0; i < giocatori.size(); ++i) {
        std::cout << "\n\n   Giocatore n." << i + 1 << " : " << giocatori.at(i).getNome()
                  << std::endl;
        giocatori.at(i).visualizzaSchede();
    }
    attendiTasto();
}
