#include "casuale.h"

#include <random>

namespace {

std::mt19937& generatore() {
    static std::mt19937 istanza;
    return istanza;
}

} // namespace

void inizializzaCasuale(std::uint32_t seme) {
    generatore().seed(seme);
}

std::uint32_t prossimoCasuale() {
    return static_cast<std::uint32_t>(generatore()());
}
