#include "memoria.h"

#include <windows.h>

std::uint64_t memoriaFisica() {
    MEMORYSTATUSEX stato{};
    stato.dwLength = sizeof stato;
    if (GlobalMemoryStatusEx(&stato) == 0) {
        return 0;
    }
    return stato.ullTotalPhys;
}

// Large pages on Windows need a privilege that a game does not hold: ordinary pages serve.
void preparaMemoria(std::uint64_t) {}
