#pragma once

// The prize codes, in rising order: card and player scores of 2 to 6 are compared with them
// directly.
namespace premi {
constexpr int nessuno = 0;
constexpr int ambo = 2;
constexpr int terno = 3;
constexpr int quaterna = 4;
constexpr int cinquina = 5;
constexpr int tombola = 6;
} // namespace premi

// The prizes awarded in one match, by their codes (premi).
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

    // The prize's name ("Ambo" to "Tombola"); empty for a code that names no prize.
    static const char* nome(int codice);

private:
    bool* flagDi(int codice);

    bool ambo;
    bool terno;
    bool quaterna;
    bool cinquina;
    bool tombola;
};
