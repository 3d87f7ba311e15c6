#include "memoria.h"

#include <cstdlib>
#include <emscripten/heap.h>
#include <new>

namespace {

// WebAssembly's runtime allocates each exception from the heap itself, with no emergency pool:
// where the heap runs out to its last bytes, the std::bad_alloc of a refusal could not be made,
// and the refusal would end the game instead. A reserve kept aside is given back as memory runs
// out, so that the exception and what handles it have room; it is kept aside again before the
// next roster or copy.
constexpr std::size_t byteDiRiserva = std::size_t{1} << 20;
void* riserva = nullptr;

void mettiDaParte() {
    if (riserva == nullptr) {
        riserva = std::malloc(byteDiRiserva);
    }
}

void allaFineDellaMemoria() {
    std::free(riserva);
    riserva = nullptr;
    throw std::bad_alloc();
}

} // namespace

// A page is not told the machine's memory.
std::uint64_t memoriaFisica() {
    return 0;
}

// The most the WebAssembly memory may grow to, as the build sets it.
std::uint64_t spazioDelProcesso() {
    return emscripten_get_heap_max();
}

// The reserve kept for the refusals stands in for what the page holds besides the cards.
std::uint64_t spazioOccupato() {
    return 0;
}

// The allocator's own policy serves, with a reserve for the refusals; a page has no large pages.
void impostaMemoriaDelProcesso() {
    mettiDaParte();
    std::set_new_handler(allaFineDellaMemoria);
}

void preparaMemoria(std::uint64_t) {
    mettiDaParte();
}
