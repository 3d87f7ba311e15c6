#include "avanzamento.h"
#include "posto_avanzamento.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using terminale::RigaDiAvanzamento;

// A clock the test moves by hand and a screen that keeps what the line writes.
struct Banco {
    std::chrono::steady_clock::time_point adesso{};
    std::vector<std::string> scritte;
    std::vector<RigaDiAvanzamento> righe;

    RigaAvanzamento::Orologio orologio() {
        return [this] { return adesso; };
    }
    RigaAvanzamento::Schermo schermo() {
        return [this](const std::string& testo, RigaDiAvanzamento riga) {
            scritte.push_back(testo);
            righe.push_back(riga);
        };
    }
};

struct Caso {
    const char* nome;
    std::chrono::milliseconds trascorso;
    std::size_t fatte;
    std::size_t totale;
    const char* mostrato; // nullptr: no line
};

class PrimaRiga : public testing::TestWithParam<Caso> {};

// Whether the first update shows the line: for work expected to take 0.4 s or more once its
// pace can tell (after 50 ms), and for any work still going after half a second.
TEST_P(PrimaRiga, SoloPerUnLavoroLungo) {
    const Caso& caso = GetParam();
    Banco banco;
    {
        RigaAvanzamento riga("\tgenerazione schede", caso.totale, banco.orologio(),
                             banco.schermo());
        banco.adesso += caso.trascorso;
        riga.aggiorna(caso.fatte);
        if (caso.mostrato == nullptr) {
            EXPECT_TRUE(banco.scritte.empty()) << banco.scritte.front();
            return;
        }
        ASSERT_EQ(banco.scritte.size(), 1U);
        EXPECT_EQ(banco.scritte.front(), caso.mostrato);
        EXPECT_EQ(banco.righe.front(), RigaDiAvanzamento::nuova);
    }
    // The line is erased when the work ends.
    ASSERT_EQ(banco.scritte.size(), 2U);
    EXPECT_EQ(banco.scritte.back(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Tabella, PrimaRiga,
    testing::Values(
        // 150,000 cards over in about 80 ms: too short for a line.
        Caso{"pocheSchedeVeloci", 60ms, 112500, 150000, nullptr},
        Caso{"troppoPrestoPerStimare", 40ms, 1, 1000000, nullptr},
        Caso{"stimaLunga", 60ms, 1000, 1000000, "\tgenerazione schede 0%"},
        Caso{"stimaAppenaSotto", 300ms, 900000, 1000000, nullptr},
        Caso{"stimaAppenaSopra", 499ms, 900000, 1000000, "\tgenerazione schede 90%"},
        Caso{"mezzoSecondoComunque", 500ms, 999999, 1000000, "\tgenerazione schede 99%"},
        Caso{"nullaFattoDopoUnAttimo", 100ms, 0, 1000000, nullptr},
        Caso{"nullaFattoDopoMezzoSecondo", 600ms, 0, 1000000, "\tgenerazione schede 0%"},
        Caso{"nienteDaFare", 900ms, 0, 0, nullptr}),
    [](const testing::TestParamInfo<Caso>& info) { return std::string(info.param.nome); });

// Once shown, the line is replaced in place a few times a second, not at every update.
TEST(RigaAvanzamento, AggiornataOgniQuartoDiSecondo) {
    Banco banco;
    RigaAvanzamento riga("\tcopia delle schede", 100, banco.orologio(), banco.schermo());
    const struct {
        std::chrono::milliseconds quando;
        std::size_t fatte;
    } passi[] = {{600ms, 10}, {700ms, 20}, {849ms, 30}, {850ms, 40}, {1000ms, 50}, {1100ms, 60}};
    for (const auto& passo : passi) {
        banco.adesso = std::chrono::steady_clock::time_point{} + passo.quando;
        riga.aggiorna(passo.fatte);
    }
    EXPECT_EQ(banco.scritte,
              (std::vector<std::string>{"\tcopia delle schede 10%", "\tcopia delle schede 40%",
                                        "\tcopia delle schede 60%"}));
    EXPECT_EQ(banco.righe, (std::vector<RigaDiAvanzamento>{RigaDiAvanzamento::nuova,
                                                           RigaDiAvanzamento::aggiornata,
                                                           RigaDiAvanzamento::aggiornata}));
}

// Where the output is no terminal there is no screen for it, however long the work.
TEST(RigaAvanzamento, SenzaSchermoNienteDaScrivere) {
    Banco banco;
    RigaAvanzamento riga("\tgenerazione schede", 1000000, banco.orologio(), nullptr);
    banco.adesso += 5s;
    riga.aggiorna(10);
    EXPECT_TRUE(banco.scritte.empty());
}

} // namespace

namespace {

using terminale::PostoAvanzamento;

struct CasoPosto {
    const char* nome;
    std::size_t colonna;
    std::size_t colonne;
    const char* testo;
    const char* byte; // what the first line writes
};

class Posto : public testing::TestWithParam<CasoPosto> {};

// The line starts where the cursor stands, never takes the row's last column, and expands its
// tabs only where it must be cut; with no room, or at an unknown width, nothing is written.
TEST_P(Posto, LaRigaStaNellaSuaRiga) {
    const CasoPosto& caso = GetParam();
    PostoAvanzamento posto;
    EXPECT_EQ(posto.scrivi(caso.testo, true, caso.colonna, caso.colonne), caso.byte);
    const bool mostrata = *caso.byte != '\0';
    EXPECT_EQ(posto.cancella(), mostrata ? "\0338\033[J" : "");
    EXPECT_EQ(posto.cancella(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Tabella, Posto,
    testing::Values(CasoPosto{"ciSta", 4, 80, "\tcopia 5%", "\0337\tcopia 5%\033[J"},
                    CasoPosto{"finoAllUltimaMeno1", 0, 10, "123456789", "\0337123456789\033[J"},
                    CasoPosto{"tagliata", 0, 10, "1234567890", "\0337123456789\033[J"},
                    CasoPosto{"tabEspansaSeTagliata", 3, 12, "\tabcdef", "\0337     abc\033[J"},
                    CasoPosto{"tabTagliata", 3, 8, "\tabc", "\0337\033[J"},
                    CasoPosto{"nessunoSpazio", 79, 80, "x", ""},
                    CasoPosto{"larghezzaIgnota", 0, 0, "x", ""}),
    [](const testing::TestParamInfo<CasoPosto>& info) { return std::string(info.param.nome); });

// Later lines replace the first where it began, fitted to the width of the moment: a window made
// narrower cuts them, one made too narrow still erases what was shown.
TEST(Posto, LeRigheSeguentiSostituisconoLaPrima) {
    PostoAvanzamento posto;
    EXPECT_EQ(posto.scrivi("abc 1%", true, 2, 80), "\0337abc 1%\033[J");
    EXPECT_EQ(posto.scrivi("abc 50%", false, 40, 6), "\0338abc\033[J");
    EXPECT_EQ(posto.scrivi("abc 99%", false, 0, 2), "\0338\033[J");
    EXPECT_EQ(posto.cancella(), "\0338\033[J");
}

} // namespace
