/*
 * Remembers which prizes a match has awarded, one flag each. controllaVincita sets a flag through
 * flagDi, and ultimaVincita reads back the highest, which the match passes to the next draw's
 * check and watches for tombola to stop.
 */
#include "Vincite.h"

#include <iostream>

Vincite::Vincite() {
    resetta();
}

void Vincite::resetta() {
    ambo = false;
    terno = false;
    quaterna = false;
    cinquina = false;
    tombola = false;
}

bool* Vincite::flagDi(int codice) {
    switch (codice) {
    case premi::ambo:
        return &ambo;
    case premi::terno:
        return &terno;
    case premi::quaterna:
        return &quaterna;
    case premi::cinquina:
        return &cinquina;
    case premi::tombola:
        return &tombola;
    default:
        return nullptr;
    }
}

int Vincite::controllaVincita(int codice) {
    bool* flag = flagDi(codice);
    // A score of 1 has no flag, so it registers nothing, just like a prize already taken.
    if (flag == nullptr || *flag) {
        return premi::nessuno;
    }
    *flag = true;
    return codice;
}

// Tested from the top because the flags are independent: with ambo and quaterna set but not terno,
// the result is 4.
int Vincite::ultimaVincita() const {
    if (tombola) {
        return premi::tombola;
    }
    if (cinquina) {
        return premi::cinquina;
    }
    if (quaterna) {
        return premi::quaterna;
    }
    if (terno) {
        return premi::terno;
    }
    if (ambo) {
        return premi::ambo;
    }
    return premi::nessuno;
}

const char* Vincite::nome(int codice) {
    switch (codice) {
    case premi::tombola:
        return "Tombola";
    case premi::cinquina:
        return "Cinquina";
    case premi::quaterna:
        return "Quaterna";
    case premi::terno:
        return "Terno";
    case premi::ambo:
        return "Ambo";
    default:
        return "";
    }
}

void Vincite::vincita(int codice) {
    const char* premio = nome(codice);
    if (*premio != '\0') {
        std::cout << ' ' << premio;
    }
}
