#pragma once

#include <cstdint>

// The machine's physical memory in bytes; 0 when the system does not tell.
std::uint64_t memoriaFisica();

// Readies about this many bytes for the allocations that follow, before a large roster is built
// or copied. Where the system offers large pages the memory is backed by them, so that first
// touches cost one page fault per 2 MiB instead of one per 4 KiB; the memory then stays with the
// process for later rosters and matches. Small amounts, and systems without large pages, are
// left alone. Failing to ready the memory is not an error: the work itself meets the shortage.
void preparaMemoria(std::uint64_t byte);
