#include "casuale.h"

#include <random>

namespace {

// Nothing draws before main starts, so a plain global needs no guard on every draw.
std::mt19937 generatore;

} // namespace

void inizializzaCasuale(std::uint32_t seme) {
    generatore.seed(seme);
}

// SplitMix64's finaliser: every bit of the time and the process reaches every bit of the seed.
std::uint32_t semeDa(std::int64_t nanosecondi, std::uint32_t processo) {
    std::uint64_t z = static_cast<std::uint64_t>(nanosecondi) ^
                      (static_cast<std::uint64_t>(processo) << 32 | processo);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return static_cast<std::uint32_t>(z ^ (z >> 32));
}

std::uint32_t prossimoCasuale() {
    return static_cast<std::uint32_t>(generatore());
}
