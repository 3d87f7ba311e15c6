/*
 * Multiplies the system's page count by its page size, giving 0 when either is unavailable.
 */
#include "memoria.h"

#include <unistd.h>

std::uint64_t memoriaFisica() {
    const long pagine = sysconf(_SC_PHYS_PAGES);
    const long dimensione = sysconf(_SC_PAGESIZE);
    if (pagine <= 0 || dimensione <= 0) {
        return 0;
    }
    // Widened before multiplying, as the product can exceed a 32-bit long.
    return static_cast<std::uint64_t>(pagine) * static_cast<std::uint64_t>(dimensione);
}
