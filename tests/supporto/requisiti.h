#pragma once

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// What an end-to-end case needs of the way the game under test is started, and what each
// launcher (this build's own game, qemu-user, wine, node) offers. A case states its needs first
// thing, with RICHIEDE; it runs where they are met and is skipped, saying why, elsewhere. A case
// that states none fails: every case says where it runs.
enum class Requisito {
    pipe,               // standard input and output on pipes and files
    terminale,          // a pseudo-terminal whose modes the game sets, as a POSIX program does
    controlloDeiJob,    // a job-control shell's stops, fg and bg, which the game takes part in
    limiteDelloSpazio,  // a cap on the address space (RLIMIT_AS) that the game lives within
    mappaDellaMemoria,  // the game's own memory map, read from /proc
    ogniSegnale,        // every signal sent reaches the game, the first real-time ones included
    uscitaChiusa,       // a closed standard output stays closed for the game
    ingressoChiuso,     // a closed standard input stays closed for the game
    consoleWindows,     // a Windows console, wine's
    memoriaWebAssembly, // WebAssembly's own memory, capped by the build
};

// Why the launcher in use cannot meet them; nothing where it can. Either way, the case has stated
// its needs.
std::optional<std::string> requisitiMancanti(const std::vector<Requisito>& requisiti);

// Whether the launcher in use offers it; for a case whose rows differ in what they need.
bool offerto(Requisito requisito);

#define RICHIEDE(...)                                                                              \
    do {                                                                                           \
        if (const auto mancanti = requisitiMancanti({__VA_ARGS__})) {                              \
            GTEST_SKIP() << *mancanti;                                                             \
        }                                                                                          \
    } while (false)
