// readInt fed any keys (then Enter for ever): the value lies within the limits, and the screen
// holds only accepted characters, erasures, the refusal message and line ends, the last line
// reading as the value returned.

#include "readInt.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

namespace {

const std::string domanda = "?";
const std::string rifiuto = "\n\a Numero non consentito. Ripeti!!";

void verifica(bool condizione) {
    if (!condizione) {
        std::abort();
    }
}

// Replays the screen after the prompt; returns the text of the last attempt.
std::string ultimoTentativo(const std::string& schermo) {
    std::string riga;
    bool rifiutata = false;
    for (std::size_t i = 0; i < schermo.size();) {
        const char c = schermo[i];
        if (schermo.compare(i, rifiuto.size(), rifiuto) == 0) {
            rifiutata = true;
            i += rifiuto.size();
        } else if (schermo.compare(i, 3, "\b \b") == 0) {
            verifica(!riga.empty());
            riga.pop_back();
            i += 3;
        } else if (c == '\n') {
            verifica(i + 1 == schermo.size() || rifiutata);
            if (i + 1 < schermo.size()) {
                riga.clear();
                rifiutata = false;
            }
            ++i;
        } else {
            verifica((c >= '0' && c <= '9') || (c == '-' && riga.empty()));
            verifica(riga.size() < 12);
            riga += c;
            ++i;
        }
    }
    verifica(!schermo.empty() && schermo.back() == '\n');
    return riga;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t dimensione) {
    std::size_t posizione = 0;
    std::ostringstream schermo;
    std::streambuf* precedente = std::cout.rdbuf(schermo.rdbuf());
    const int valore = readInt(domanda.c_str(), [&] {
        return posizione < dimensione ? static_cast<int>(dati[posizione++]) : 13;
    });
    std::cout.rdbuf(precedente);

    verifica(valore >= -2147483647 && valore <= 2147483646);
    const std::string testo = schermo.str();
    verifica(testo.compare(0, domanda.size(), domanda) == 0);
    const std::string ultimo = ultimoTentativo(testo.substr(domanda.size()));
    verifica(ultimo.size() <= 10);
    if (ultimo == "0" || ultimo == "-" || ultimo.empty()) {
        verifica(valore == 0);
    } else {
        long long letto = 0;
        std::from_chars(ultimo.data(), ultimo.data() + ultimo.size(), letto);
        verifica(letto == valore);
    }
    return 0;
}
