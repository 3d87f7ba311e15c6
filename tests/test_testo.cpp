#include "colonna.h"
#include "testo.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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
    {"pallone", "\xe2\x9a\xbd", 3, 0, 2},
    {"tazza", "\xe2\x98\x95", 3, 0, 2},
    {"spunta", "\xe2\x9c\x85", 3, 0, 2},
    {"stella", "\xe2\xad\x90", 3, 0, 2},
    {"cuoreNelTesto", "\xe2\x9d\xa4", 3, 0, 1}, // an emoji only with U+FE0F after it
    {"razzo", "\xf0\x9f\x9a\x80", 4, 0, 2},
    {"scarpetta", "\xf0\x9f\xa9\xb0", 4, 0, 2},
    {"segnoThai", "\xe0\xb8\xb1", 3, 0, 0},
    {"segnoDevanagari", "\xe0\xa4\x81", 3, 0, 0},
    {"vocaleDevanagariCheOccupa", "\xe0\xa4\xbe", 3, 0, 1},
    {"vocaleHangul", "\xe1\x85\xa1", 3, 0, 0},
    {"sillabaHangul", "\xea\xb0\x80", 3, 0, 2},
    {"trattinoMorbido", "\xc2\xad", 2, 0, 1},
    {"spazioSenzaLarghezza", "\xe2\x80\x8b", 3, 0, 0},
    {"esagramma", "\xe4\xb7\x80", 3, 0, 2},
    {"segnoArabicoCheSiVede", "\xd8\x80", 2, 0, 1},
};

std::string utf8(char32_t punto) {
    std::string s;
    if (punto < 0x80) {
        s += static_cast<char>(punto);
    } else if (punto < 0x800) {
        s += static_cast<char>(0xC0 | (punto >> 6));
        s += static_cast<char>(0x80 | (punto & 0x3F));
    } else if (punto < 0x10000) {
        s += static_cast<char>(0xE0 | (punto >> 12));
        s += static_cast<char>(0x80 | ((punto >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (punto & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (punto >> 18));
        s += static_cast<char>(0x80 | ((punto >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((punto >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (punto & 0x3F));
    }
    return s;
}

// Every code point the C library gives a width under C.UTF-8 has the same width here: no
// difference remains. It gives none (-1) to the code points its version of Unicode leaves
// unassigned, which include what later versions added (Kawi's marks, the Egyptian hieroglyph
// format controls of Unicode 15), to the private use areas and to the noncharacters; there ours
// follow the database this build was made from.
TEST(Larghezze, ComeLaLibreriaCPerOgniPuntoDiCodice) {
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
        GTEST_SKIP() << "no C.UTF-8 locale";
    }
    std::vector<std::string> diversi;
    std::size_t senzaLarghezzaNellaLibreria = 0;
    for (char32_t punto = 0xA0; punto <= 0x10FFFF; ++punto) {
        if (punto >= 0xD800 && punto <= 0xDFFF) {
            continue; // no character: UTF-8 cannot carry them
        }
        const std::string carattere = utf8(punto);
        const std::size_t n = testo::lunghezzaCarattere(carattere, 0);
        ASSERT_EQ(n, carattere.size());
        const std::size_t nostre = testo::colonneCarattere(carattere, 0, n);
        const int loro = wcwidth(static_cast<wchar_t>(punto));
        if (loro < 0) {
            ++senzaLarghezzaNellaLibreria;
        } else if (nostre != static_cast<std::size_t>(loro) && diversi.size() < 20) {
            std::ostringstream riga;
            riga << std::hex << "U+" << static_cast<unsigned long>(punto) << ": " << nostre
                 << " here, " << loro << " in the C library";
            diversi.push_back(riga.str());
        }
    }
    std::setlocale(LC_CTYPE, "C");
    EXPECT_EQ(diversi, std::vector<std::string>{});
    // Most code points are unassigned; a C library that knew none would prove nothing.
    EXPECT_LT(senzaLarghezzaNellaLibreria, 0x10FFFFu - 0x10000u);
}

INSTANTIATE_TEST_SUITE_P(Tabella, Caratteri, testing::ValuesIn(casiCaratteri),
                         [](const testing::TestParamInfo<CasoCarattere>& info) {
                             return info.param.nome;
                         });

struct CasoColonna {
    const char* nome;
    std::string uscita;
    std::size_t colonna;
    std::string rigaAperta; // what draws the cursor's line again from a line's start
    friend void PrintTo(const CasoColonna& caso, std::ostream* os) { *os << caso.nome; }
};

class Colonna : public testing::TestWithParam<CasoColonna> {};

// What passes through reaches the stream beneath unchanged, the column is where a terminal
// would leave the cursor, and the line it is on can be drawn again as it shows.
TEST_P(Colonna, DoveFinisceIlTesto) {
    std::ostringstream sotto;
    ColonnaUscita colonna(sotto.rdbuf());
    std::ostream uscita(&colonna);
    uscita << GetParam().uscita << std::flush;
    EXPECT_EQ(sotto.str(), GetParam().uscita);
    EXPECT_EQ(colonna.colonna(), GetParam().colonna);
    EXPECT_EQ(colonna.rigaAperta(), GetParam().rigaAperta);
    // Drawn again from a fresh line, it leaves the same line and column; a line too long to
    // keep is not drawn again at all.
    if (GetParam().rigaAperta.empty() && GetParam().colonna != 0) {
        return;
    }
    colonna.ricomincia();
    uscita << GetParam().rigaAperta << std::flush;
    EXPECT_EQ(colonna.colonna(), GetParam().colonna);
    EXPECT_EQ(colonna.rigaAperta(), GetParam().rigaAperta);
}

const CasoColonna casiColonna[] = {
    {"nulla", "", 0, ""},
    {"domandaDelNome", "\n\tGiocatore n.12\n\tNome : ", 15, "        Nome : "},
    {"domandaDellEliminazione", "\n\tInserisci il nome del giocatore da eliminare : ", 55,
     "        Inserisci il nome del giocatore da eliminare : "},
    {"tabulazioni", "ab\t\tc", 17, "ab              c"},
    {"ritornoACapo", "abc\rd", 1, "dbc\b\b"},
    {"backspace", "\bab\b", 1, "ab\b"},
    {"pulizia", "abc\x1b[H\x1b[2J\x1b[3J", 0, ""},
    {"rigaDiAvanzamento", "\tNome\0337\tgenerazione schede 37%\033[J\0338\033[J", 12,
     "        Nome"},
    {"utf8", "Nicol\xc3\xb2", 6, "Nicol\xc3\xb2"},
    {"controlliNonAvanzano", "a\a\x1b[K\x7f", 1, "a"},
    {"cifreCancellate", "\tquanti giocatori vuoi inserire ? : 12\b \b3", 45,
     "        quanti giocatori vuoi inserire ? : 13"},
    {"cifreCancellateTutte", "\t? : 1\b \b", 12, "        ? : "},
    {"sopraUnCarattereDiDueByte",
     "ab\xc3\xb2"
     "d\rabx",
     3, "abxd\b"},
    {"oltreIlLimite", std::string(5000, 'a'), 5000, ""},
    {"dopoIlLimiteUnaRigaNuova", std::string(5000, 'a') + "\nok", 2, "ok"},
};

INSTANTIATE_TEST_SUITE_P(Tabella, Colonna, testing::ValuesIn(casiColonna),
                         [](const testing::TestParamInfo<CasoColonna>& info) {
                             return info.param.nome;
                         });

} // namespace

namespace {

// Back from a stop while the game was busy, the shell has left the cursor on a fresh line: the
// line that was open is drawn again there before the next text, never inside an escape
// sequence, and only once.
TEST(ColonnaDopoUnaRipresa, LaRigaApertaTornaPrimaDelTesto) {
    std::ostringstream sotto;
    ColonnaUscita colonna(sotto.rdbuf());
    bool ripreso = false;
    colonna.primaDelTesto([&ripreso] { return std::exchange(ripreso, false); });
    std::ostream uscita(&colonna);
    uscita << "\n\tNome : " << std::flush;
    ripreso = true;
    uscita << "Anna" << std::flush;
    EXPECT_EQ(sotto.str(), "\n\tNome :         Nome : Anna");
    EXPECT_EQ(colonna.colonna(), 19u);
    sotto.str("");
    uscita << "\x1b" << std::flush;
    ripreso = true;
    uscita << "[J" << std::flush;
    EXPECT_EQ(sotto.str(), "\x1b[J");
    uscita << "!" << std::flush << "?" << std::flush;
    EXPECT_EQ(sotto.str(), "\x1b[J        Nome : Anna!?");
    EXPECT_EQ(colonna.colonna(), 21u);
    EXPECT_EQ(colonna.rigaAperta(), "        Nome : Anna!?");
}

} // namespace
