#pragma once

#include <cstdint>

// The machine's physical memory in bytes; 0 when the system does not tell.
std::uint64_t memoriaFisica();

// How many bytes this process can address at the most: its pointers' reach (4 GiB for a 32-bit
// process) or the limit set on its address space (ulimit -v), whichever is smaller.
std::uint64_t spazioDelProcesso();

// How much of that reach the process holds now and could not give to new cards: its mappings
// (code, libraries, stack, heap) less what its heap holds free; 0 where the system does not tell.
std::uint64_t spazioOccupato();

// The allocator's policy for the whole run, set once at the start where the system allows it:
// large blocks, a roster's array of cards among them, come from the heap rather than from
// mappings of their own, and the heap keeps what is freed, so that memory the rosters free stays
// with the process for later rosters and matches.
void impostaMemoriaDelProcesso();

// Readies about this many bytes for the allocations that follow, before a roster is built or
// copied. Where the system offers large pages, a large amount is backed by them, so that first
// touches cost one page fault per 2 MiB instead of one per 4 KiB. Failing to ready the memory is
// not an error: the work itself meets the shortage.
void preparaMemoria(std::uint64_t byte);
