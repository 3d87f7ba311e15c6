#include "casuale.h"

#include <random>

namespace {

// Nothing draws before main starts, so a plain global needs no guard on every draw.
std::mt19937 generatore;

} // namespace

void inizializzaCasuale(std::uint32_t seme) {
    generatore.seed(seme);
}

// A seed sequence spreads all 96 bits over the generator's whole state: folding them into one
// 32-bit seed first made two starts deal the same cards after some 77,000 of them.
void inizializzaCasualeDallAvvio(std::int64_t nanosecondi, std::uint32_t processo) {
    const auto tempo = static_cast<std::uint64_t>(nanosecondi);
    std::seed_seq sequenza{static_cast<std::uint32_t>(tempo),
                           static_cast<std::uint32_t>(tempo >> 32), processo};
    generatore.seed(sequenza);
}

std::uint32_t prossimoCasuale() {
    return static_cast<std::uint32_t>(generatore());
}
