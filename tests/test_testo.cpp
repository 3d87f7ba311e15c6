#include "colonna.h"
#include "testo.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

namespace {

struct CasoCarattere {
    const char* nome;
    std::string testo;
    std::size_t lunghezza;  // of the character at 0
    std::size_t precedente; // where the character before the end begins
    std::size_t colonne;    // of the character at 0
    friend void PrintTo(const CasoCarattere& caso, std::ostream* os) { *os << caso.nome; }
};

class Caratteri : public testing::TestWithParam<CasoCarattere> {};

TEST_P(Caratteri, LunghezzaInizioEColonne) {
    const CasoCarattere& caso = GetParam();
    const std::size_t n = testo::lunghezzaCarattere(caso.testo, 0);
    EXPECT_EQ(n, caso.lunghezza);
    EXPECT_EQ(testo::inizioPrecedente(caso.testo, caso.testo.size()), caso.precedente);
    EXPECT_EQ(testo::colonneCarattere(caso.testo, 0, n), caso.colonne);
}

const CasoCarattere casiCaratteri[] = {
    {"ascii", "ab", 1, 1, 1},
    {"dueByte", "\xc3\xb2\xc3\xb2", 2, 2, 1},
    {"treByteLargo", "\xe4\xb8\x96", 3, 0, 2},
    {"quattroByteLargo", "\xf0\x9f\x98\x80", 4, 0, 2},
    {"combinante", "\xcc\x81", 2, 0, 0},
    {"continuazioneSola", "\x80\x80", 1, 1, 1},
    {"troncato", "\xe4\xb8", 1, 1, 1},
    {"formaTroppoLunga", "\xe0\x80\x80", 1, 2, 1},
    {"surrogato", "\xed\xa0\x80", 1, 2, 1},
    {"oltreUnicode", "\xf4\x90\x80\x80", 1, 3, 1},
    {"continuazioniDopoUnCarattere", "\xc3\xb2\x80", 2, 2, 1},
};

INSTANTIATE_TEST_SUITE_P(Tabella, Caratteri, testing::ValuesIn(casiCaratteri),
                         [](const testing::TestParamInfo<CasoCarattere>& info) {
                             return info.param.nome;
                         });

struct CasoColonna {
    const char* nome;
    std::string uscita;
    std::size_t colonna;
    friend void PrintTo(const CasoColonna& caso, std::ostream* os) { *os << caso.nome; }
};

class Colonna : public testing::TestWithParam<CasoColonna> {};

// What passes through reaches the stream beneath unchanged, and the column is where a terminal
// would leave the cursor.
TEST_P(Colonna, DoveFinisceIlTesto) {
    std::ostringstream sotto;
    ColonnaUscita colonna(sotto.rdbuf());
    std::ostream uscita(&colonna);
    uscita << GetParam().uscita << std::flush;
    EXPECT_EQ(sotto.str(), GetParam().uscita);
    EXPECT_EQ(colonna.colonna(), GetParam().colonna);
}

const CasoColonna casiColonna[] = {
    {"nulla", "", 0},
    {"domandaDelNome", "\n\tGiocatore n.12\n\tNome : ", 15},
    {"domandaDellEliminazione", "\n\tInserisci il nome del giocatore da eliminare : ", 55},
    {"tabulazioni", "ab\t\tc", 17},
    {"ritornoACapo", "abc\rd", 1},
    {"backspace", "\bab\b", 1},
    {"pulizia", "abc\x1b[H\x1b[2J\x1b[3J", 0},
    {"rigaDiAvanzamento", "\tNome\0337\tgenerazione schede 37%\033[K\0338\033[K", 12},
    {"utf8", "Nicol\xc3\xb2", 6},
    {"controlliNonAvanzano", "a\a\x1b[K\x7f", 1},
};

INSTANTIATE_TEST_SUITE_P(Tabella, Colonna, testing::ValuesIn(casiColonna),
                         [](const testing::TestParamInfo<CasoColonna>& info) {
                             return info.param.nome;
                         });

} // namespace
