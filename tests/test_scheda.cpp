/*
 * Exercises Scheda as a card of three rows of five numbers: how it is generated, how its counters
 * move when a number is offered, how it copies, prints and sorts a row. The card tests share a
 * fixture that seeds the common generator first, so each card they build is reproducible. Helpers
 * read the card back through its getters, and the tests compare what numero returns with the
 * counters afterwards. Row sorting is checked apart, from a table of rows and expected pass
 * counts.
 */
#include "CatturaOutput.h"
#include "Scheda.h"
#include "casuale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<int> numeriDi(const Scheda& scheda) {
    std::vector<int> numeri;
    for (int riga = 0; riga < 3; ++riga) {
        const std::vector<int>& valori = scheda.getRiga(riga);
        numeri.insert(numeri.end(), valori.begin(), valori.end());
    }
    return numeri;
}

// A failed ASSERT leaves only this helper, not the test that called it, so the caller's next
// checks still run.
void verificaBenFormata(const Scheda& scheda) {
    const std::vector<int> numeri = numeriDi(scheda);
    ASSERT_EQ(numeri.size(), 15u);
    EXPECT_EQ(std::set<int>(numeri.begin(), numeri.end()).size(), 15u);
    for (const int numero : numeri) {
        EXPECT_GE(numero, 1);
        EXPECT_LE(numero, 90);
    }
    for (int riga = 0; riga < 3; ++riga) {
        const std::vector<int>& valori = scheda.getRiga(riga);
        ASSERT_EQ(valori.size(), 5u);
        // The predicate is a >= b, so equal neighbours fail as well as descending ones: the order
        // must be strict.
        EXPECT_TRUE(std::adjacent_find(valori.begin(), valori.end(),
                                       [](int a, int b) { return a >= b; }) == valori.end());
    }
}

void verificaContatori(const Scheda& scheda, int riga1, int riga2, int riga3) {
    EXPECT_EQ(scheda.getSegnatiRiga(0), riga1);
    EXPECT_EQ(scheda.getSegnatiRiga(1), riga2);
    EXPECT_EQ(scheda.getSegnatiRiga(2), riga3);
    EXPECT_EQ(scheda.getSegnatiTotale(), riga1 + riga2 + riga3);
}

int numeroAssente(const Scheda& scheda) {
    const std::vector<int> numeri = numeriDi(scheda);
    // Needs no upper bound: a card holds 15 numbers, so one of 1 to 16 is missing. A card of
    // exactly 1 to 15 gives 16.
    for (int numero = 1;; ++numero) {
        if (std::find(numeri.begin(), numeri.end(), numero) == numeri.end()) {
            return numero;
        }
    }
}

class SchedaGenerata : public testing::Test {
protected:
    void SetUp() override { inizializzaCasuale(77); }
};

TEST_F(SchedaGenerata, QuindiciNumeriDistintiInRigheCrescenti) {
    for (int prova = 0; prova < 500; ++prova) {
        const Scheda scheda;
        verificaBenFormata(scheda);
        verificaContatori(scheda, 0, 0, 0);
    }
}

TEST_F(SchedaGenerata, PrendeQuindiciValoriDalGeneratore) {
    const Scheda scheda;
    std::mt19937 riferimento(77);
    // Same seed as SetUp, with 15 values skipped: the next draws agree only if building one card
    // took exactly 15 from the shared generator.
    riferimento.discard(15);
    EXPECT_EQ(prossimoCasuale(), riferimento());
}

TEST_F(SchedaGenerata, RigeneraDaNumeriNuoviEAzzeraIContatori) {
    Scheda scheda;
    const std::vector<int> prima = numeriDi(scheda);
    // Marks rows 0 and 2 first, so that the zero counters after rigenera prove a reset.
    scheda.numero(scheda.getRiga(0).at(0));
    scheda.numero(scheda.getRiga(2).at(3));
    scheda.rigenera();
    verificaBenFormata(scheda);
    verificaContatori(scheda, 0, 0, 0);
    EXPECT_NE(numeriDi(scheda), prima);
}

TEST_F(SchedaGenerata, NumeroAssenteDaZeroSenzaSegnare) {
    Scheda scheda;
    scheda.numero(scheda.getRiga(1).at(2));
    EXPECT_EQ(scheda.numero(numeroAssente(scheda)), 0);
    verificaContatori(scheda, 0, 1, 0);
}

TEST_F(SchedaGenerata, OgniRigaContaDaUnoACinque) {
    for (int riga = 0; riga < 3; ++riga) {
        // A new card for each row keeps the total at 5, equal to the row's own count.
        Scheda scheda;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(scheda.numero(scheda.getRiga(riga).at(static_cast<std::size_t>(i))), i + 1);
        }
        EXPECT_EQ(scheda.getSegnatiRiga(riga), 5);
        EXPECT_EQ(scheda.getSegnatiTotale(), 5);
    }
}

TEST_F(SchedaGenerata, IlQuindicesimoSegnoDaSei) {
    // A generator of its own, so shuffling takes nothing from the one the cards draw from.
    std::mt19937 mescola(5);
    for (int prova = 0; prova < 20; ++prova) {
        Scheda scheda;
        std::vector<int> ordine = numeriDi(scheda);
        std::shuffle(ordine.begin(), ordine.end(), mescola);
        int perRiga[3] = {0, 0, 0};
        for (std::size_t i = 0; i < ordine.size(); ++i) {
            const int numero = ordine.at(i);
            int riga = 0;
            // Stops because numero was taken from this card; a number in no row would push riga
            // past 2.
            while (std::find(scheda.getRiga(riga).begin(), scheda.getRiga(riga).end(), numero) ==
                   scheda.getRiga(riga).end()) {
                ++riga;
            }
            // The fifteenth mark is expected to return 6 in place of its row's count, which would
            // be 5.
            const int atteso = i + 1 == ordine.size() ? 6 : ++perRiga[riga];
            EXPECT_EQ(scheda.numero(numero), atteso);
        }
        verificaContatori(scheda, 5, 5, 5);
    }
}

TEST_F(SchedaGenerata, LoStessoNumeroOffertoDueVolteContaDueVolte) {
    Scheda scheda;
    const int numero = scheda.getRiga(2).at(4);
    EXPECT_EQ(scheda.numero(numero), 1);
    // Marks are counted, not remembered by number: the same number offered again raises the row to
    // 2.
    EXPECT_EQ(scheda.numero(numero), 2);
    verificaContatori(scheda, 0, 0, 2);
}

TEST_F(SchedaGenerata, LaCopiaEIndipendente) {
    Scheda originale;
    originale.numero(originale.getRiga(0).at(1));
    Scheda copia = originale;
    verificaContatori(copia, 1, 0, 0);
    EXPECT_EQ(numeriDi(copia), numeriDi(originale));
    copia.numero(copia.getRiga(1).at(0));
    verificaContatori(originale, 1, 0, 0);
    verificaContatori(copia, 1, 1, 0);

    Scheda assegnata;
    assegnata = copia;
    assegnata.numero(assegnata.getRiga(2).at(0));
    verificaContatori(copia, 1, 1, 0);
    verificaContatori(assegnata, 1, 1, 1);
}

TEST_F(SchedaGenerata, VisualizzaLaSchedaConIlSuoNumero) {
    const Scheda scheda;
    std::string atteso = "\n\n\tscheda n. 123\n";
    for (int riga = 0; riga < 3; ++riga) {
        // The newline comes before each row, so the expected text ends at the last number without
        // one.
        atteso += "\n";
        for (const int numero : scheda.getRiga(riga)) {
            atteso += "\t" + std::to_string(numero);
        }
    }
    CatturaOutput cattura;
    scheda.visualizza(123);
    EXPECT_EQ(cattura.prendi(), atteso);
}

struct CasoOrdinamento {
    std::vector<int> riga;
    int passate;

    friend void PrintTo(const CasoOrdinamento& caso, std::ostream* os) {
        *os << testing::PrintToString(caso.riga);
    }
};

class OrdinaRiga : public testing::TestWithParam<CasoOrdinamento> {};

TEST_P(OrdinaRiga, OrdinaEFermaAllaPrimaPassataSenzaScambi) {
    std::vector<int> riga = GetParam().riga;
    std::vector<int> attesa = riga;
    std::sort(attesa.begin(), attesa.end());
    // Sorts in place and returns the passes made, hence the expected copy is sorted beforehand.
    EXPECT_EQ(Scheda::ordinaRiga(riga), GetParam().passate);
    EXPECT_EQ(riga, attesa);
}

// With {5, 1, 2, 3, 4} one pass carries the 5 to the end and a second finds no swap: 2. With {2,
// 3, 4, 5, 1} the 1 moves back one place a pass, so 4 passes sort it and no confirming pass
// follows. Rows of one or no element take 0.
INSTANTIATE_TEST_SUITE_P(
    Tabella, OrdinaRiga,
    testing::Values(CasoOrdinamento{{1, 2, 3, 4, 5}, 1}, CasoOrdinamento{{5, 4, 3, 2, 1}, 4},
                    CasoOrdinamento{{2, 1, 3, 4, 5}, 2}, CasoOrdinamento{{2, 3, 4, 5, 1}, 4},
                    CasoOrdinamento{{5, 1, 2, 3, 4}, 2}, CasoOrdinamento{{3, 3, 1}, 2},
                    CasoOrdinamento{{7}, 0}, CasoOrdinamento{{}, 0}));

} // namespace
