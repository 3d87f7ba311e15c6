// The costs of the game model: generating cards, a draw's pass over the roster, copying the
// roster for a match, and the memory a card takes.

#include "Giocatore.h"
#include "casuale.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <malloc.h>
#include <memory>
#include <streambuf>
#include <vector>

namespace {

using Roster = std::vector<Giocatore>;

// Hit lines are formatted as usual and then dropped, so the pass is measured without a terminal.
class Scarico : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

class SenzaOutput {
public:
    SenzaOutput() : precedente(std::cout.rdbuf(&scarico)) {}
    ~SenzaOutput() { std::cout.rdbuf(precedente); }

private:
    Scarico scarico;
    std::streambuf* precedente;
};

benchmark::Counter perScheda(double schede) {
    return benchmark::Counter(schede, benchmark::Counter::kIsIterationInvariantRate |
                                          benchmark::Counter::kInvert);
}

Roster rosterDi(int giocatori, int schede) {
    inizializzaCasuale(1);
    Roster roster;
    roster.reserve(static_cast<std::size_t>(giocatori));
    for (int i = 0; i < giocatori; ++i) {
        roster.emplace_back("G" + std::to_string(i), schede);
    }
    return roster;
}

void generazione(benchmark::State& state) {
    const int schede = static_cast<int>(state.range(0));
    inizializzaCasuale(1);
    for (auto _ : state) {
        auto giocatore = std::make_unique<Giocatore>("Anna", schede);
        benchmark::DoNotOptimize(giocatore.get());
        state.PauseTiming(); // the roster keeps its players: freeing them is not part of adding
        giocatore.reset();
        state.ResumeTiming();
    }
    state.counters["per_scheda"] = perScheda(schede);
}
BENCHMARK(generazione)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The floor: fifteen distinct numbers from the same generator into a plain array, rows sorted.
void pavimento(benchmark::State& state) {
    const int schede = static_cast<int>(state.range(0));
    inizializzaCasuale(1);
    for (auto _ : state) {
        for (int s = 0; s < schede; ++s) {
            int numeri[15];
            bool preso[90] = {};
            for (int& numero : numeri) {
                int candidato = 0;
                do {
                    candidato = static_cast<int>(prossimoCasuale() % 90);
                } while (preso[candidato]);
                preso[candidato] = true;
                numero = candidato + 1;
            }
            for (int riga = 0; riga < 3; ++riga) {
                std::sort(numeri + riga * 5, numeri + riga * 5 + 5);
            }
            benchmark::DoNotOptimize(numeri);
        }
    }
    state.counters["per_scheda"] = perScheda(schede);
}
BENCHMARK(pavimento)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void estrazione(benchmark::State& state) {
    const int giocatori = static_cast<int>(state.range(0));
    const int schede = static_cast<int>(state.range(1));
    Roster roster = rosterDi(giocatori, schede);
    SenzaOutput senzaOutput;
    int numero = 0;
    for (auto _ : state) {
        numero = numero % 90 + 1;
        for (Giocatore& giocatore : roster) {
            benchmark::DoNotOptimize(giocatore.controllaNumero(numero));
        }
    }
    state.counters["per_scheda"] = perScheda(static_cast<double>(giocatori) * schede);
}
BENCHMARK(estrazione)
    ->Args({10, 6})
    ->Args({1000, 6})
    ->Args({1000000, 1})
    ->Args({1000, 1000})
    ->Unit(benchmark::kMillisecond);

void copia(benchmark::State& state) {
    const Roster roster =
        rosterDi(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        auto copiaDelRoster = std::make_unique<Roster>(roster);
        benchmark::DoNotOptimize(copiaDelRoster.get());
        state.PauseTiming();
        copiaDelRoster.reset();
        state.ResumeTiming();
    }
    state.counters["per_scheda"] = perScheda(static_cast<double>(state.range(0) * state.range(1)));
}
BENCHMARK(copia)->Args({1000, 1000})->Args({1000000, 1})->Unit(benchmark::kMillisecond);

// The same copy when the allocator already holds the memory, as it does from the second match on
// once it keeps what the first match freed: what the copy itself costs, without first touches.
void copiaInMemoriaGiaUsata(benchmark::State& state) {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    copia(state);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}
BENCHMARK(copiaInMemoriaGiaUsata)->Args({1000, 1000})->Unit(benchmark::kMillisecond);

// Not the game's work: the machine's cost of memory the process has not touched before, for the
// bytes a million cards take, as a floor under generating and copying them.
void memoriaNuova(benchmark::State& state) {
    const std::size_t byte = static_cast<std::size_t>(state.range(0)) * 184;
    for (auto _ : state) {
        char* blocco = static_cast<char*>(std::malloc(byte));
        benchmark::DoNotOptimize(blocco);
        std::memset(blocco, 1, byte);
        benchmark::ClobberMemory();
        std::free(blocco);
    }
    state.counters["per_scheda"] = perScheda(static_cast<double>(state.range(0)));
}
BENCHMARK(memoriaNuova)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Bytes the allocator hands out for a million cards (heap and mapped blocks), with the roster's
// own spare room.
void memoria(benchmark::State& state) {
    const int giocatori = static_cast<int>(state.range(0));
    const int schede = static_cast<int>(state.range(1));
    double byte = 0;
    for (auto _ : state) {
        const struct mallinfo2 primaInfo = ::mallinfo2();
        const std::size_t prima = primaInfo.uordblks + primaInfo.hblkhd;
        Roster roster;
        for (int i = 0; i < giocatori; ++i) {
            roster.emplace_back("G", schede);
        }
        const struct mallinfo2 dopoInfo = ::mallinfo2();
        const std::size_t dopo = dopoInfo.uordblks + dopoInfo.hblkhd;
        byte = static_cast<double>(dopo - prima + sizeof roster) /
               (static_cast<double>(giocatori) * schede);
    }
    state.counters["byte_per_scheda"] = byte;
}
BENCHMARK(memoria)
    ->Args({1, 1000000})
    ->Args({1000, 1000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
