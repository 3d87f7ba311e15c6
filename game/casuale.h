#pragma once

#include <cstdint>

// The one pseudo-random source of the run. Only the number drum takes values from it,
// so the seed alone fixes every card and every match.

// Seeds the generator with one value: the same value gives the same cards and matches.
void inizializzaCasuale(std::uint32_t seme);

// Seeds the generator for a run, once, from the current time (to the nanosecond where the clock
// tells it) and the process's own number, every bit of both: two runs deal the same cards only
// when they started at the same nanosecond in the same process number.
void inizializzaCasualeDallAvvio(std::int64_t nanosecondi, std::uint32_t processo);

// The next 32-bit value of the generator.
std::uint32_t prossimoCasuale();
