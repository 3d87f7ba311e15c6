#include "memoria.h"

#include <cstdlib>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
#include <malloc.h>
#define TOMBOLA_PAGINE_GRANDI 1
#endif

namespace {

std::uint64_t memoriaDellaMacchina() {
    const long pagine = sysconf(_SC_PHYS_PAGES);
    const long dimensione = sysconf(_SC_PAGESIZE);
    if (pagine <= 0 || dimensione <= 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(pagine) * static_cast<std::uint64_t>(dimensione);
}

} // namespace

// Asked once: every card count typed asks for it, and the machine's memory stays as it is.
std::uint64_t memoriaFisica() {
    static const std::uint64_t memoria = memoriaDellaMacchina();
    return memoria;
}

std::uint64_t spazioDelProcesso() {
    std::uint64_t spazio = UINT64_MAX;
    if constexpr (UINTPTR_MAX < UINT64_MAX) {
        spazio = static_cast<std::uint64_t>(UINTPTR_MAX) + 1;
    }
    rlimit limite{};
    if (getrlimit(RLIMIT_AS, &limite) == 0 && limite.rlim_cur != RLIM_INFINITY &&
        static_cast<std::uint64_t>(limite.rlim_cur) < spazio) {
        spazio = static_cast<std::uint64_t>(limite.rlim_cur);
    }
    return spazio;
}

#ifdef TOMBOLA_PAGINE_GRANDI

namespace {

constexpr std::uintptr_t paginaGrande = std::uintptr_t{2} << 20;
// Below this a roster is built quickly enough from ordinary pages.
constexpr std::uint64_t sogliaPreparazione = std::uint64_t{4} << 20;

void consigliaPagineGrandi(void* blocco, std::size_t byte) {
    const auto indirizzo = reinterpret_cast<std::uintptr_t>(blocco);
    const std::uintptr_t inizio = (indirizzo + paginaGrande - 1) & ~(paginaGrande - 1);
    const std::uintptr_t fine = (indirizzo + byte) & ~(paginaGrande - 1);
    if (fine > inizio) {
        // Advice only: a system that refuses it still gives ordinary pages.
        madvise(reinterpret_cast<void*>(inizio), fine - inizio, MADV_HUGEPAGE);
    }
}

// Whether the heap keeps what is readied: only then does the readied memory outlive the block
// that readies it.
bool allocatoreImpostato = false;

} // namespace

void impostaMemoriaDelProcesso() {
    const bool senzaMappe = mallopt(M_MMAP_MAX, 0) != 0;
    const bool senzaRestituire = mallopt(M_TRIM_THRESHOLD, -1) != 0;
    allocatoreImpostato = senzaMappe && senzaRestituire;
}

void preparaMemoria(std::uint64_t byte) {
    if (!allocatoreImpostato || byte < sogliaPreparazione || byte > SIZE_MAX / 2) {
        return;
    }
    void* blocco = std::malloc(static_cast<std::size_t>(byte));
    if (blocco == nullptr) {
        return;
    }
    consigliaPagineGrandi(blocco, static_cast<std::size_t>(byte));
    std::free(blocco);
}

#else

void impostaMemoriaDelProcesso() {}

void preparaMemoria(std::uint64_t) {}

#endif
