#pragma once

#include <cstdint>

// The one pseudo-random source of the run. Only the number drum takes values from it,
// so the seed alone fixes every card and every match.

// Seeds the generator; main calls it once, with semeDa the current time and the process.
void inizializzaCasuale(std::uint32_t seme);

// A seed from the current time, to the nanosecond where the clock tells it, and the process's
// own number: two runs started in the same second, or at the same instant, get different ones.
std::uint32_t semeDa(std::int64_t nanosecondi, std::uint32_t processo);

// The next 32-bit value of the generator.
std::uint32_t prossimoCasuale();
