// The floor under the game's whole run that makes a million cards: a program of its own that
// only draws the same cards into memory, fifteen distinct numbers a card in three ascending rows
// of five, with the game's generator and the game's draw, and ends. It is timed as a whole
// process, as the game is (bench_processo.cpp).

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sys/mman.h>

namespace {

using Carta = std::array<std::int32_t, 15>;

void ordina(std::int32_t& a, std::int32_t& b) {
    const std::int32_t minore = std::min(a, b);
    b = std::max(a, b);
    a = minore;
}

// Five numbers in nine exchanges without a branch.
void ordinaCinque(std::int32_t* r) {
    ordina(r[0], r[1]);
    ordina(r[3], r[4]);
    ordina(r[2], r[4]);
    ordina(r[2], r[3]);
    ordina(r[0], r[3]);
    ordina(r[0], r[2]);
    ordina(r[1], r[4]);
    ordina(r[1], r[3]);
    ordina(r[1], r[2]);
}

// The drum's draw: with r numbers left, the (value mod r)-th of them in ascending order. The
// numbers drawn so far are kept in order, so one pass over them, without a branch, finds it.
Carta cartaDa(std::mt19937& generatore) {
    Carta carta{};
    std::int32_t inOrdine[15] = {};
    for (std::int32_t i = 0; i < 15; ++i) {
        const auto rimasti = static_cast<std::uint32_t>(90 - i);
        std::int32_t numero = static_cast<std::int32_t>(generatore() % rimasti) + 1;
        std::int32_t posto = 0;
        for (std::int32_t j = 0; j < i; ++j) {
            const std::int32_t sotto = inOrdine[j] <= numero ? 1 : 0;
            numero += sotto;
            posto += sotto;
        }
        for (std::int32_t j = i; j > posto; --j) {
            inOrdine[j] = inOrdine[j - 1];
        }
        inOrdine[posto] = numero;
        carta[static_cast<std::size_t>(i)] = numero;
    }
    for (std::size_t riga = 0; riga < 15; riga += 5) {
        ordinaCinque(&carta[riga]);
    }
    return carta;
}

} // namespace

int main(int argc, char** argv) {
    const long richieste = argc > 1 ? std::atol(argv[1]) : 1000000;
    const auto quante = static_cast<std::size_t>(richieste > 0 ? richieste : 0);
    // In large pages, as the game readies its memory for a large roster: the first touches of
    // fresh memory are what this kind of machine makes slow.
    const std::size_t byte = std::max<std::size_t>(quante * sizeof(Carta), 1);
    void* memoria = mmap(nullptr, byte, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memoria == MAP_FAILED) {
        std::perror("mmap");
        return 1;
    }
    madvise(memoria, byte, MADV_HUGEPAGE);
    auto* carte = static_cast<Carta*>(memoria);
    std::mt19937 generatore(1);
    for (std::size_t i = 0; i < quante; ++i) {
        carte[i] = cartaDa(generatore);
    }
    // One number of every card, so that none of the work can be left out.
    std::int64_t somma = 0;
    for (std::size_t i = 0; i < quante; ++i) {
        somma += carte[i][14];
    }
    std::printf("%lld\n", static_cast<long long>(somma));
    munmap(memoria, byte);
    return 0;
}
