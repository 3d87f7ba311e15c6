/*
 * Checks how typed or piped text becomes player names, in three stages. Table cases first put one
 * string at a time through the removal of control characters and terminal sequences. The next
 * tests feed whole byte streams to a key decoder and collect the lines read from it, which fixes
 * where lines end, which blanks survive and how long a word may grow. The last one draws single
 * words from a supply of lines, where a line's remainder is kept between calls.
 */
#include "nomi.h"
#include "tasti.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct CasoPulizia {
    const char* nome;
    std::string riga;
    std::string pulita;
    // GoogleTest finds this through argument-dependent lookup and shows a failing case by its
    // name, not as a dump of the object's bytes.
    friend void PrintTo(const CasoPulizia& caso, std::ostream* os) { *os << caso.nome; }
};

class SenzaControlli : public testing::TestWithParam<CasoPulizia> {};

TEST_P(SenzaControlli, SoloTestoStampabile) {
    EXPECT_EQ(nomi::senzaControlli(GetParam().riga), GetParam().pulita);
}

// Several literals are split in two because a hex escape takes every hex digit after it: "\x1b"
// followed directly by "7b" would be one oversized escape. The NUL is appended as a char since a
// plain literal would end there.
const CasoPulizia casiPulizia[] = {
    {"testoComune", "Anna Rossi\n", "Anna Rossi\n"},
    {"spaziTraParoleRestano", "a\tb\vc\fd\n", "a\tb\vc\fd\n"},
    {"fineRigaDaCrDaLfEDaCrLf", "a\rb\nc\r\nd", "a\nb\nc\nd"},
    {"controlliC0EDel", std::string("a\x01\x07\b\x1f\x7f") + '\0' + "b", "ab"},
    {"setDiCaratteriECursore", "Anna\x1b(0\x1b[?25l\a\n", "Anna\n"},
    {"csiConParametri", "x\x1b[1;31mRosso\x1b[0m\n", "xRosso\n"},
    {"escEUnByte",
     "a\x1b"
     "7b\x1b"
     "cd",
     "abd"},
    {"ss3", "a\x1bOPb", "ab"},
    {"ss3ConParametri", "a\x1bO1;2Pb\x1bO5Cc", "abc"},
    {"altConUnaSequenza", "a\x1b\x1b[11~b\x1b\x1b[Dc", "abc"},
    {"altConUnaLetteraAccentata",
     "a\x1b\xc3\xa8"
     "b",
     "ab"},
    {"mouseX10", "a\x1b[M e!b", "ab"},
    {"stringaDiControllo", "a\x1b]0;titolo\ab\x1bPdati\x1b\\c", "abc"},
    {"stringaSenzaFineFinoAllaRiga", "a\x1b]0;titolo\nb", "a\nb"},
    {"csiTroncata", "a\x1b[12\n", "a\n"},
    {"escAllaFine", "a\x1b", "a"},
    {"escPrimaDiUnaFineRiga", "a\x1b\nb", "a\nb"},
    {"c1InUtf8",
     "a\xc2\x80\xc2\x9b"
     "1mb\xc2\xa0",
     "ab\xc2\xa0"},
    {"c1AOttoBit",
     "a\x80\x9b"
     "1mb\x9d"
     "0;t\x07"
     "c\x9b",
     "abc"},
    {"utf8Resta", "Nicol\xc3\xb2 \xe4\xb8\x96", "Nicol\xc3\xb2 \xe4\xb8\x96"},
    {"byteNonUtf8Restano", "\xff\xfe\xa0\xc2", "\xff\xfe\xa0\xc2"},
    {"carattereMoncoResta",
     "\xe4\xb8"
     "a",
     "\xe4\xb8"
     "a"},
};

// The name becomes part of the test's own, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Tabella, SenzaControlli, testing::ValuesIn(casiPulizia),
                         [](const testing::TestParamInfo<CasoPulizia>& info) {
                             return info.param.nome;
                         });

// Every line a stream holds, as word reads see them.
std::vector<std::string> righe(const std::string& byte) {
    tasti::Decodificatore decodificatore(tasti::sorgenteDi(byte));
    std::vector<std::string> lette;
    // The loop ends when no line is left; a last line without an ending still counts, as "v.e"
    // does below.
    for (std::string riga; nomi::leggiRiga(decodificatore, riga);) {
        lette.push_back(riga);
    }
    return lette;
}

TEST(LeggiRiga, OgniFineRigaChiudeUnaRiga) {
    EXPECT_EQ(righe("12\rAnna\n1\rBruno\r\n\r\n1\rv.e"),
              (std::vector<std::string>{"12", "Anna", "1", "Bruno", "", "1", "v.e"}));
    // No bytes give no line at all, while a lone line ending gives one empty line.
    EXPECT_EQ(righe(""), std::vector<std::string>{});
    EXPECT_EQ(righe("\n"), std::vector<std::string>{""});
}

// Only words count in a line read for names: the blanks before the first are not kept, nor any
// after the first that follows a word, so that any number of them costs nothing.
TEST(LeggiRiga, DeiBianchiSoloIlPrimoDopoUnaParola) {
    EXPECT_EQ(righe("  \t a  \t\v b \xc3 \t c\n" + std::string(1 << 20, ' ') + "\n"),
              (std::vector<std::string>{"a b \xc3 c", ""}));
}

TEST(LeggiRiga, UnaParolaTieneIlSuoPrimoMiB) {
    const std::size_t massimo = nomi::lunghezzaMassimaParola;
    const std::string lunga(massimo + 5, 'a');
    const std::string seconda(600000, 'b');
    // The limit is per word, not per line: the first word loses its five extra letters, yet the
    // second stays whole although the two together go past the limit.
    const std::vector<std::string> lette = righe(lunga + " " + seconda + " c\n");
    ASSERT_EQ(lette.size(), 1u);
    EXPECT_EQ(lette.at(0), std::string(massimo, 'a') + " " + seconda + " c");
}

TEST(LeggiRiga, IControlliSiTolgonoPrimaDelTaglio) {
    std::string byte;
    // 614400 pairs are 1228800 raw bytes, over 1 MiB, but only 614400 letters remain. Counting
    // before the removal would cut the word short.
    for (int i = 0; i < 614400; ++i) {
        byte += "\x01"
                "A";
    }
    const std::vector<std::string> lette = righe(byte);
    ASSERT_EQ(lette.size(), 1u);
    EXPECT_EQ(lette.at(0), std::string(614400, 'A'));
}

TEST(LeggiRiga, UnCarattereCheNonStaNonSiTaglia) {
    // Three bytes short of the limit, a three-byte character still fits and a fourth byte does
    // not; of the rest of the word nothing is taken, not even a smaller character.
    const std::string quasi(nomi::lunghezzaMassimaParola - 3, 'a');
    const std::string cjk = "\xe4\xb8\x96";
    EXPECT_EQ(righe(quasi + cjk + "x").at(0), quasi + cjk);
    // With "xx" two bytes are used and one is left: the three-byte character does not fit, and
    // "y", which would, is dropped too. The limit starts afresh at "z".
    EXPECT_EQ(righe(quasi + "xx" + cjk + "y z").at(0), quasi + "xx z");
}

TEST(Parole, UnaAllaVoltaDalleRigheIntere) {
    const std::vector<std::string> date = {"  Anna Bea\t", "", "Carla", "\n"};
    std::size_t prossima = 0;
    // Counts the lines handed out, so that the test can see when the reader asks for another.
    const auto prossimaRiga = [&](std::string& riga) {
        if (prossima == date.size()) {
            return false;
        }
        riga = date.at(prossima++);
        return true;
    };
    nomi::Parole parole;
    EXPECT_EQ(parole.prossima(prossimaRiga), "Anna");
    EXPECT_EQ(prossima, 1u); // the rest of the line waits for the next word
    EXPECT_EQ(parole.prossima(prossimaRiga), "Bea");
    EXPECT_EQ(parole.prossima(prossimaRiga), "Carla");
    // The blank last line is passed over and the supply then runs out: an empty word means the
    // end, and asking again gives the same.
    EXPECT_EQ(parole.prossima(prossimaRiga), "");
    EXPECT_EQ(parole.prossima(prossimaRiga), "");
}

} // namespace
