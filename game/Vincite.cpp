#include "Vincite.h"

#include <iostream>

Vincite::Vincite() : ambo(false), terno(false), quaterna(false), cinquina(false), tombola(false) {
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
    case 2:
        return &ambo;
    case 3:
        return &terno;
    case 4:
        return &quaterna;
    case 5:
        return &cinquina;
    case 6:
        return &tombola;
    default:
        return nullptr;
    }
}

int Vincite::controllaVincita(int codice) {
    bool* flag = flagDi(codice);
    if (flag == nullptr || *flag) {
        return 0;
    }
    *flag = true;
    return codice;
}

int Vincite::ultimaVincita() const {
    if (tombola) {
        return 6;
    }
    if (cinquina) {
        return 5;
    }
    if (quaterna) {
        return 4;
    }
    if (terno) {
        return 3;
    }
    if (ambo) {
        return 2;
    }
    return 0;
}

void Vincite::vincita(int codice) {
    switch (codice) {
    case 6:
        std::cout << " Tombola";
        break;
    case 5:
        std::cout << " Cinquina";
        break;
    case 4:
        std::cout << " Quaterna";
        break;
    case 3:
        std::cout << " Terno";
        break;
    case 2:
        std::cout << " Ambo";
        break;
    default:
        break;
    }
}
