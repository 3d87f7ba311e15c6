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

Bussolotto::Bussolotto(int dimensione)
    : palline(static_cast<std::size_t>(dimensione), false), conteggio(0) {
    sequenza.reserve(palline.size());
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
    const int numero = kEsimoNonEstratto(static_cast<int>(valore % rimasti));
    palline.at(static_cast<std::size_t>(numero - 1)) = true;
    ++conteggio;
    sequenza.push_back(numero);
    return numero;
}

// The number n with exactly k undrawn numbers below it: the least fixed point of
// n = k + 1 + (drawn numbers up to n), reached from below. Walking the few drawn numbers is far
// cheaper than walking the flags while a card's fifteen are drawn.
int Bussolotto::kEsimoNonEstratto(int k) const {
    int numero = k + 1;
    for (;;) {
        int estrattiFinoA = 0;
        for (const int estratto : sequenza) {
            estrattiFinoA += estratto <= numero ? 1 : 0;
        }
        const int seguente = k + 1 + estrattiFinoA;
        if (seguente == numero) {
            return numero;
        }
        numero = seguente;
    }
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
    sequenza.reserve(static_cast<std::size_t>(dimensione));
    conteggio = 0;
}

int Bussolotto::numeriEstratti() const {
    return conteggio;
}

int Bussolotto::controllaNumero(int numero) const {
    return palline.at(static_cast<std::size_t>(numero - 1)) ? 1 : 0;
}
