#include "Bussolotto.h"

#include "casuale.h"

#include <iostream>

namespace {

// A drawn number takes five characters on the board and in the listing while it is below 100.
void stampaCella(int numero) {
    if (numero <= 9) {
        std::cout << " ";
    }
    std::cout << "   " << numero;
}

} // namespace

Bussolotto::Bussolotto(int dimensione) : conteggio(0) {
    resetta(dimensione);
}

int Bussolotto::estrai() {
    if (conteggio == static_cast<int>(palline.size())) {
        return -1;
    }
    return estraiConValore(prossimoCasuale());
}

int Bussolotto::estraiConValore(std::uint32_t valore) {
    const auto rimasti =
        static_cast<std::uint32_t>(palline.size()) - static_cast<std::uint32_t>(conteggio);
    if (rimasti == 0) {
        return -1;
    }
    std::uint32_t daSaltare = valore % rimasti;
    std::size_t posizione = 0;
    for (;; ++posizione) {
        if (palline.at(posizione)) {
            continue;
        }
        if (daSaltare == 0) {
            break;
        }
        --daSaltare;
    }
    palline.at(posizione) = true;
    ++conteggio;
    const int numero = static_cast<int>(posizione) + 1;
    sequenza.push_back(numero);
    return numero;
}

void Bussolotto::visualizzaTabellone() const {
    std::cout << "\n\t\tTabellone da " << palline.size() << " numeri\n\n";
    int cella = 0;
    for (std::size_t posizione = 0; posizione < palline.size(); ++posizione) {
        if (palline.at(posizione)) {
            stampaCella(static_cast<int>(posizione) + 1);
        } else {
            std::cout << "    X";
        }
        if (++cella == 10) {
            cella = 0;
            std::cout << std::endl;
        }
        if (cella == 5) {
            std::cout << "  ";
        }
    }
}

void Bussolotto::visualizzaEstratti() const {
    std::cout << "\n\t\tNumeri estratti\n\n";
    int voce = 0;
    for (const int numero : sequenza) {
        stampaCella(numero);
        if (++voce == 10) {
            voce = 0;
            std::cout << std::endl << std::endl;
        }
    }
}

void Bussolotto::resetta() {
    resetta(static_cast<int>(palline.size()));
}

void Bussolotto::resetta(int dimensione) {
    palline.assign(static_cast<std::size_t>(dimensione), false);
    sequenza.clear();
    conteggio = 0;
}

int Bussolotto::numeriEstratti() const {
    return conteggio;
}

int Bussolotto::controllaNumero(int numero) const {
    return palline.at(static_cast<std::size_t>(numero - 1)) ? 1 : 0;
}
