#pragma once

// The prizes awarded in one match. A prize code is 2 Ambo, 3 Terno, 4 Quaterna, 5 Cinquina,
// 6 Tombola; 0 means none.
class Vincite {
public:
    Vincite();

    void resetta();

    // Registers the prize: its code when this call registers it, 0 when it was already
    // registered or the code names no prize.
    int controllaVincita(int codice);

    // The highest registered prize, 0 when none is.
    int ultimaVincita() const;

    // Writes the prize's name with its leading blank; nothing for a code that names no prize.
    static void vincita(int codice);

private:
    bool* flagDi(int codice);

    bool ambo;
    bool terno;
    bool quaterna;
    bool cinquina;
    bool tombola;
};
