#pragma once

#include <cstdint>
#include <vector>

// The number drum: holds 1 to n and hands them out in random order without repetition.
class Bussolotto {
public:
    explicit Bussolotto(int dimensione);

    // Draws one number with the next generator value; -1, taking no value, once the drum is empty.
    int estrai();

    // The draw itself for a given generator value: with u numbers still in the drum, the
    // (valore mod u)-th undrawn number in ascending order, counted from 0. -1 when empty.
    int estraiConValore(std::uint32_t valore);

    // Prints the board of all numbers, drawn ones by value and the others as X.
    void visualizzaTabellone() const;

    // Prints the drawn numbers in draw order.
    void visualizzaEstratti() const;

    void resetta();
    void resetta(int dimensione);

    int numeriEstratti() const;

    // 1 when the number (1 to size) has been drawn, otherwise 0.
    int controllaNumero(int numero) const;

private:
    int kEsimoNonEstratto(int k) const;

    std::vector<bool> palline;
    std::vector<int> sequenza;
    int conteggio;
};
