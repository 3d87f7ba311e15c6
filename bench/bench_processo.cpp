// The whole program: start, reach the main menu, leave with e.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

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

} // namespace
