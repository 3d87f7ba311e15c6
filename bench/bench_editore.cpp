// The line editor alone: what a key costs at the start, in the middle, ten characters before the
// end and at the end of a long line, at 80 columns. A key at the end writes itself; anywhere else
// it writes the rest of the line again, which is what changes on the screen, and no more: ten
// characters before the end of a long line cost about what they do on a short one.

#include "editore.h"
#include "tasti.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

enum Posto { inizio, meta, quasiFine, fine };

void tastoNellaRiga(benchmark::State& stato) {
    const auto lunghezza = static_cast<std::size_t>(stato.range(0));
    const auto posto = static_cast<Posto>(stato.range(1));
    const std::vector<std::string> nessuno;
    EditoreRiga editore(15, 80, nessuno);
    for (std::size_t i = 0; i < lunghezza; ++i) {
        editore.applica(i % 9 == 8 ? ' ' : 'a' + static_cast<int>(i % 26));
    }
    editore.daScrivere();
    if (posto == inizio || posto == meta) {
        editore.applica(tasti::inizioRiga);
        for (std::size_t i = 0; posto == meta && i < lunghezza / 2; ++i) {
            editore.applica(tasti::destra);
        }
    }
    for (int i = 0; posto == quasiFine && i < 10; ++i) {
        editore.applica(tasti::sinistra);
    }
    editore.daScrivere();
    std::size_t scritti = 0;
    for (auto _ : stato) {
        editore.applica('x');
        scritti += editore.daScrivere().size() + editore.versoLaFine().size();
        editore.applica(tasti::cancella);
        scritti += editore.daScrivere().size() + editore.versoLaFine().size();
    }
    benchmark::DoNotOptimize(scritti);
    // An iteration is two keys: a letter and Backspace.
    stato.counters["byte_scritti"] =
        benchmark::Counter(static_cast<double>(scritti), benchmark::Counter::kAvgIterations);
}

BENCHMARK(tastoNellaRiga)
    ->ArgNames({"byte", "posto"})
    ->ArgsProduct({{1 << 10, 1 << 16, 1 << 20}, {inizio, meta, quasiFine, fine}});

} // namespace
