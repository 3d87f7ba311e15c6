#include "giocatori.h"
#include "memoria.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
constexpr std::uint64_t senzaLimite = UINT64_MAX;
constexpr std::uint64_t perScheda = byteStimatiPerScheda;
// The roster, a match's copy and its listing's copy in half of 24 GiB.
constexpr std::uint64_t in24GiB = 24 * GiB / 2 / (3 * perScheda);

struct Caso {
    const char* nome;
    std::uint64_t schede;
    std::uint64_t memoriaFisica;
    std::uint64_t spazio;
    bool stanno;
    friend void PrintTo(const Caso& caso, std::ostream* os) { *os << caso.nome; }
};

class SchedeInMemoria : public testing::TestWithParam<Caso> {};

TEST_P(SchedeInMemoria, RifiutaSubitoCioCheNonPotrebbeStare) {
    const Caso& caso = GetParam();
    EXPECT_EQ(schedeStannoInMemoria(caso.schede, caso.memoriaFisica, caso.spazio), caso.stanno);
}

const Caso casi[] = {
    {"poche", 1000, 24 * GiB, senzaLimite, true},
    {"treCopieInMetaMemoria", in24GiB, 24 * GiB, senzaLimite, true},
    {"unaSchedaDiTroppo", in24GiB + 1, 24 * GiB, senzaLimite, false},
    {"memoriaIgnota", 1000000, 0, senzaLimite, true},
    // A 32-bit process on a large machine: its own reach is the limit.
    {"oltreUnProcessoA32Bit", 4 * GiB / perScheda + 1, 64 * GiB, 4 * GiB, false},
    {"oltreUnProcessoA32BitMemoriaIgnota", 4 * GiB / perScheda + 1, 0, 4 * GiB, false},
    {"dentroUnProcessoA32Bit", 1000000, 64 * GiB, 4 * GiB, true},
    // ulimit -v
    {"oltreIlLimite", 256 * MiB / perScheda + 1, 64 * GiB, 256 * MiB, false},
    {"finoAlLimite", 256 * MiB / perScheda, 64 * GiB, 256 * MiB, true},
};

INSTANTIATE_TEST_SUITE_P(Tabella, SchedeInMemoria, testing::ValuesIn(casi),
                         [](const testing::TestParamInfo<Caso>& info) { return info.param.nome; });

struct CasoSpazio {
    const char* nome;
    std::uint64_t spazio;
    std::uint64_t occupato;
    std::uint64_t nelRoster;
    std::uint64_t perLeSchede;
    friend void PrintTo(const CasoSpazio& caso, std::ostream* os) { *os << caso.nome; }
};

class SpazioPerLeSchede : public testing::TestWithParam<CasoSpazio> {};

// The cards' room is the reach less what the process holds besides the roster's cards and a
// margin of 4 MiB and a 128th of the reach.
TEST_P(SpazioPerLeSchede, TolteIlRestoEUnMargine) {
    const CasoSpazio& caso = GetParam();
    EXPECT_EQ(spazioPerLeSchede(caso.spazio, caso.occupato, caso.nelRoster), caso.perLeSchede);
}

const CasoSpazio casiSpazio[] = {
    {"soloIlMargine", 256 * MiB, 0, 0, 256 * MiB - 4 * MiB - 2 * MiB},
    {"ilProcessoSenzaSchede", 256 * MiB, 10 * MiB, 0, 256 * MiB - 16 * MiB},
    // The roster's own cards are counted by the estimate, not twice.
    {"leSchedeGiaNelRoster", 256 * MiB, 10 * MiB + 1000 * perScheda, 1000, 256 * MiB - 16 * MiB},
    {"schedePiuPiccoleDellaStima", 256 * MiB, 1000 * perScheda / 2, 1000, 256 * MiB - 6 * MiB},
    {"nienteOltreIlMargine", 4 * MiB, 0, 0, 0},
    {"occupatoTutto", 256 * MiB, 256 * MiB, 0, 0},
    {"senzaLimite", senzaLimite, 10 * MiB, 0, senzaLimite - 14 * MiB - senzaLimite / 128},
    // qemu-user shows its own map, larger than a 32-bit guest's whole reach: not counted.
    {"occupatoOltreLaPortata", 4 * GiB, 4 * GiB + 300 * MiB, 0, 4 * GiB - 4 * MiB - 32 * MiB},
    {"unRosterImpossibile", 256 * MiB, 10 * MiB, senzaLimite, 256 * MiB - 6 * MiB},
};

INSTANTIATE_TEST_SUITE_P(Tabella, SpazioPerLeSchede, testing::ValuesIn(casiSpazio),
                         [](const testing::TestParamInfo<CasoSpazio>& info) {
                             return info.param.nome;
                         });

// What the process holds grows with what it allocates and keeps in use, and shrinks back to
// about where it was when that is freed into the heap for reuse.
TEST(SpazioOccupato, SegueCioCheSiTieneInUso) {
#ifdef TOMBOLA_PROVE_EMULATE
    GTEST_SKIP() << "under an emulator the memory map read is the emulator's";
#endif
    const std::uint64_t prima = spazioOccupato();
    if (prima == 0) {
        GTEST_SKIP() << "this system does not tell what the process holds";
    }
    std::vector<char> blocco(64 * MiB, 'x');
    const std::uint64_t conIlBlocco = spazioOccupato();
    EXPECT_GE(conIlBlocco, prima + 60 * MiB);
#ifndef TOMBOLA_CON_SANITIZER // AddressSanitizer holds what is freed in a quarantine of its own
    blocco = std::vector<char>();
    EXPECT_LT(spazioOccupato(), conIlBlocco - 60 * MiB);
#endif
}

// What this very process can address: its pointers' reach, and a limit set on it.
TEST(SpazioDelProcesso, PuntatoriELimite) {
    if (sizeof(void*) == 4) {
        EXPECT_LE(spazioDelProcesso(), 4 * GiB);
    } else {
        EXPECT_GT(spazioDelProcesso(), 4 * GiB);
    }
    // In a child, so that the limit touches nothing of the tests' own. An emulator such as
    // qemu-user takes the limit but keeps it from itself: it then reads back unchanged.
    constexpr int applicato = 0;
    constexpr int sbagliato = 1;
    constexpr int nonApplicato = 2;
    const pid_t figlio = fork();
    if (figlio == 0) {
        const rlimit limite{512 * MiB, RLIM_INFINITY};
        rlimit letto{};
        if (setrlimit(RLIMIT_AS, &limite) != 0 || getrlimit(RLIMIT_AS, &letto) != 0 ||
            letto.rlim_cur != limite.rlim_cur) {
            _exit(nonApplicato);
        }
        _exit(spazioDelProcesso() == 512 * MiB ? applicato : sbagliato);
    }
    int stato = 0;
    ASSERT_EQ(waitpid(figlio, &stato, 0), figlio);
    ASSERT_TRUE(WIFEXITED(stato));
    if (WEXITSTATUS(stato) == nonApplicato) {
        GTEST_SKIP() << "this system does not apply a limit on the address space";
    }
    EXPECT_EQ(WEXITSTATUS(stato), applicato);
}

} // namespace
