/*
 * Checks how a player marks a called number on the cards held, what score comes back and which
 * lines are printed. The cards are random, so the tests seed the shared generator and then read
 * the rows to pick numbers with the property they need. The two-card cases go further and try seed
 * after seed until a deal fits, then bring both cards to a chosen state before the call under
 * test. Printed text is collected by CatturaOutput, and prendi is also called between steps to
 * drop the lines of the preparation.
 */
#include "CatturaOutput.h"
#include "Giocatore.h"
#include "casuale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Searches the rows one by one, so the numbers need no order; -1 means the card lacks the number,
// and callers test for a negative result.
int rigaDi(const Scheda& scheda, int numero) {
    for (int riga = 0; riga < 3; ++riga) {
        const std::vector<int>& valori = scheda.getRiga(riga);
        if (std::find(valori.begin(), valori.end(), numero) != valori.end()) {
            return riga;
        }
    }
    return -1;
}

// The text opens with a newline and ends without one, so the expected lines of several cards can
// simply be joined. Cards count from 1 here, though getSchede is indexed from 0.
std::string rigaColpita(const std::string& nome, int numero, int scheda) {
    return "\n\t" + nome + " ha il numero " + std::to_string(numero) + " nella scheda n. " +
           std::to_string(scheda);
}

// The other numbers of the row of `mia` that holds `numero`, leaving out those `altra` holds.
std::vector<int> soloSullaRiga(const Scheda& mia, const Scheda& altra, int numero) {
    // `numero` must be on `mia`: otherwise rigaDi gives -1 and that goes to getRiga as a row.
    // cercaScenario checks both cards before calling.
    std::vector<int> numeri;
    for (const int altro : mia.getRiga(rigaDi(mia, numero))) {
        if (altro != numero && rigaDi(altra, altro) < 0) {
            numeri.push_back(altro);
        }
    }
    return numeri;
}

// A two-card player and a number on both cards, with the marks that first bring the row of
// card 1 holding it to `prima1` and that of card 2 to `prima2`, each touching one card only.
struct Scenario {
    Giocatore giocatore;
    // Still unmarked after `preparazione`, so the call under test is the first to mark it on
    // either card.
    int comune;
    std::vector<int> preparazione;
};

// Tries seeds in order and takes the first deal that fits, so the result is the same at each run.
// With prima1 = 0 and prima2 = 2 it needs a shared number whose row on card 2 has at least two
// others missing from card 1. An empty result means that no seed below 1000 gave such a deal.
std::optional<Scenario> cercaScenario(int prima1, int prima2) {
    for (std::uint32_t seme = 1; seme < 1000; ++seme) {
        inizializzaCasuale(seme);
        Giocatore giocatore("Anna", 2);
        const Scheda& uno = giocatore.getSchede().at(0);
        const Scheda& due = giocatore.getSchede().at(1);
        for (int numero = 1; numero <= 90; ++numero) {
            if (rigaDi(uno, numero) < 0 || rigaDi(due, numero) < 0) {
                continue;
            }
            const std::vector<int> perUno = soloSullaRiga(uno, due, numero);
            const std::vector<int> perDue = soloSullaRiga(due, uno, numero);
            if (static_cast<int>(perUno.size()) < prima1 ||
                static_cast<int>(perDue.size()) < prima2) {
                continue;
            }
            // The size check above keeps these ranges inside the vectors. The two lists share no
            // number, since each holds only numbers missing from the other card.
            std::vector<int> preparazione(perUno.begin(), perUno.begin() + prima1);
            preparazione.insert(preparazione.end(), perDue.begin(), perDue.begin() + prima2);
            // The player is copied into the result before any mark is made, so both cards start
            // from zero; `uno` and `due` refer to the local one and end with it.
            return Scenario{giocatore, numero, preparazione};
        }
    }
    return std::nullopt;
}

struct CasoPunteggi {
    const char* nome;
    int prima1;
    int prima2;
    int punteggio;
    std::vector<int> schedeAnnunciate;

    friend void PrintTo(const CasoPunteggi& caso, std::ostream* os) { *os << caso.nome; }
};

class PunteggiSuDueSchede : public testing::TestWithParam<CasoPunteggi> {};

TEST_P(PunteggiSuDueSchede, RigheSoloPerLaPrimaEPerIPunteggiPiuAlti) {
    const CasoPunteggi& caso = GetParam();
    std::optional<Scenario> scenario = cercaScenario(caso.prima1, caso.prima2);
    ASSERT_TRUE(scenario.has_value());
    Giocatore& giocatore = scenario->giocatore;
    CatturaOutput cattura;
    for (const int numero : scenario->preparazione) {
        giocatore.controllaNumero(numero);
    }
    // Drops the lines printed by the preparation, so that the next prendi returns the text of the
    // shared number alone.
    cattura.prendi();

    EXPECT_EQ(giocatore.controllaNumero(scenario->comune), caso.punteggio);
    std::string atteso;
    for (const int scheda : caso.schedeAnnunciate) {
        atteso += rigaColpita("Anna", scenario->comune, scheda);
    }
    EXPECT_EQ(cattura.prendi(), atteso);
    // Both cards must take the mark, even one that gets no line: in "uguali" card 2 is not
    // announced, yet its total goes from 1 to 2.
    EXPECT_EQ(giocatore.getSchede().at(0).getSegnatiTotale(), caso.prima1 + 1);
    EXPECT_EQ(giocatore.getSchede().at(1).getSegnatiTotale(), caso.prima2 + 1);
}

// The score is the highest count reached by a row holding the number. In "crescenti" card 1
// reaches 1 and card 2 reaches 0 + 2 + 1 = 3, so both are announced and 3 is returned; in "uguali"
// both reach 2, and the second, being no higher, stays silent.
INSTANTIATE_TEST_SUITE_P(Tabella, PunteggiSuDueSchede,
                         testing::Values(CasoPunteggi{"uguali", 1, 1, 2, {1}},
                                         CasoPunteggi{"crescenti", 0, 2, 3, {1, 2}},
                                         CasoPunteggi{"decrescenti", 2, 0, 3, {1}},
                                         CasoPunteggi{"unoSoloPerEntrambe", 0, 0, 1, {1}}),
                         [](const testing::TestParamInfo<CasoPunteggi>& info) {
                             return info.param.nome;
                         });

class GiocatoreGenerato : public testing::Test {
protected:
    void SetUp() override { inizializzaCasuale(99); }
};

TEST_F(GiocatoreGenerato, NumeroAssenteNonScriveNulla) {
    Giocatore giocatore("Bruno", 3);
    int assente = 1;
    // The search ends within 1 to 90, because three cards of fifteen numbers cover at most 45 of
    // them.
    while (std::any_of(giocatore.getSchede().begin(), giocatore.getSchede().end(),
                       [&](const Scheda& scheda) { return rigaDi(scheda, assente) >= 0; })) {
        ++assente;
    }
    CatturaOutput cattura;
    EXPECT_EQ(giocatore.controllaNumero(assente), 0);
    EXPECT_EQ(cattura.prendi(), "");
    for (const Scheda& scheda : giocatore.getSchede()) {
        EXPECT_EQ(scheda.getSegnatiTotale(), 0);
    }
}

TEST_F(GiocatoreGenerato, LaSchedaCompletaDaSei) {
    Giocatore giocatore("Carla", 1);
    std::vector<int> numeri;
    for (int riga = 0; riga < 3; ++riga) {
        const std::vector<int>& valori = giocatore.getSchede().at(0).getRiga(riga);
        numeri.insert(numeri.end(), valori.begin(), valori.end());
    }
    // A separate generator sets the calling order and leaves the shared one alone. The checks hold
    // for every order, since only the last number completes the card.
    std::shuffle(numeri.begin(), numeri.end(), std::mt19937(1));
    CatturaOutput cattura;
    for (std::size_t i = 0; i + 1 < numeri.size(); ++i) {
        // Full rows occur on the way, and even they must score below 6, which is kept for the
        // whole card.
        EXPECT_LT(giocatore.controllaNumero(numeri.at(i)), 6);
    }
    cattura.prendi();
    EXPECT_EQ(giocatore.controllaNumero(numeri.back()), 6);
    EXPECT_EQ(cattura.prendi(), rigaColpita("Carla", numeri.back(), 1));
}

TEST_F(GiocatoreGenerato, OgniSchedaDaUnaRigenerazioneDellaSchedaDiLavoro) {
    Giocatore giocatore("Dario", 2);

    // Building the player used up draws, so the same seed is set again to replay them. The match
    // holds only if the player builds one working card and regenerates it once before each card
    // dealt; one draw more or less would shift what follows.
    inizializzaCasuale(99);
    Scheda attesa;
    std::vector<std::vector<int>> righeAttese;
    for (int scheda = 0; scheda < 2; ++scheda) {
        attesa.rigenera();
        for (int riga = 0; riga < 3; ++riga) {
            righeAttese.push_back(attesa.getRiga(riga));
        }
    }
    std::vector<std::vector<int>> righe;
    for (const Scheda& scheda : giocatore.getSchede()) {
        for (int riga = 0; riga < 3; ++riga) {
            righe.push_back(scheda.getRiga(riga));
        }
    }
    EXPECT_EQ(righe, righeAttese);
}

// A copy has the same name and numbers, and marks on either never reach the other.
TEST_F(GiocatoreGenerato, LaCopiaEIndipendente) {
    Giocatore originale("Elena", 2);
    Giocatore copia = originale;
    EXPECT_EQ(copia.getNome(), "Elena");
    for (std::size_t s = 0; s < 2; ++s) {
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(copia.getSchede().at(s).getRiga(r), originale.getSchede().at(s).getRiga(r));
        }
    }
    CatturaOutput cattura;
    copia.controllaNumero(copia.getSchede().at(0).getRiga(0).at(0));
    EXPECT_EQ(copia.getSchede().at(0).getSegnatiTotale(), 1);
    EXPECT_EQ(originale.getSchede().at(0).getSegnatiTotale(), 0);

    // The number marked on the copy's first card may also be on its second, so the count is read
    // here instead of being taken as zero.
    const int segnatiPrima = copia.getSchede().at(1).getSegnatiTotale();
    originale.controllaNumero(originale.getSchede().at(1).getRiga(2).at(4));
    EXPECT_GE(originale.getSchede().at(1).getSegnatiTotale(), 1);
    EXPECT_EQ(copia.getSchede().at(1).getSegnatiTotale(), segnatiPrima);
}

TEST_F(GiocatoreGenerato, VisualizzaSchedeNumerateDaUno) {
    const Giocatore giocatore("Franco", 3);
    CatturaOutput cattura;
    for (std::size_t i = 0; i < giocatore.getSchede().size(); ++i) {
        giocatore.getSchede().at(i).visualizza(static_cast<int>(i) + 1);
    }
    const std::string attese = cattura.prendi();
    giocatore.visualizzaSchede();
    EXPECT_EQ(cattura.prendi(), attese);
    // Comparing two captures would also pass if both were empty; this makes sure that the third
    // card was printed under number 3.
    EXPECT_NE(attese.find("\tscheda n. 3\n"), std::string::npos);
}

TEST(Giocatore, SenzaSchede) {
    // A negative count must behave as zero does: no cards, score 0 and nothing printed.
    for (const int schede : {0, -5}) {
        Giocatore giocatore("Gino", schede);
        CatturaOutput cattura;
        EXPECT_EQ(giocatore.controllaNumero(42), 0);
        giocatore.visualizzaSchede();
        EXPECT_EQ(cattura.prendi(), "");
        EXPECT_TRUE(giocatore.getSchede().empty());
    }
}

} // namespace
