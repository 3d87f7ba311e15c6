// The whole program, as a player's script runs it through a pipe: start, reach the main menu and
// leave; add players one command at a time; make a million cards, beside a program of its own
// that only draws the same cards (pavimento_schede.cpp).

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Runs the program with these arguments, the input written to it through a pipe and its output
// dropped; the seconds from its start to its end, or a negative value when it did not end with 0.
double eseguiTutto(std::vector<std::string> argomenti, const std::string& ingresso) {
    int tubo[2];
    if (pipe(tubo) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t azioni;
    posix_spawn_file_actions_init(&azioni);
    posix_spawn_file_actions_adddup2(&azioni, tubo[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&azioni, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&azioni, tubo[1]);
    std::vector<char*> puntatori;
    for (std::string& argomento : argomenti) {
        puntatori.push_back(argomento.data());
    }
    puntatori.push_back(nullptr);
    const auto inizio = std::chrono::steady_clock::now();
    pid_t figlio = 0;
    const int errore =
        posix_spawn(&figlio, puntatori.front(), &azioni, nullptr, puntatori.data(), environ);
    posix_spawn_file_actions_destroy(&azioni);
    close(tubo[0]);
    if (errore != 0) {
        close(tubo[1]);
        return -1;
    }
    // Written as the program reads it: the pipe holds far less than a long script.
    std::thread scrittore([&] {
        std::size_t scritti = 0;
        while (scritti < ingresso.size()) {
            const ssize_t fatti =
                write(tubo[1], ingresso.data() + scritti, ingresso.size() - scritti);
            if (fatti <= 0) {
                break;
            }
            scritti += static_cast<std::size_t>(fatti);
        }
        close(tubo[1]);
    });
    int stato = 0;
    waitpid(figlio, &stato, 0);
    const auto fine = std::chrono::steady_clock::now();
    scrittore.join();
    if (!WIFEXITED(stato) || WEXITSTATUS(stato) != 0) {
        return -1;
    }
    return std::chrono::duration<double>(fine - inizio).count();
}

void avvioEUscita(benchmark::State& state) {
    for (auto _ : state) {
        int tubo[2];
        if (pipe(tubo) != 0) {
            state.SkipWithError("pipe");
            return;
        }
        posix_spawn_file_actions_t azioni;
        posix_spawn_file_actions_init(&azioni);
        posix_spawn_file_actions_adddup2(&azioni, tubo[0], STDIN_FILENO);
        posix_spawn_file_actions_addopen(&azioni, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&azioni, tubo[1]);
        char percorso[] = TOMBOLA_ESEGUIBILE;
        char* argomenti[] = {percorso, nullptr};
        pid_t figlio = 0;
        const int errore = posix_spawn(&figlio, percorso, &azioni, nullptr, argomenti, environ);
        posix_spawn_file_actions_destroy(&azioni);
        close(tubo[0]);
        if (errore != 0) {
            close(tubo[1]);
            state.SkipWithError("posix_spawn");
            return;
        }
        if (write(tubo[1], "e", 1) != 1) {
            state.SkipWithError("write");
        }
        close(tubo[1]);
        int stato = 0;
        waitpid(figlio, &stato, 0);
        if (!WIFEXITED(stato) || WEXITSTATUS(stato) != 0) {
            state.SkipWithError("tombola did not exit with 0");
            return;
        }
    }
}
BENCHMARK(avvioEUscita)->UseRealTime()->Unit(benchmark::kMillisecond);

// Players added one command at a time, one card each: 1, then 1 player, a name, 1 card.
void aggiuntaDiGiocatori(benchmark::State& state) {
    const auto giocatori = static_cast<std::size_t>(state.range(0));
    std::string ingresso;
    for (std::size_t i = 0; i < giocatori; ++i) {
        ingresso += "11\nG" + std::to_string(i) + "\n1\n";
    }
    ingresso += "e";
    for (auto _ : state) {
        const double secondi = eseguiTutto({TOMBOLA_ESEGUIBILE}, ingresso);
        if (secondi < 0) {
            state.SkipWithError("tombola did not exit with 0");
            return;
        }
        state.SetIterationTime(secondi);
    }
    state.counters["per_giocatore"] = benchmark::Counter(
        static_cast<double>(giocatori),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(aggiuntaDiGiocatori)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One player of this many cards, from the start to the end of the run, and the floor program
// making the same number of cards, the two taking turns; the ratio is of their total times.
void schedeControPavimento(benchmark::State& state) {
    const std::string schede = std::to_string(state.range(0));
    const std::string ingresso = "11\nAnna\n" + schede + "\ne";
    double gioco = 0;
    double pavimento = 0;
    for (auto _ : state) {
        const double perIlGioco = eseguiTutto({TOMBOLA_ESEGUIBILE}, ingresso);
        const double perIlPavimento = eseguiTutto({TOMBOLA_PAVIMENTO, schede}, "");
        if (perIlGioco < 0 || perIlPavimento < 0) {
            state.SkipWithError("a program did not exit with 0");
            return;
        }
        gioco += perIlGioco;
        pavimento += perIlPavimento;
        state.SetIterationTime(perIlGioco);
    }
    state.counters["pavimento_ms"] =
        benchmark::Counter(pavimento * 1000, benchmark::Counter::kAvgIterations);
    state.counters["rapporto"] = gioco / pavimento;
}
BENCHMARK(schedeControPavimento)
    ->Arg(1000000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
