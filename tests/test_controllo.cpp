/*
 * Checks that marking a drawn number on the players' cards in several parts, possibly on several
 * threads, gives the same result as one pass in roster order. Two copies of a roster play the same
 * game, one through passaggioUnico and one through ControlloGiocatori, and each draw's hit lines,
 * winners and score are compared through Esito. The marks left on the cards are compared at the
 * end. Other tests cover how a roster is divided into parts and threads, and which signals the
 * helper threads hold back.
 */
#include "CatturaOutput.h"
#include "Vincite.h"
#include "casuale.h"
#include "controllo.h"
#include "terminale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <numeric>
#include <pthread.h>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Players of 0 to 8 cards and names of 1 to 5 letters, so that parts holding about as many
// cards hold different numbers of players.
Elenco elencoVario(int giocatori) {
    // A fixed seed gives the same roster on every run.
    inizializzaCasuale(7);
    Elenco elenco;
    for (int i = 0; i < giocatori; ++i) {
        const std::string lettere(static_cast<std::size_t>(1 + i % 5), static_cast<char>('a' + i));
        // 5 and 9 share no factor, so any nine players in a row have each count from 0 to 8 once:
        // 0, 5, 1, 6, 2, 7, 3, 8, 4.
        elenco.emplace_back(lettere + std::to_string(i), (i * 5) % 9);
    }
    return elenco;
}

// What one draw produced. passaggioUnico leaves righeDeiTitolari empty, since its own hit lines
// are the reference for that field.
struct Esito {
    std::string righe;
    std::vector<std::string> nomi;
    int punteggio = 0;
    std::string righeDeiTitolari; // the hit lines as the holders the pass names would write them
};

// One draw as a single pass from the first player to the last gives it.
Esito passaggioUnico(Elenco& giocatori, int estratto, int ultimaVincita) {
    CatturaOutput cattura;
    Esito esito;
    for (Giocatore& giocatore : giocatori) {
        // This call also marks the cards and writes the hit lines, so it must run for every
        // player, whether or not someone has already won.
        const int punteggio = giocatore.controllaNumero(estratto);
        // Every player is measured against the same earlier win, so several can win on one draw,
        // and the last of them sets the score. With ultimaVincita 2 and scores 3, 1, 4, 3 there
        // are three names and a score of 3.
        if (ultimaVincita < punteggio && punteggio > 1) {
            esito.nomi.push_back(giocatore.getNome());
            esito.punteggio = punteggio;
        }
    }
    esito.righe = cattura.prendi();
    return esito;
}

Esito passaggioInParti(ControlloGiocatori& controllo, const Elenco& giocatori, int estratto,
                       int ultimaVincita) {
    CatturaOutput cattura;
    Vincitori vincitori = controllo.controlla(estratto, ultimaVincita);
    std::string righeDeiTitolari;
    // Read after controlla, because the holders are those of the draw just checked.
    for (const Titolare& titolare : controllo.titolari()) {
        righeDeiTitolari += "\n\t" + giocatori.at(titolare.giocatore).getNome() + " ha il numero " +
                            std::to_string(estratto) + " nella scheda n. " +
                            std::to_string(titolare.scheda);
    }
    return Esito{cattura.prendi(), vincitori.nomi, vincitori.punteggio, righeDeiTitolari};
}

// Flattens the marks into four counters a card, three rows and the total, in roster order, so that
// two rosters can be compared with one equality.
std::vector<int> segnati(const Elenco& giocatori) {
    std::vector<int> contatori;
    for (const Giocatore& giocatore : giocatori) {
        for (const Scheda& scheda : giocatore.getSchede()) {
            for (int riga = 0; riga < 3; ++riga) {
                contatori.push_back(scheda.getSegnatiRiga(riga));
            }
            contatori.push_back(scheda.getSegnatiTotale());
        }
    }
    return contatori;
}

struct CasoDivisione {
    std::size_t thread;
    std::size_t parti;

    friend void PrintTo(const CasoDivisione& caso, std::ostream* os) {
        *os << caso.thread << " thread, " << caso.parti << " parti";
    }
};

class ControlloInParti : public testing::TestWithParam<CasoDivisione> {};

TEST_P(ControlloInParti, UnaPartitaComeUnSoloPassaggio) {
    const Elenco roster = elencoVario(40);
    // Both copies come from one roster, so they start with identical cards.
    Elenco attesi = roster;
    Elenco giocatori = roster;
    ControlloGiocatori controllo(giocatori, GetParam().thread, GetParam().parti);
    // The number of parts asked for is an upper limit: 100 parts cannot be filled from 40 players.
    // Threads are in turn limited by the parts there are.
    EXPECT_LE(controllo.numeroParti(), GetParam().parti);
    EXPECT_EQ(controllo.numeroParti() > 1, GetParam().parti > 1);
    EXPECT_EQ(controllo.numeroThread(), std::min(GetParam().thread, controllo.numeroParti()));

    std::vector<int> ordine(90);
    std::iota(ordine.begin(), ordine.end(), 1);
    std::shuffle(ordine.begin(), ordine.end(), std::mt19937(3));
    Vincite vincite;
    int estrazioniConPiuVincitori = 0;
    for (const int estratto : ordine) {
        if (vincite.ultimaVincita() == 6) {
            break;
        }
        // Both passes receive the same ultimaVincita, which is updated after both have run;
        // updating it in between would give them different thresholds.
        const Esito atteso = passaggioUnico(attesi, estratto, vincite.ultimaVincita());
        const Esito esito =
            passaggioInParti(controllo, giocatori, estratto, vincite.ultimaVincita());
        // These assertions stop the test at the first draw that differs, since later draws build
        // on the same marks.
        ASSERT_EQ(esito.righe, atteso.righe) << "numero " << estratto;
        // The holders the pass names are those of its hit lines, in their order.
        ASSERT_EQ(esito.righeDeiTitolari, atteso.righe) << "numero " << estratto;
        ASSERT_EQ(esito.nomi, atteso.nomi) << "numero " << estratto;
        ASSERT_EQ(esito.punteggio, atteso.punteggio) << "numero " << estratto;
        estrazioniConPiuVincitori += atteso.nomi.size() > 1 ? 1 : 0;
        if (!atteso.nomi.empty()) {
            vincite.controllaVincita(atteso.punteggio);
        }
    }
    // Catches a mark lost or made twice even if no line of output showed it.
    EXPECT_EQ(segnati(giocatori), segnati(attesi));
    EXPECT_EQ(vincite.ultimaVincita(), 6);
    // Winners spread over several parts in one draw are what the merge must keep in order.
    EXPECT_GT(estrazioniConPiuVincitori, 0);
}

// The pairs cover a single part, several parts on one thread, more parts than threads, as many
// parts as players, and more parts than players.
INSTANTIATE_TEST_SUITE_P(Parti, ControlloInParti,
                         testing::Values(CasoDivisione{1, 1}, CasoDivisione{1, 5},
                                         CasoDivisione{2, 2}, CasoDivisione{2, 7},
                                         CasoDivisione{3, 40}, CasoDivisione{8, 100}));

struct CasoParti {
    std::vector<int> schede;
    std::size_t richieste;
    std::size_t parti;
};

TEST(ControlloGiocatori, PartiMaiVuote) {
    // A player is not split, so {2, 2} with 5 parts asked gives 2. No players, or 0 parts asked,
    // still gives one part. Players without cards count too: three of them fill 2 parts. A first
    // player with 100 cards must still leave a player for each of the other two parts.
    const CasoParti casi[] = {
        {{1, 1, 1, 1, 1, 1}, 3, 3}, {{2, 2}, 5, 2},    {{}, 2, 1}, {{100, 1, 1}, 3, 3}, {{5}, 4, 1},
        {{0, 0, 0}, 2, 2},          {{3, 3, 3}, 0, 1},
    };
    for (const CasoParti& caso : casi) {
        Elenco giocatori;
        for (const int schede : caso.schede) {
            giocatori.emplace_back("G", schede);
        }
        ControlloGiocatori controllo(giocatori, 2, caso.richieste);
        EXPECT_EQ(controllo.numeroParti(), caso.parti)
            << caso.schede.size() << " giocatori, " << caso.richieste << " parti chieste";
        CatturaOutput cattura;
        // A win takes a score above 1, which a first number cannot reach. The call also runs the
        // pass on the empty roster.
        EXPECT_TRUE(controllo.controlla(1, 0).nomi.empty());
    }
}

TEST(ControlloGiocatori, UnThreadSoloPerUnElencoComune) {
    inizializzaCasuale(5);
    // Exactly one thread's worth of cards: adding a single card still gives one thread, while two
    // such players give two.
    const Giocatore grande("Anna", static_cast<int>(ControlloGiocatori::schedePerThread));
    Elenco comune{Giocatore("Bruno", 6), Giocatore("Carla", 6)};
    const ControlloGiocatori perComune(comune);
    EXPECT_EQ(perComune.numeroThread(), 1U);
    EXPECT_EQ(perComune.numeroParti(), 1U);
    Elenco sottoDueThread{grande, Giocatore("Dario", 1)};
    const ControlloGiocatori perSottoDueThread(sottoDueThread);
    EXPECT_EQ(perSottoDueThread.numeroThread(), 1U);
    EXPECT_EQ(perSottoDueThread.numeroParti(), 1U);
    // hardware_concurrency may also return 0 when the count is unknown. The skip comes after the
    // single-thread checks so that they run on any machine.
    if (std::thread::hardware_concurrency() < 2) {
        GTEST_SKIP() << "one core: every roster stays on one thread";
    }
    Elenco perDueThread{grande, grande};
    const ControlloGiocatori perDue(perDueThread);
    EXPECT_EQ(perDue.numeroThread(), 2U);
    EXPECT_EQ(perDue.numeroParti(), 2U); // a part can only split the roster between players
}

} // namespace

namespace {

// The pass's threads are started with the handled signals held back, which they keep for good:
// a stop, a resume or a resize always reaches the game's own thread, whose mask comes back whole.
TEST(SegnaliTrattenuti, SoloIlThreadDelGiocoLiRiceve) {
    sigset_t nelThread;
    sigemptyset(&nelThread);
    {
        // The inner block ends the object's life before the test's own mask is read again.
        const terminale::SegnaliTrattenuti trattenuti;
        // A new thread inherits its creator's mask, and pthread_sigmask with a null set just reads
        // it. The join makes nelThread ready to read here.
        std::thread aiuto([&nelThread] { pthread_sigmask(SIG_BLOCK, nullptr, &nelThread); });
        aiuto.join();
    }
    sigset_t dopo;
    pthread_sigmask(SIG_BLOCK, nullptr, &dopo);
    for (const int segnale : {SIGTSTP, SIGTTIN, SIGCONT, SIGWINCH, SIGINT, SIGTERM, SIGHUP}) {
        EXPECT_TRUE(sigismember(&nelThread, segnale)) << strsignal(segnale);
        EXPECT_FALSE(sigismember(&dopo, segnale)) << strsignal(segnale);
    }
    // A fault is handled on the thread it happens on.
    EXPECT_FALSE(sigismember(&nelThread, SIGSEGV));
}

} // namespace
