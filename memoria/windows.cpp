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

// A 32-bit program that is not marked large-address-aware reaches 2 GiB.
std::uint64_t spazioDelProcesso() {
    return sizeof(void*) < sizeof(std::uint64_t) ? std::uint64_t{1} << 31 : UINT64_MAX;
}

std::uint64_t spazioOccupato() {
    return 0;
}

// The heap's own policy serves.
void impostaMemoriaDelProcesso() {}

// Large pages on Windows need a privilege that a game does not hold: ordinary pages serve.
void preparaMemoria(std::uint64_t) {}
