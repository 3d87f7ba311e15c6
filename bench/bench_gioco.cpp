// The costs of the game model: generating cards, a draw's pass over the roster, copying the
// roster for a match, and the memory a card takes.

#include "Giocatore.h"
#include "Vincite.h"
#include "casuale.h"
#include "controllo.h"
#include "giocatori.h"
#include "memoria.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <malloc.h>
#include <memory>
#include <numeric>
#include <random>
#include <streambuf>
#include <sys/mman.h>
#include <vector>

namespace {

using Roster = Elenco;

// The allocator's policy, as the game sets it at its start.
const bool memoriaImpostata = (impostaMemoriaDelProcesso(), true);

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

// Built as the game builds it: player by player, each generated as adding a player does.
Roster rosterDi(int giocatori, int schede) {
    inizializzaCasuale(1);
    Roster roster;
    roster.reserve(static_cast<std::size_t>(giocatori));
    for (int i = 0; i < giocatori; ++i) {
        roster.push_back(nuovoGiocatore("G" + std::to_string(i), schede));
    }
    return roster;
}

// Adding a player as the game does it. Each round frees the player again, and the next one
// builds in the memory the process already holds, as after a first roster has been deleted.
void generazione(benchmark::State& state) {
    const int schede = static_cast<int>(state.range(0));
    inizializzaCasuale(1);
    for (auto _ : state) {
        auto giocatore = std::make_unique<Giocatore>(nuovoGiocatore("Anna", schede));
        benchmark::DoNotOptimize(giocatore.get());
        state.PauseTiming(); // freeing a player is not part of adding it
        giocatore.reset();
        state.ResumeTiming();
    }
    state.counters["per_scheda"] = perScheda(schede);
}
BENCHMARK(generazione)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The first roster of a run: every round keeps its player, so the next one is built in memory
// the process has never touched.
void generazioneInMemoriaNuova(benchmark::State& state) {
    const int schede = static_cast<int>(state.range(0));
    inizializzaCasuale(1);
    Roster tenuti;
    tenuti.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        tenuti.push_back(nuovoGiocatore("Anna", schede));
    }
    state.counters["per_scheda"] = perScheda(schede);
}
BENCHMARK(generazioneInMemoriaNuova)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);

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

// Matches one after the other on copies of a roster, as the game plays them: a match ends at
// Tombola or at its ninetieth number, and the next one starts on a fresh copy.
class Partite {
    static constexpr int codiceTombola = 6;

public:
    Partite(const Roster& roster, bool suUnThread) : roster(roster), suUnThread(suUnThread) {
        nuova();
    }

    bool finita() const {
        return estratti == ordine.size() || vincite.ultimaVincita() == codiceTombola;
    }

    void nuova() {
        controllo.reset();
        copia.reset();
        copia = std::make_unique<Roster>(copiaElenco(roster));
        controllo = suUnThread ? std::make_unique<ControlloGiocatori>(*copia, 1, 1)
                               : std::make_unique<ControlloGiocatori>(*copia);
        vincite.resetta();
        std::iota(ordine.begin(), ordine.end(), 1);
        std::shuffle(ordine.begin(), ordine.end(), mescola);
        estratti = 0;
    }

    // One draw's pass, and its prize registered as the match registers it.
    void estrai() {
        const Vincitori vincitori =
            controllo->controlla(ordine.at(estratti++), vincite.ultimaVincita());
        if (!vincitori.nomi.empty()) {
            vincite.controllaVincita(vincitori.punteggio);
        }
    }

    const ControlloGiocatori& controlloDelPassaggio() const { return *controllo; }

private:
    const Roster& roster;
    bool suUnThread;
    std::unique_ptr<Roster> copia;
    std::unique_ptr<ControlloGiocatori> controllo;
    Vincite vincite;
    std::vector<int> ordine = std::vector<int>(90);
    std::mt19937 mescola{1};
    std::size_t estratti = 0;
};

// One draw's pass over the players of a match, on the threads the game takes or on one.
void passaggio(benchmark::State& state, bool suUnThread) {
    const int giocatori = static_cast<int>(state.range(0));
    const int schede = static_cast<int>(state.range(1));
    const Roster roster = rosterDi(giocatori, schede);
    SenzaOutput senzaOutput;
    Partite partite(roster, suUnThread);
    for (auto _ : state) {
        if (partite.finita()) {
            state.PauseTiming(); // the copy for the next match is measured by copia
            partite.nuova();
            state.ResumeTiming();
        }
        partite.estrai();
    }
    state.counters["per_scheda"] = perScheda(static_cast<double>(giocatori) * schede);
    state.counters["thread"] = static_cast<double>(partite.controlloDelPassaggio().numeroThread());
}

void estrazione(benchmark::State& state) {
    passaggio(state, false);
}
BENCHMARK(estrazione)
    ->Args({10, 6})
    ->Args({1000, 6})
    ->Args({1000000, 1})
    ->Args({1000, 1000})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same pass with the whole roster on one thread.
void estrazioneSuUnThread(benchmark::State& state) {
    passaggio(state, true);
}
BENCHMARK(estrazioneSuUnThread)
    ->Args({1000000, 1})
    ->Args({1000, 1000})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The pass's floor on one thread: reading what the pass reads of every card (the player, the card
// and its three rows) with nothing marked and nothing written, over a copy made as a match makes
// it.
void pavimentoEstrazione(benchmark::State& state) {
    const int giocatori = static_cast<int>(state.range(0));
    const int schede = static_cast<int>(state.range(1));
    const Roster roster = copiaElenco(rosterDi(giocatori, schede));
    for (auto _ : state) {
        int somma = 0;
        for (const Giocatore& giocatore : roster) {
            for (const Scheda& scheda : giocatore.getSchede()) {
                somma +=
                    scheda.getRiga(0).at(0) + scheda.getRiga(1).at(0) + scheda.getRiga(2).at(0);
            }
        }
        benchmark::DoNotOptimize(somma);
    }
    state.counters["per_scheda"] = perScheda(static_cast<double>(giocatori) * schede);
}
BENCHMARK(pavimentoEstrazione)
    ->Args({1000000, 1})
    ->Args({1000, 1000})
    ->Unit(benchmark::kMillisecond);

// Copying the roster as a match starts. Each round frees its copy again, and the next one is
// made in the memory the process already holds, as from the second match of a run on.
void copia(benchmark::State& state) {
    const Roster roster =
        rosterDi(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        auto copiaDelRoster = std::make_unique<Roster>(copiaElenco(roster));
        benchmark::DoNotOptimize(copiaDelRoster.get());
        state.PauseTiming(); // the match frees its copy when it ends
        copiaDelRoster.reset();
        state.ResumeTiming();
    }
    state.counters["per_scheda"] = perScheda(static_cast<double>(state.range(0) * state.range(1)));
}
BENCHMARK(copia)->Args({1000, 1000})->Args({1000000, 1})->Unit(benchmark::kMillisecond);

// The first match of a run: every round keeps its copy, so the next one is made in memory the
// process has never touched.
void copiaInMemoriaNuova(benchmark::State& state) {
    const Roster roster =
        rosterDi(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<Roster> tenute;
    tenute.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        tenute.push_back(copiaElenco(roster));
    }
    state.counters["per_scheda"] = perScheda(static_cast<double>(state.range(0) * state.range(1)));
}
BENCHMARK(copiaInMemoriaNuova)
    ->Args({1000, 1000})
    ->Args({1000000, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Not the game's work: the machine's cost of first touches of memory the process has never
// used, for the bytes a million cards take, in ordinary pages (0) and in pages advised to be
// large (1), as a floor under generating and copying into fresh memory.
void memoriaNuova(benchmark::State& state) {
    const std::size_t byte = std::size_t{1000000} * 184;
    for (auto _ : state) {
        void* blocco =
            mmap(nullptr, byte, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (blocco == MAP_FAILED) {
            state.SkipWithError("mmap");
            return;
        }
        if (state.range(0) != 0) {
            madvise(blocco, byte, MADV_HUGEPAGE);
        }
        std::memset(blocco, 1, byte);
        benchmark::ClobberMemory();
        munmap(blocco, byte);
    }
    state.counters["per_scheda"] = perScheda(1000000);
}
BENCHMARK(memoriaNuova)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
