// Whole matches through scripted sessions, checked against an oracle of our own: from the cards
// read off the roster listing alone it works out every page each draw must show.

#include "processo.h"
#include "requisiti.h"
#include "schermate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using schermo::GiocatoreLetto;
using schermo::pagine;

// Indexed by score: 2 to 5 are hits in one row, 6 is a full card. Scores 0 and 1 win nothing, so
// their entries are never announced.
const char* const nomiDeiPremi[] = {"",          "",          " Ambo",   " Terno",
                                    " Quaterna", " Cinquina", " Tombola"};

// Holds the state of one match. Pages must be asked for in the order of the draws, once per draw,
// because each call marks the number and may move the prize on; a new match needs a new object.
class Oracolo {
public:
    // Gives each card three row counters at zero, in the same player and card order as the roster,
    // so the same indices serve both.
    explicit Oracolo(const std::vector<GiocatoreLetto>& roster) : giocatori(roster) {
        for (const GiocatoreLetto& giocatore : giocatori) {
            segnati.emplace_back(giocatore.schede.size(), std::vector<int>(3, 0));
        }
    }

    // The page the draw of `numero` must show, up to the command menu, and the end message when
    // the match ends with it.
    std::string pagina(int numero) {
        // These expectations record a failure without stopping. A page with no number arrives here
        // as -1, and the checked access below then throws instead of touching memory outside the
        // vector.
        EXPECT_GE(numero, 1);
        EXPECT_LE(numero, 90);
        EXPECT_FALSE(estratti.at(static_cast<std::size_t>(numero))) << numero << " drawn twice";
        estratti.at(static_cast<std::size_t>(numero)) = true;
        ++estrazioni;
        // The number is marked before the board is built, so the board already shows the current
        // draw.
        std::string testo =
            schermo::tabellone(estratti) + "\n\tNumero estratto : " + std::to_string(numero) + "\n";
        std::vector<std::string> vincitori;
        std::vector<int> punteggiVincitori;
        for (std::size_t g = 0; g < giocatori.size(); ++g) {
            const int punteggio = segnaSulleSchede(g, numero, testo);
            // The last prize stays unchanged until the loop is over, so all players are measured
            // against the same one and can tie. With Ambo (2) given, two players who reach 3 on
            // this draw both win; one who reaches 3 on a later draw does not. The test for more
            // than 1 keeps a single hit from winning while no prize has been given.
            if (punteggio > 1 && punteggio > ultimoPremio) {
                vincitori.push_back(giocatori.at(g).nome);
                punteggiVincitori.push_back(punteggio);
            }
        }
        if (!vincitori.empty()) {
            annuncia(vincitori, punteggiVincitori, testo);
        }
        testo += schermo::comandiPartita();
        // Asked only after the prize and the draw count are updated, so the end message lands on
        // the page of the draw that ends the match.
        if (finita()) {
            testo += schermo::finePartita();
        }
        return testo;
    }

    bool finita() const { return ultimoPremio == 6 || estrazioni == 90; }
    int premiAssegnati() const { return premi; }
    int premiCondivisi() const { return condivisi; }

private:
    // Marks the number on the player's cards, adds the hit lines to the page and returns the best
    // score this draw gave the player, or 0 if no card holds the number.
    int segnaSulleSchede(std::size_t g, int numero, std::string& testo) {
        int migliore = 0;
        const GiocatoreLetto& giocatore = giocatori.at(g);
        for (std::size_t s = 0; s < giocatore.schede.size(); ++s) {
            for (std::size_t r = 0; r < 3; ++r) {
                const std::vector<int>& riga = giocatore.schede.at(s).at(r);
                if (std::find(riga.begin(), riga.end(), numero) == riga.end()) {
                    continue;
                }
                std::vector<int>& conti = segnati.at(g).at(s);
                ++conti.at(r);
                // A full card outranks its row: counts 5, 5, 4 becoming 5, 5, 5 add up to 15 and
                // score 6, not 5.
                const bool completa = conti.at(0) + conti.at(1) + conti.at(2) == 15;
                const int punteggio = completa ? 6 : conti.at(r);
                // A card gets a hit line only if it beats the player's earlier cards on this draw.
                // Scores 2 then 1 give one line, 1 then 3 give two.
                if (punteggio > migliore) {
                    migliore = punteggio;
                    testo += "\n\t" + giocatore.nome + " ha il numero " + std::to_string(numero) +
                             " nella scheda n. " + std::to_string(s + 1);
                }
            }
        }
        return migliore;
    }

    // Needs at least one winner, since it reads the first score; the two vectors run in parallel.
    // This is the only place where the last prize moves on.
    void annuncia(const std::vector<std::string>& vincitori, const std::vector<int>& punteggi,
                  std::string& testo) {
        const int premio = punteggi.front();
        for (const int punteggio : punteggi) {
            EXPECT_EQ(punteggio, premio) << "winners of one draw reached different prizes";
        }
        // Prizes must come in the order 2, 3, 4, 5, 6: after Terno (3) only 4 is accepted.
        EXPECT_EQ(premio, ultimoPremio == 0 ? 2 : ultimoPremio + 1) << "a prize was skipped";
        ultimoPremio = premio;
        ++premi;
        if (vincitori.size() > 1) {
            ++condivisi;
        }
        testo += "\n\n\tI giocatori : ";
        for (const std::string& nome : vincitori) {
            testo += "\n\t\t" + nome;
        }
        testo += std::string("\n\thanno effettuato ") + nomiDeiPremi[premio];
    }

    std::vector<GiocatoreLetto> giocatori;
    std::vector<std::vector<std::vector<int>>> segnati; // player, card, row
    // One entry more than the numbers, so that a number is its own index; entry 0 stays false.
    std::vector<bool> estratti = std::vector<bool>(91, false);
    int estrazioni = 0;
    // The score of the last prize given, 0 before the first.
    int ultimoPremio = 0;
    int premi = 0;
    // Counts draws whose prize had more than one winner, not the winners themselves.
    int condivisi = 0;
};

// Reads the digits after the label and stops at the line end; -1 means that the page shows no
// draw.
int numeroEstratto(const std::string& pagina) {
    const std::string etichetta = "\n\tNumero estratto : ";
    const std::size_t dove = pagina.find(etichetta);
    return dove == std::string::npos ? -1 : std::atoi(pagina.c_str() + dove + etichetta.size());
}

struct Iscritto {
    std::string nome;
    int schede;
};

// The keys that add the players from the menu. Anna with 2 cards and Bruno with 1 give
// "12\rAnna\n2\rBruno\n1\r", where the first 1 is the menu command and the 2 is the number of
// players.
std::string aggiunta(const std::vector<Iscritto>& iscritti) {
    std::string testo = "1" + std::to_string(iscritti.size()) + "\r";
    for (const Iscritto& iscritto : iscritti) {
        testo += iscritto.nome + "\n" + std::to_string(iscritto.schede) + "\r";
    }
    return testo;
}

// A session: the players added, listed once, then `partite` matches played with c to the end.
struct Sessione {
    std::vector<std::string> pagine;
    std::vector<GiocatoreLetto> giocatori;
    std::size_t prossima = 0; // the first page not read yet
};

// Runs the whole session before anything is checked, so `resto` has to carry the keys up to the
// exit. Failures here are recorded without stopping, as a function that returns a value cannot use
// the ASSERT macros; callers check the roster before relying on it.
Sessione avvia(const std::vector<Iscritto>& iscritti, const std::string& resto) {
    const Esito esito = eseguiConPipe(aggiunta(iscritti) + "vk" + resto);
    EXPECT_TRUE(esito.terminato);
    // The minimum keeps the start position from wrapping below zero: an output of 120 characters
    // is shown from position 0.
    EXPECT_EQ(esito.stato, 0) << "signal " << esito.segnale << ", the output ending in "
                              << testing::PrintToString(esito.output.substr(
                                     esito.output.size() -
                                     std::min<std::size_t>(esito.output.size(), 300)));
    // Page 3 is the listing and page 4 the menu that k brings back, so reading goes on from page
    // 5.
    Sessione sessione{pagine(esito.output), {}, 5};
    if (sessione.pagine.size() < 5) {
        ADD_FAILURE() << "session too short";
        return sessione;
    }
    const std::string& elenco = sessione.pagine.at(3);
    EXPECT_EQ(elenco.substr(0, schermo::banner().size()), schermo::banner());
    const auto letti = schermo::leggiElenco(elenco.substr(schermo::banner().size()));
    EXPECT_TRUE(letti.has_value());
    if (letti) {
        sessione.giocatori = *letti;
    }
    EXPECT_EQ(sessione.giocatori.size(), iscritti.size());
    return sessione;
}

// Checks one match played with c to its end, from its starting page; returns its oracle.
Oracolo verificaPartita(Sessione& sessione) {
    // The next unread page must be the one that starts the match. On success the position is left
    // just after the last draw page, from which callers work out how many draws there were.
    Oracolo oracolo(sessione.giocatori);
    EXPECT_EQ(sessione.pagine.at(sessione.prossima), schermo::banner())
        << "the match starts with the schermo::banner()";
    ++sessione.prossima;
    while (!oracolo.finita() && sessione.prossima < sessione.pagine.size()) {
        const std::string& pagina = sessione.pagine.at(sessione.prossima++);
        // The number comes from the page itself, as the draw order is not known beforehand; the
        // rest of the page is compared with what the oracle derives from it.
        const std::string attesa = oracolo.pagina(numeroEstratto(pagina));
        if (pagina != attesa) {
            ADD_FAILURE() << "draw page differs\n got: " << testing::PrintToString(pagina)
                          << "\nwant: " << testing::PrintToString(attesa);
            // Once a page differs, oracle and game may no longer agree, and later differences
            // would only echo the first.
            break;
        }
    }
    EXPECT_TRUE(oracolo.finita());
    // One each from Ambo to Tombola.
    EXPECT_EQ(oracolo.premiAssegnati(), 5);
    return oracolo;
}

// Moves past a run of identical menu pages and stops at the first other page; both too few and too
// many fail.
void saltaMenu(Sessione& sessione, std::size_t attese) {
    std::size_t menu = 0;
    while (sessione.prossima < sessione.pagine.size() &&
           sessione.pagine.at(sessione.prossima) == schermo::menuSenzaPulizia()) {
        ++menu;
        ++sessione.prossima;
    }
    EXPECT_EQ(menu, attese);
}

// Gives 2 to 6 players with 1 to 6 cards, the same for the same `n`. For n = 3 there are five
// players with 4, 5, 6, 1 and 2 cards, and the last two share a name, as happens whenever `n` is a
// multiple of 3.
std::vector<Iscritto> rosterNumero(int n) {
    std::vector<Iscritto> iscritti;
    const int quanti = 2 + n % 5;
    for (int i = 0; i < quanti; ++i) {
        const bool doppione = n % 3 == 0 && i >= quanti - 2;
        iscritti.push_back(
            {doppione ? "Gemello" : "G" + std::to_string(n) + "_" + std::to_string(i),
             1 + (i * 7 + n) % 6});
    }
    return iscritti;
}

TEST(PartitaConOracolo, CentoPartiteCompleteConCAllaFine) {
    RICHIEDE(Requisito::pipe);
    int condivisi = 0;
    for (int n = 0; n < 10; ++n) {
        std::string partite;
        for (int partita = 0; partita < 10; ++partita) {
            // Enough for the longest match: 90 draws and the key that answers the end message.
            partite += "3" + std::string(91, 'c');
        }
        Sessione sessione = avvia(rosterNumero(n), partite + "e");
        ASSERT_FALSE(sessione.giocatori.empty());
        for (int partita = 0; partita < 10; ++partita) {
            SCOPED_TRACE("session " + std::to_string(n) + ", match " + std::to_string(partita));
            const std::size_t inizio = sessione.prossima;
            condivisi += verificaPartita(sessione).premiCondivisi();
            // One c per draw page; after the end message's key the rest come to the menu.
            const std::size_t estrazioni = sessione.prossima - inizio - 1;
            // The start page is not a draw, hence the 1 taken off above. A match of 70 draws uses
            // 71 keys; the end message's key brings one menu and the 20 left over bring one each,
            // 21 in all, which is 91 - 70.
            saltaMenu(sessione, 91 - estrazioni);
            // The helpers only record failures, and after one the page position can no longer be
            // relied on for the next match.
            if (HasFatalFailure() || HasNonfatalFailure()) {
                return;
            }
        }
        EXPECT_EQ(sessione.prossima, sessione.pagine.size());
    }
    EXPECT_GT(condivisi, 0) << "no draw had two winners: ties went untested";
}

// Winners whose names hold quotes, backslashes and characters beyond ASCII: every prize is
// shown with their names as typed, and the match plays to its end. The page is told the same
// names beyond the screen, so this is where a name that broke that message would stop the game.
TEST(PartitaConOracolo, VincitoriConNomiDaCitare) {
    RICHIEDE(Requisito::pipe);
    // The backslashes in the second name are typed as plain characters, not as the controls they
    // would spell in a string literal.
    const std::vector<Iscritto> iscritti = {
        {"\"Anna\"", 6}, {"B\\r\\u0000no", 6}, {"Nicol\xc3\xb2'}", 6}};
    Sessione sessione = avvia(iscritti, "3" + std::string(91, 'c') + "e");
    ASSERT_EQ(sessione.giocatori.size(), iscritti.size());
    for (std::size_t i = 0; i < iscritti.size(); ++i) {
        EXPECT_EQ(sessione.giocatori.at(i).nome, iscritti.at(i).nome);
    }
    verificaPartita(sessione);
    ASSERT_FALSE(HasFailure());
    // Page 5 starts the match and page 6 is the first draw, so the position less 6 is the number
    // of draws.
    saltaMenu(sessione, 91 - (sessione.prossima - 6));
    EXPECT_EQ(sessione.prossima, sessione.pagine.size());
}

// Listings and matches work on copies: the listing shows the same cards again, the match after it
// is played on exactly the cards listed, nothing marked, and the listing after the match still
// shows them.
TEST(Elenco, NonCambiaIlRosterNeLaPartitaSeguente) {
    RICHIEDE(Requisito::pipe);
    Sessione sessione = avvia({{"Anna", 2}, {"Bruno", 3}}, "vk3" + std::string(91, 'c') + "vke");
    ASSERT_EQ(sessione.giocatori.size(), 2U);
    const std::string primo = sessione.pagine.at(3);
    ASSERT_GE(sessione.pagine.size(), 7U);
    EXPECT_EQ(sessione.pagine.at(4), schermo::menuSenzaPulizia());
    EXPECT_EQ(sessione.pagine.at(5), primo);
    EXPECT_EQ(sessione.pagine.at(6), schermo::menuSenzaPulizia());
    // The second listing and its menu take pages 5 and 6, so the match starts two pages later than
    // the position set by `avvia`.
    sessione.prossima = 7;
    const std::size_t inizio = sessione.prossima;
    verificaPartita(sessione);
    ASSERT_FALSE(HasFailure());
    saltaMenu(sessione, 91 - (sessione.prossima - inizio - 1));
    // The listing ends the run of menus skipped above; it and the menu after it must be the last
    // two pages.
    ASSERT_EQ(sessione.prossima + 2, sessione.pagine.size());
    EXPECT_EQ(sessione.pagine.at(sessione.prossima), primo);
    EXPECT_EQ(sessione.pagine.at(sessione.prossima + 1), schermo::menuSenzaPulizia());
}

TEST(Partita, TAlPrimoMenuDeiComandiTermina) {
    RICHIEDE(Requisito::pipe);
    Sessione sessione = avvia({{"Anna", 2}, {"Bruno", 1}}, "3tke");
    ASSERT_EQ(sessione.pagine.size(), 8u);
    EXPECT_EQ(sessione.pagine.at(5), schermo::banner());
    Oracolo oracolo(sessione.giocatori);
    const std::string& pagina = sessione.pagine.at(6);
    // One draw cannot finish a match, so the oracle leaves the end message out and it is added
    // here for the t.
    EXPECT_EQ(pagina, oracolo.pagina(numeroEstratto(pagina)) + schermo::finePartita());
    EXPECT_EQ(sessione.pagine.at(7), schermo::menuSenzaPulizia());
}

TEST(Partita, TastiSenzaComandoNonFannoNulla) {
    RICHIEDE(Requisito::pipe);
    // Among the keys before the t are capitals of the match commands, the menu's own 1 and e, and
    // sequences ending in a letter. The page count shows that none of them brought another draw or
    // left the match.
    Sessione sessione = avvia({{"Anna", 1}, {"Bruno", 1}}, "3CVTx1e\r\x7f\x1b[A\x1b[3~\x1bv tke");
    ASSERT_EQ(sessione.pagine.size(), 8u);
    Oracolo oracolo(sessione.giocatori);
    const std::string& pagina = sessione.pagine.at(6);
    EXPECT_EQ(pagina, oracolo.pagina(numeroEstratto(pagina)) + schermo::finePartita());
}

// v lists the match's players below the command menu and waits for a key; even t there is not a
// command, so the next draw follows. The listing shows the same cards as the roster's.
TEST(Partita, VisualizzaDuranteLaPartita) {
    RICHIEDE(Requisito::pipe);
    Sessione sessione = avvia({{"Anna", 2}, {"Bruno", 3}, {"Carla", 1}}, "3ccvttke");
    ASSERT_EQ(sessione.pagine.size(), 11u);
    Oracolo oracolo(sessione.giocatori);
    // The oracle has to see these draws first, or its board and counts for the pages after them
    // would be wrong.
    for (std::size_t p = 6; p <= 7; ++p) {
        EXPECT_EQ(sessione.pagine.at(p), oracolo.pagina(numeroEstratto(sessione.pagine.at(p))));
    }
    const std::string& conElenco = sessione.pagine.at(8);
    EXPECT_EQ(conElenco,
              oracolo.pagina(numeroEstratto(conElenco)) + schermo::elenco(sessione.giocatori));
    const std::string& ultima = sessione.pagine.at(9);
    EXPECT_EQ(ultima, oracolo.pagina(numeroEstratto(ultima)) + schermo::finePartita());
    EXPECT_EQ(sessione.pagine.at(10), schermo::menuSenzaPulizia());
}

TEST(Partita, DopoLaTombolaVMostraLElencoPoiLaFine) {
    RICHIEDE(Requisito::pipe);
    std::string comandi = "3";
    for (int i = 0; i < 90; ++i) {
        // The v opens the listing and the dot closes it, which brings the next draw. Pairs left
        // over after the end bring pages that are not compared.
        comandi += "v.";
    }
    Sessione sessione = avvia({{"Anna", 1}, {"Bruno", 1}}, comandi + "e");
    ASSERT_GT(sessione.pagine.size(), 6u);
    Oracolo oracolo(sessione.giocatori);
    const std::string elenco = schermo::elenco(sessione.giocatori);
    std::size_t p = 6;
    for (; !oracolo.finita() && p < sessione.pagine.size(); ++p) {
        const std::string& pagina = sessione.pagine.at(p);
        std::string attesa = oracolo.pagina(numeroEstratto(pagina));
        // True only on the last draw, where the oracle has put the end message right after the
        // commands; it is cut off and added again after the cards.
        if (oracolo.finita()) {
            // The end message comes below the listing, with no further draw.
            attesa.resize(attesa.size() - schermo::finePartita().size());
            attesa += elenco + schermo::finePartita();
        } else {
            attesa += elenco;
        }
        ASSERT_EQ(pagina, attesa);
    }
    EXPECT_TRUE(oracolo.finita());
}

} // namespace
