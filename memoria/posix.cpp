#include "memoria.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#ifdef MADV_HUGEPAGE
#include <csignal>
#include <pthread.h>
#include <system_error>
#include <thread>
#define TOMBOLA_PAGINE_GRANDI 1
#endif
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

namespace {

// The size of all the process's mappings, from the first field of /proc/self/statm, in pages.
std::uint64_t byteMappati() {
    const int descrittore = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (descrittore < 0) {
        return 0;
    }
    char testo[64];
    const ssize_t letti = read(descrittore, testo, sizeof testo - 1);
    close(descrittore);
    if (letti <= 0) {
        return 0;
    }
    testo[letti] = '\0';
    const unsigned long long pagine = std::strtoull(testo, nullptr, 10);
    const long pagina = sysconf(_SC_PAGESIZE);
    return pagina > 0 ? pagine * static_cast<std::uint64_t>(pagina) : 0;
}

// What the heap holds free for the next allocations.
std::uint64_t liberiNelloHeap() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    return mallinfo2().fordblks;
#else
    return 0;
#endif
}

} // namespace

std::uint64_t spazioOccupato() {
    const std::uint64_t mappati = byteMappati();
    const std::uint64_t liberi = liberiNelloHeap();
    return mappati > liberi ? mappati - liberi : 0;
}

#ifdef TOMBOLA_PAGINE_GRANDI

namespace {

constexpr std::uintptr_t paginaGrande = std::uintptr_t{2} << 20;
// Below this a roster is built quickly enough from ordinary pages.
constexpr std::uint64_t sogliaPreparazione = std::uint64_t{4} << 20;

#ifdef MADV_POPULATE_WRITE

// The first touch of each fresh page, the slow part of filling memory on this kind of machine,
// is made on a thread of its own while the work fills the same memory from its start: the kernel
// backs, zeroed, the pages the work has not reached yet, and leaves alone those it has. The
// thread writes nothing of its own, so it cannot race the work.
class Riempitore {
public:
    ~Riempitore() { attendi(); }

    void riempi(std::uintptr_t inizio, std::uintptr_t fine) {
        attendi();
        // The thread is born with every signal blocked, so that the game's handlers, which a
        // stop, a resume or a resize must reach, always run on the game's own thread.
        sigset_t tutti;
        sigset_t prima;
        sigfillset(&tutti);
        pthread_sigmask(SIG_BLOCK, &tutti, &prima);
        try {
            filo = std::thread([inizio, fine] {
                // Advice only: a kernel without it leaves the touches to the work.
                madvise(reinterpret_cast<void*>(inizio), fine - inizio, MADV_POPULATE_WRITE);
            });
        } catch (const std::system_error&) {
            // No thread to spare: the work touches its pages itself.
        }
        pthread_sigmask(SIG_SETMASK, &prima, nullptr);
    }

private:
    // A join that fails (seen under qemu-i386 after a stop during the work: "Resource deadlock
    // avoided") must not end the game: the thread only advises the kernel, so it is let go.
    void attendi() {
        if (filo.joinable()) {
            try {
                filo.join();
            } catch (const std::system_error&) {
                filo.detach();
            }
        }
    }

    std::thread filo;
};

void riempiInAnticipo(std::uintptr_t inizio, std::uintptr_t fine) {
    static Riempitore riempitore;
    riempitore.riempi(inizio, fine);
}

#else

void riempiInAnticipo(std::uintptr_t, std::uintptr_t) {}

#endif

void consigliaPagineGrandi(void* blocco, std::size_t byte) {
    const auto indirizzo = reinterpret_cast<std::uintptr_t>(blocco);
    const std::uintptr_t inizio = (indirizzo + paginaGrande - 1) & ~(paginaGrande - 1);
    const std::uintptr_t fine = (indirizzo + byte) & ~(paginaGrande - 1);
    if (fine > inizio) {
        // Advice only: a system that refuses it still gives ordinary pages.
        madvise(reinterpret_cast<void*>(inizio), fine - inizio, MADV_HUGEPAGE);
        riempiInAnticipo(inizio, fine);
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
