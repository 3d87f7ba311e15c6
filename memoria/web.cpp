#include "memoria.h"

#include <emscripten/heap.h>

// A page is not told the machine's memory.
std::uint64_t memoriaFisica() {
    return 0;
}

// The most the WebAssembly memory may grow to, as the build sets it.
std::uint64_t spazioDelProcesso() {
    return emscripten_get_heap_max();
}

// The allocator's own policy serves, and a page has no large pages to ask for.
void impostaMemoriaDelProcesso() {}

void preparaMemoria(std::uint64_t) {}
