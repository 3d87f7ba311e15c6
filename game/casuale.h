#pragma once

#include <cstdint>

// The one pseudo-random source of the run. Only the number drum takes values from it,
// so the seed alone fixes every card and every match.

// Seeds the generator; main calls it once, with the time in seconds.
void inizializzaCasuale(std::uint32_t seme);

// The next 32-bit value of the generator.
std::uint32_t prossimoCasuale();
