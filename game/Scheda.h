#pragma once

#include <vector>

// A card: fifteen distinct numbers from 1 to 90 in three ascending rows of five.
class Scheda {
public:
    // Every card is generated from the moment it exists.
    Scheda();

    // Fifteen fresh numbers from a drum of its own; every counter back to 0.
    void rigenera();

    // Bubble sort that stops at the first pass without an exchange; returns the passes made.
    static int ordinaRiga(std::vector<int>& riga);

    // Prints the card under its number; the output ends with the last number, no line end.
    void visualizza(int numeroScheda) const;

    // Marks the number when the card holds it. The card score: 0 when absent, otherwise the
    // marked count of its row, or 6 when this mark is the card's fifteenth.
    int numero(int numeroEstratto);

    // Rows and counters, counted from 0.
    const std::vector<int>& getRiga(int indice) const;
    int getSegnatiRiga(int indice) const;
    int getSegnatiTotale() const;

private:
    // Takes its row by value, a copy, so that printing can never touch the card.
    static void visualizzaRiga(std::vector<int> riga);

    std::vector<int> riga1;
    std::vector<int> riga2;
    std::vector<int> riga3;
    int segnatiRiga1;
    int segnatiRiga2;
    int segnatiRiga3;
    int segnatiTotale;
};
