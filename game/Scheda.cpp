#include "Scheda.h"

#include "Bussolotto.h"
#include "Vincite.h"

#include <algorithm>
#include <cstddef>
#include <iostream>
#include <stdexcept>
#include <utility>

namespace {

constexpr std::size_t numeriPerRiga = 5;
constexpr int numeriPerScheda = 15;
// The card's fifteenth mark scores as a Tombola, in place of its row's count.
constexpr int segnoSchedaCompleta = premi::tombola;

// For a row of five numbers, which the caller has checked. Every element is compared, with no
// early exit: a few comparisons without a branch to guess are cheaper than stopping early, and
// the match offers each number to every card. The fixed count unrolls into five comparisons.
bool contiene(const std::vector<int>& riga, int numero) {
    const auto valore = riga.begin();
    int trovato = 0;
    for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(numeriPerRiga); ++i) {
        trovato |= static_cast<int>(valore[i] == numero);
    }
    return trovato != 0;
}

} // namespace

Scheda::Scheda()
    : riga1(numeriPerRiga, 0), riga2(numeriPerRiga, 0), riga3(numeriPerRiga, 0), segnatiRiga1(0),
      segnatiRiga2(0), segnatiRiga3(0), segnatiTotale(0) {
    rigenera();
}

void Scheda::rigenera() {
    Bussolotto bussolotto(90);
    for (std::vector<int>* riga : {&riga1, &riga2, &riga3}) {
        for (std::size_t i = 0; i < riga->size(); ++i) {
            riga->at(i) = bussolotto.estrai();
        }
        ordinaRiga(*riga);
    }
    segnatiTotale = 0;
    segnatiRiga1 = 0;
    segnatiRiga2 = 0;
    segnatiRiga3 = 0;
}

int Scheda::ordinaRiga(std::vector<int>& riga) {
    int passate = 0;
    bool scambiato = true;
    for (std::size_t limite = riga.empty() ? 0 : riga.size() - 1; scambiato && limite > 0;
         --limite) {
        scambiato = false;
        ++passate;
        for (std::size_t i = 0; i < limite; ++i) {
            if (riga.at(i) > riga.at(i + 1)) {
                std::swap(riga.at(i), riga.at(i + 1));
                scambiato = true;
            }
        }
    }
    return passate;
}

void Scheda::visualizza(int numeroScheda) const {
    std::cout << "\n\n\tscheda n. " << numeroScheda << std::endl;
    visualizzaRiga(riga1);
    visualizzaRiga(riga2);
    visualizzaRiga(riga3);
}

void Scheda::visualizzaRiga(std::vector<int> riga) {
    std::cout << "\n";
    for (const int numero : riga) {
        std::cout << "\t" << numero;
    }
}

int Scheda::numero(int numeroEstratto) {
    // A number lies in one row at most; looking at all three first leaves one branch to guess.
    // Rows hold five numbers for their whole life, so one check of the three lengths, well
    // guessed every time, stands in for a bound on every comparison.
    if (riga1.size() != numeriPerRiga || riga2.size() != numeriPerRiga ||
        riga3.size() != numeriPerRiga) {
        throw std::logic_error("Scheda::numero: a row without five numbers");
    }
    const bool nellaRiga1 = contiene(riga1, numeroEstratto);
    const bool nellaRiga2 = contiene(riga2, numeroEstratto);
    const bool nellaRiga3 = contiene(riga3, numeroEstratto);
    if (!(nellaRiga1 || nellaRiga2 || nellaRiga3)) {
        return 0;
    }
    int& segnati = nellaRiga1 ? segnatiRiga1 : nellaRiga2 ? segnatiRiga2 : segnatiRiga3;
    ++segnatiTotale;
    ++segnati;
    return segnatiTotale == numeriPerScheda ? segnoSchedaCompleta : segnati;
}

const std::vector<int>& Scheda::getRiga(int indice) const {
    switch (indice) {
    case 0:
        return riga1;
    case 1:
        return riga2;
    case 2:
        return riga3;
    default:
        throw std::out_of_range("Scheda::getRiga");
    }
}

int Scheda::getSegnatiRiga(int indice) const {
    switch (indice) {
    case 0:
        return segnatiRiga1;
    case 1:
        return segnatiRiga2;
    case 2:
        return segnatiRiga3;
    default:
        throw std::out_of_range("Scheda::getSegnatiRiga");
    }
}

int Scheda::getSegnatiTotale() const {
    return segnatiTotale;
}
