/*
 * Checks a drum of numbers: which number each draw gives, how the board and the list of draws are
 * printed, and what a reset clears. Most tests draw with estraiConValore, where the value modulo
 * the count of numbers left picks a position, from 0, among the undrawn numbers in ascending
 * order. Expected results can therefore be worked out by hand without the shared generator. The
 * printed text is captured and compared character by character.
 */
#include "Bussolotto.h"
#include "CatturaOutput.h"
#include "casuale.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

std::string tabelloneDi(const Bussolotto& bussolotto) {
    CatturaOutput cattura;
    bussolotto.visualizzaTabellone();
    return cattura.prendi();
}

std::string estrattiDi(const Bussolotto& bussolotto) {
    CatturaOutput cattura;
    bussolotto.visualizzaEstratti();
    return cattura.prendi();
}

// A full row is ten columns five wide with two extra blanks after the fifth, so 52 characters and
// a newline.
std::string righeDiX(int righe) {
    std::string testo;
    for (int i = 0; i < righe; ++i) {
        testo += "    X    X    X    X    X      X    X    X    X    X\n";
    }
    return testo;
}

TEST(Bussolotto, NovantaEstrazioniDannoOgniNumeroUnaVoltaPoiMenoUno) {
    inizializzaCasuale(2024);
    Bussolotto bussolotto(90);
    std::set<int> visti;
    for (int i = 0; i < 90; ++i) {
        const int numero = bussolotto.estrai();
        EXPECT_GE(numero, 1);
        EXPECT_LE(numero, 90);
        visti.insert(numero);
    }
    // Ninety different values, all within 1 to 90, leave no number missing or repeated.
    EXPECT_EQ(visti.size(), 90u);
    EXPECT_EQ(bussolotto.estrai(), -1);
    EXPECT_EQ(bussolotto.estrai(), -1);
    EXPECT_EQ(bussolotto.numeriEstratti(), 90);

    // Exactly one generator value per successful draw and none after.
    std::mt19937 riferimento(2024);
    // The reference skips 90 values, so its next one matches the shared generator only if the two
    // draws from the empty drum consumed nothing.
    riferimento.discard(90);
    EXPECT_EQ(prossimoCasuale(), riferimento());
}

// With one number left any generator value picks it, so no seed is needed. An empty drum still
// prints its board's heading.
TEST(Bussolotto, DimensioniUnoEZero) {
    Bussolotto uno(1);
    EXPECT_EQ(uno.estrai(), 1);
    EXPECT_EQ(uno.estrai(), -1);

    Bussolotto vuoto(0);
    EXPECT_EQ(vuoto.estrai(), -1);
    EXPECT_EQ(vuoto.numeriEstratti(), 0);
    EXPECT_EQ(tabelloneDi(vuoto), "\n\t\tTabellone da 0 numeri\n\n");
}

struct CasoValore {
    const char* nome;
    std::vector<std::uint32_t> preparazione; // values drawn first, on a fresh drum of 90
    std::uint32_t valore;
    int atteso;

    // GoogleTest finds this by argument lookup and prints the case's name in place of its raw
    // bytes.
    friend void PrintTo(const CasoValore& caso, std::ostream* os) { *os << caso.nome; }
};

class ValoreDelGeneratore : public testing::TestWithParam<CasoValore> {};

TEST_P(ValoreDelGeneratore, ScegliIlNumeroNonEstrattoDiQuellaPosizione) {
    Bussolotto bussolotto(90);
    // Each preparatory draw removes a number, which changes both the modulus and the positions for
    // the value under test.
    for (const std::uint32_t valore : GetParam().preparazione) {
        bussolotto.estraiConValore(valore);
    }
    EXPECT_EQ(bussolotto.estraiConValore(GetParam().valore), GetParam().atteso);
}

// Position 0 is the lowest number left, so 89 zeros draw 1 to 89 in order.
std::vector<std::uint32_t> tuttiMenoIlNovanta() {
    return std::vector<std::uint32_t>(89, 0);
}

// 32767 modulo 90 is 7, the eighth number, and 4294967295 modulo 90 is 75, hence 76. After {88,
// 88} has drawn 89 and 90, 88 numbers remain, so a third 88 wraps to position 0 and gives 1. With
// one number left every value reduces to 0.
const CasoValore casiValore[] = {
    {"massimoDiRandDaOtto", {}, 32767, 8},
    {"ottantanoveDaNovanta", {}, 89, 90},
    {"zeroDaUno", {}, 0, 1},
    {"novantaRicominciaDaUno", {}, 90, 1},
    {"valoreGrandeRidottoModuloNovanta", {}, 4294967295u, 76},
    {"saltaGliEstratti", {0, 0}, 0, 3},
    {"dopoOttantanoveENovantaDaUno", {88, 88}, 88, 1},
    {"ultimoRimastoConZero", tuttiMenoIlNovanta(), 0, 90},
    {"ultimoRimastoConQualsiasi", tuttiMenoIlNovanta(), 123456789, 90},
    {"ultimoRimastoConMassimo", tuttiMenoIlNovanta(), 4294967295u, 90},
};

INSTANTIATE_TEST_SUITE_P(Tabella, ValoreDelGeneratore, testing::ValuesIn(casiValore),
                         [](const testing::TestParamInfo<CasoValore>& info) {
                             // These become test names, so `nome` must be unique in the table and
                             // made of letters and digits.
                             return info.param.nome;
                         });

TEST(Bussolotto, EstraiConValoreSuBussolottoVuotoDaMenoUno) {
    Bussolotto bussolotto(1);
    EXPECT_EQ(bussolotto.estraiConValore(7), 1);
    // The failed draw must leave the count at 1.
    EXPECT_EQ(bussolotto.estraiConValore(7), -1);
    EXPECT_EQ(bussolotto.numeriEstratti(), 1);
}

TEST(Tabellone, NuovoTuttoX) {
    EXPECT_EQ(tabelloneDi(Bussolotto(90)), "\n\t\tTabellone da 90 numeri\n\n" + righeDiX(9));
}

TEST(Tabellone, PienoConNumeriAllineati) {
    Bussolotto bussolotto(90);
    for (int i = 0; i < 90; ++i) {
        bussolotto.estraiConValore(0);
    }
    const std::string tabellone = tabelloneDi(bussolotto);
    const std::string intestazione = "\n\t\tTabellone da 90 numeri\n\n";
    const std::string primaRiga = "    1    2    3    4    5      6    7    8    9   10\n";
    EXPECT_EQ(tabellone.substr(0, intestazione.size() + primaRiga.size()),
              intestazione + primaRiga);
    // The last 53 characters are one complete row, newline included.
    EXPECT_EQ(tabellone.substr(tabellone.size() - 53),
              "   81   82   83   84   85     86   87   88   89   90\n");
}

TEST(Tabellone, EsempioConQuattroEstratti) {
    Bussolotto bussolotto(90);
    // Once 3 is out, position 5 falls on 7 rather than 6; with 7 gone too, position 7 is 10, and
    // then position 8 is 12.
    for (const std::uint32_t valore : {2u, 5u, 7u, 8u}) { // 3, 7, 10 and 12
        bussolotto.estraiConValore(valore);
    }
    EXPECT_EQ(tabelloneDi(bussolotto), "\n\t\tTabellone da 90 numeri\n\n"
                                       "    X    X    3    X    X      X    7    X    X   10\n"
                                       "    X   12    X    X    X      X    X    X    X    X\n" +
                                           righeDiX(7));
}

// An unfinished last row gets no newline. With 95 numbers it stops right after the fifth column,
// and the two blanks of the gap are still written.
TEST(Tabellone, UltimaRigaIncompleta) {
    Bussolotto tredici(13);
    tredici.estraiConValore(0);  // 1
    tredici.estraiConValore(11); // 13
    EXPECT_EQ(tabelloneDi(tredici), "\n\t\tTabellone da 13 numeri\n\n"
                                    "    1    X    X    X    X      X    X    X    X    X\n"
                                    "    X    X   13");

    EXPECT_EQ(tabelloneDi(Bussolotto(95)),
              "\n\t\tTabellone da 95 numeri\n\n" + righeDiX(9) + "    X    X    X    X    X  ");
}

// The list also has ten numbers to a row, but without the middle gap, and a blank line follows
// each full row.
TEST(NumeriEstratti, ElencoInOrdineDiEstrazione) {
    Bussolotto bussolotto(90);
    EXPECT_EQ(estrattiDi(bussolotto), "\n\t\tNumeri estratti\n\n");
    bussolotto.estraiConValore(11); // 12
    bussolotto.estraiConValore(0);  // 1
    for (int i = 0; i < 18; ++i) {
        bussolotto.estraiConValore(0); // 2 to 11, then 13 to 20
    }
    EXPECT_EQ(estrattiDi(bussolotto), "\n\t\tNumeri estratti\n\n"
                                      "   12    1    2    3    4    5    6    7    8    9\n\n"
                                      "   10   11   13   14   15   16   17   18   19   20\n\n");
    bussolotto.estraiConValore(0);
    const std::string intestazione = "\n\t\tNumeri estratti\n\n";
    // Fifty characters of numbers and two newlines; skipping two such rows leaves just the
    // twenty-first draw.
    const std::size_t rigaConVuota = 50 + 2;
    EXPECT_EQ(estrattiDi(bussolotto).substr(intestazione.size() + 2 * rigaConVuota), "   21");
}

TEST(Bussolotto, ControllaNumeroERimessa) {
    Bussolotto bussolotto(90);
    bussolotto.estraiConValore(41); // 42
    EXPECT_EQ(bussolotto.controllaNumero(42), 1);
    EXPECT_EQ(bussolotto.controllaNumero(41), 0);
    // A number outside the drum throws rather than counting as not drawn.
    EXPECT_THROW(bussolotto.controllaNumero(91), std::out_of_range);

    // Without an argument the drum keeps its size of 90; the later call with 10 changes it.
    bussolotto.resetta();
    EXPECT_EQ(bussolotto.numeriEstratti(), 0);
    EXPECT_EQ(bussolotto.controllaNumero(42), 0);
    EXPECT_EQ(estrattiDi(bussolotto), "\n\t\tNumeri estratti\n\n");
    EXPECT_EQ(tabelloneDi(bussolotto), "\n\t\tTabellone da 90 numeri\n\n" + righeDiX(9));

    bussolotto.estraiConValore(0);
    bussolotto.resetta(10);
    EXPECT_EQ(bussolotto.numeriEstratti(), 0);
    EXPECT_EQ(tabelloneDi(bussolotto), "\n\t\tTabellone da 10 numeri\n\n" + righeDiX(1));
    // Ten successful draws and then -1 show that the new size governs drawing as well as the
    // board.
    for (int i = 0; i < 10; ++i) {
        EXPECT_NE(bussolotto.estrai(), -1);
    }
    EXPECT_EQ(bussolotto.estrai(), -1);
}

} // namespace
