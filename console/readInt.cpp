/*
 * Reads a whole number key by key: digitaVoce gathers and echoes the characters, valoreDi converts
 * them, and readInt checks the result and starts over with a fresh entry until one is accepted.
 * Keys come through a function, by default one that reads the terminal.
 */
#include "readInt.h"

#include "tasti.h"
#include "terminale.h"

#include <charconv>
#include <iostream>
#include <string>

namespace {

// Typing may run past the accepted length of ten, so 12345678901 can be entered in full and is
// then refused.
constexpr std::size_t limiteDigitazione = 12;
constexpr std::size_t limiteLunghezza = 10;
constexpr long long limiteInferiore = -2147483647LL;
constexpr long long limiteSuperiore = 2147483646LL;

// Twelve characters always fit a long long, so the conversion cannot overflow; an empty entry
// and a lone minus give 0.
long long valoreDi(const std::string& voce) {
    // A lone minus holds no digits, so from_chars leaves this 0 untouched.
    long long valore = 0;
    std::from_chars(voce.data(), voce.data() + voce.size(), valore);
    return valore;
}

std::string digitaVoce(const std::function<int()>& leggiTasto) {
    std::string voce;
    for (;;) {
        const char tasto = tasti::comando(leggiTasto());
        const bool cifra = tasto >= '0' && tasto <= '9';
        if ((cifra && voce.size() < limiteDigitazione) || (tasto == '-' && voce.empty())) {
            std::cout << tasto;
            terminale::mostra();
            voce.push_back(tasto);
        } else if (tasto == tasti::cancella && !voce.empty()) {
            std::cout << "\b \b";
            terminale::mostra();
            voce.pop_back();
        } else if (tasto == tasti::invio) {
            return voce;
        }
    }
}

} // namespace

int readInt(const char* prompt) {
    return readInt(prompt, [] { return terminale::leggiTasto(terminale::Domanda::numero); });
}

int readInt(const char* prompt, const std::function<int()>& leggiTasto) {
    std::cout << prompt;
    for (;;) {
        const std::string voce = digitaVoce(leggiTasto);
        const long long valore = valoreDi(voce);
        // Length counts the minus: -2147483647 is within the value limits but has eleven
        // characters and is refused, while 2147483647 has ten and fails on its value.
        const bool rifiutato =
            valore < limiteInferiore || valore > limiteSuperiore || voce.size() > limiteLunghezza;
        if (rifiutato) {
            std::cout << "\n\a Numero non consentito. Ripeti!!";
        }
        if (voce.empty()) {
            std::cout << 0;
        }
        std::cout << '\n';
        terminale::mostra();
        if (!rifiutato) {
            return static_cast<int>(valore);
        }
    }
}
