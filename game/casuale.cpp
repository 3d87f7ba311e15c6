#include "casuale.h"

#include <random>

namespace {

// Nothing draws before main starts, so a plain global needs no guard on every draw.
std::mt19937 generatore;

} // namespace

void inizializzaCasuale(std::uint32_t seme) {
    generatore.seed(seme);
}

std::uint32_t prossimoCasuale() {
    return static_cast<std::uint32_t>(generatore());
}
