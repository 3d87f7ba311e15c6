// Adding, removing and listing players, through whole scripted sessions and at a terminal.

#include "processo.h"
#include "requisiti.h"
#include "schermate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using schermo::GiocatoreLetto;
using schermo::pagine;

// These strings are compared whole with captured pages, so every newline, tab and bell in them
// counts: a change to the game's wording or spacing has to be repeated here.
const std::string intestazioneAggiunta = schermo::banner() + "\n\tInserimento dei giocatori\n\n";
const std::string domandaGiocatori = "\n\tquanti giocatori vuoi inserire ? : ";
const std::string nessuno = "\n\tNessun giocatore inserito!!";
const std::string domandaNome = "\n\tInserisci il nome del giocatore da eliminare : ";

// Numbers start from 1, so nomeN(1) goes with giocatori.at(0) in the listings.
std::string nomeN(int numero) {
    return "\n\tGiocatore n." + std::to_string(numero) + "\n\tNome : ";
}

std::string nonTrovato(const std::string& nome) {
    return "\n\t\aIl giocatore " + nome + " non e' nell'elenco!!";
}

// The players of a listing page started from the main menu.
std::vector<GiocatoreLetto> elencoDi(const std::string& pagina) {
    // EXPECT is used because the ASSERT macros need a void function, so a failure here is recorded
    // and the calling test goes on. The banner is checked and then cut off, since leggiElenco is
    // given only the text after it.
    EXPECT_EQ(pagina.substr(0, schermo::banner().size()), schermo::banner());
    const auto letti = schermo::leggiElenco(pagina.substr(schermo::banner().size()));
    EXPECT_TRUE(letti.has_value()) << testing::PrintToString(pagina);
    // An unreadable listing becomes an empty vector, so callers then fail on their own size or
    // name checks instead of dereferencing an empty optional.
    return letti.value_or(std::vector<GiocatoreLetto>{});
}

// Order and duplicates are kept, which lets the tests check positions and repeated names by
// comparing whole vectors.
std::vector<std::string> nomiDi(const std::vector<GiocatoreLetto>& giocatori) {
    std::vector<std::string> nomi;
    for (const GiocatoreLetto& giocatore : giocatori) {
        nomi.push_back(giocatore.nome);
    }
    return nomi;
}

TEST(Aggiunta, ConteggiNonPositiviRichiedonoDiNuovo) {
    RICHIEDE(Requisito::pipe);
    // The adjacent literals join into one input, so it starts with "10\r": the menu takes the 1 as
    // a single key without Enter, and 0 is the first answer to the player count. At the end, v
    // opens the listing, k dismisses it and e leaves from the menu.
    const Esito esito = eseguiSessione("1"
                                       "0\r"
                                       "-3\r"
                                       "2\r"
                                       "Anna\n"
                                       "0\r"
                                       "-1\r"
                                       "\r"
                                       "1\r"
                                       "Bruno\n"
                                       "2\r"
                                       "vke");
    const std::vector<std::string> p = pagine(esito.output);
    // The five pages are menu, adding, menu, listing, menu. This has to be an ASSERT, because the
    // at() calls below would throw on a shorter vector.
    ASSERT_EQ(p.size(), 5u);
    // The pages come back without their leading clear sequence, while paginaMenu() includes it, so
    // it is put back before comparing.
    EXPECT_EQ(schermo::pulizia() + p.at(0), schermo::paginaMenu());
    // Numbers are echoed and closed with a newline although the input ends them with a carriage
    // return; names sent through the pipe are not echoed, so each name prompt runs straight into
    // the card question. The lone "\r" among Anna's answers counts as 0 and is refused like 0 and
    // -1, which makes three refusals before the 1 is accepted.
    EXPECT_EQ(p.at(1),
              intestazioneAggiunta + domandaGiocatori + "0\n" + "\n\t\aalmeno un giocatore!!" +
                  domandaGiocatori + "-3\n" + "\n\t\aalmeno un giocatore!!" + domandaGiocatori +
                  "2\n" + nomeN(1) + schermo::domandaSchede() + "0\n" + "\t\aalmeno 1!!" +
                  schermo::domandaSchede() + "-1\n" + "\t\aalmeno 1!!" + schermo::domandaSchede() +
                  "0\n" + "\t\aalmeno 1!!" + schermo::domandaSchede() + "1\n" + nomeN(2) +
                  schermo::domandaSchede() + "2\n");
    EXPECT_EQ(schermo::pulizia() + p.at(2), schermo::paginaMenu());
    const std::vector<GiocatoreLetto> giocatori = elencoDi(p.at(3));
    ASSERT_EQ(nomiDi(giocatori), (std::vector<std::string>{"Anna", "Bruno"}));
    EXPECT_EQ(giocatori.at(0).schede.size(), 1u);
    EXPECT_EQ(giocatori.at(1).schede.size(), 2u);
}

TEST(Aggiunta, DueParoleSuUnaRigaSonoDueNomi) {
    RICHIEDE(Requisito::pipe);
    // Rossi is left over after the first name is read, yet the next card count must still come
    // from the "1\r" that follows the line. The leftover word therefore has to survive a numeric
    // answer in between.
    const Esito esito = eseguiSessione("1"
                                       "2\r"
                                       "Anna Rossi\n"
                                       "1\r"
                                       "1\r"
                                       "vke");
    const std::vector<std::string> p = pagine(esito.output);
    ASSERT_EQ(p.size(), 5u);
    // The second name is taken at once: its prompt is followed straight by the card question.
    EXPECT_EQ(p.at(1), intestazioneAggiunta + domandaGiocatori + "2\n" + nomeN(1) +
                           schermo::domandaSchede() + "1\n" + nomeN(2) + schermo::domandaSchede() +
                           "1\n");
    EXPECT_EQ(nomiDi(elencoDi(p.at(3))), (std::vector<std::string>{"Anna", "Rossi"}));
}

TEST(Aggiunta, LaParolaRimastaVaAlComandoSeguente) {
    RICHIEDE(Requisito::pipe);
    // Only one player is asked for, so Bruno stays unread through the card count and the return to
    // the menu. Option 2 then takes it as the name to delete without any new input, and the k
    // after it dismisses the message.
    const Esito esito = eseguiSessione("1"
                                       "1\r"
                                       "Anna Bruno\n"
                                       "1\r"
                                       "2"
                                       "k"
                                       "vke");
    const std::vector<std::string> p = pagine(esito.output);
    // Three commands, each followed by a return to the menu, plus the opening menu make seven
    // pages; the deletion is at index 3 and the listing at 5.
    ASSERT_EQ(p.size(), 7u);
    EXPECT_EQ(p.at(3), schermo::banner() + domandaNome + nonTrovato("Bruno"));
    EXPECT_EQ(nomiDi(elencoDi(p.at(5))), (std::vector<std::string>{"Anna"}));
}

// CR, LF and CR LF each end one line, for a name as for a number.
class FineRigaDaPipe : public testing::TestWithParam<const char*> {};

TEST_P(FineRigaDaPipe, ChiudeUnNomeComeUnNumero) {
    RICHIEDE(Requisito::pipe);
    const std::string fine = GetParam();
    // The script puts the line end between number and name, name and number, and number and menu
    // key, so a leftover half of a CR LF would be met in each of these places. The leading "12" is
    // menu option 1 followed by a count of two players.
    const Esito esito = eseguiSessione("12" + fine + "Anna" + fine + "1" + fine + "Bruno" + fine +
                                       "1" + fine + "vke");
    const std::vector<std::string> p = pagine(esito.output);
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(nomiDi(elencoDi(p.at(3))), (std::vector<std::string>{"Anna", "Bruno"}));
}

// The last argument names the cases, because gtest accepts only letters, digits and underscores in
// test names and the raw parameters are control characters.
INSTANTIATE_TEST_SUITE_P(Tabella, FineRigaDaPipe, testing::Values("\r", "\n", "\r\n"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Copying into a std::string makes the comparisons below look at the
                             // characters, not at pointer values.
                             const std::string fine = info.param;
                             return fine == "\r"   ? std::string("cr")
                                    : fine == "\n" ? std::string("lf")
                                                   : "crlf";
                         });

TEST(Aggiunta, RigheVuoteNonTerminanoLaLetturaDelNome) {
    RICHIEDE(Requisito::pipe);
    // Blank lines, tabs and leading spaces are skipped until a word appears, and the spaces after
    // Carla must neither join the name nor count as another one. The "1\r" is then still read as
    // her card count.
    const Esito esito = eseguiSessione("1"
                                       "1\r"
                                       "\n\n \t \n   Carla  \n"
                                       "1\r"
                                       "vke");
    const std::vector<std::string> p = pagine(esito.output);
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(nomiDi(elencoDi(p.at(3))), (std::vector<std::string>{"Carla"}));
}

// Two games started together deal different cards: each run has a seed of its own.
TEST(Elenco, DueGiochiAvviatiInsiemeHannoSchedeDiverse) {
    RICHIEDE(Requisito::pipe);
    // The doubled backslashes reach the shell as \r and \n inside single quotes, and printf turns
    // them into the real characters. Since the text is printf's format, a percent sign in it would
    // need doubling. The dot is the key that dismisses the listing.
    const std::string sessione = "'11\\rAnna\\n3\\rv.e'";
    const std::string tombola = comandoTombolaPerShell();
    // Both pipelines run in the background and wait holds the script until both end. Each writes
    // to its own file, so the two outputs cannot interleave before they are printed one after the
    // other around the ==== line.
    const Esito esito = eseguiComandoConPipe(
        {"sh", "-c",
         "d=$(mktemp -d) && (printf " + sessione + " | " + tombola + " > \"$d/a\" & printf " +
             sessione + " | " + tombola + " > \"$d/b\" & wait) && cat \"$d/a\" && echo ==== && " +
             "cat \"$d/b\" && rm -r \"$d\""},
        "", std::chrono::seconds(120));
    ASSERT_TRUE(esito.terminato);
    ASSERT_EQ(esito.stato, 0);
    // Line ends are normalised first for a Windows game, so that the separator search and the page
    // comparisons work on plain newlines.
    const std::string testo = giocoWindows() ? testoUnix(esito.output) : esito.output;
    const std::size_t separatore = testo.find("====\n");
    ASSERT_NE(separatore, std::string::npos);
    const std::vector<std::string> primo = pagine(testo.substr(0, separatore));
    // The 5 skips the four equals signs and their newline.
    const std::vector<std::string> secondo = pagine(testo.substr(separatore + 5));
    ASSERT_GE(primo.size(), 4u);
    ASSERT_GE(secondo.size(), 4u);
    const auto schedePrimo = elencoDi(primo.at(3));
    const auto schedeSecondo = elencoDi(secondo.at(3));
    ASSERT_EQ(schedePrimo.size(), 1u);
    ASSERT_EQ(schedeSecondo.size(), 1u);
    EXPECT_EQ(schedePrimo.at(0).schede.size(), 3u);
    // All three cards are compared together, so the games may share a card by chance as long as
    // the whole sets differ.
    EXPECT_NE(schedePrimo.at(0).schede, schedeSecondo.at(0).schede);
}

TEST(Elenco, VuotoAvvisaEAttendeUnTasto) {
    RICHIEDE(Requisito::pipe);
    // With no players, option 2 shows the same notice as the listing and never asks for a name, so
    // a single k after the 2 is enough to return to the menu.
    const Esito esito = eseguiSessione("vk2ke");
    const std::vector<std::string> p = pagine(esito.output);
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p.at(1), schermo::banner() + nessuno);
    EXPECT_EQ(p.at(3), schermo::banner() + nessuno);
    EXPECT_EQ(schermo::pulizia() + p.at(4), schermo::paginaMenu());
}

TEST(Eliminazione, EsattaSensibileAlleMaiuscoleEUnaPerVolta) {
    RICHIEDE(Requisito::pipe);
    // The two players called Anna get one and two cards, so the listings can tell which of them
    // was removed. A k follows each deletion attempt, whether it succeeds or not, to dismiss its
    // message.
    const Esito esito = eseguiSessione("1"
                                       "3\r"
                                       "Anna\n"
                                       "1\r"
                                       "anna\n"
                                       "1\r"
                                       "Anna\n"
                                       "2\r"
                                       "vk"
                                       "2"
                                       "Zoe\n"
                                       "k"
                                       "2"
                                       "ANNA\n"
                                       "k"
                                       "2"
                                       "Anna\n"
                                       "k"
                                       "vk"
                                       "2"
                                       "Anna\n"
                                       "k"
                                       "vk"
                                       "e");
    const std::vector<std::string> p = pagine(esito.output);
    // Eight commands, each giving its own page and a return to the menu, plus the opening menu: 8
    // * 2 + 1 = 17. Command n, counted from 1, is therefore at index 2n - 1, as with the third,
    // Zoe, at 5.
    ASSERT_EQ(p.size(), 17u);
    const std::vector<GiocatoreLetto> prima = elencoDi(p.at(3));
    ASSERT_EQ(nomiDi(prima), (std::vector<std::string>{"Anna", "anna", "Anna"}));

    EXPECT_EQ(p.at(5), schermo::banner() + domandaNome + nonTrovato("Zoe"));
    EXPECT_EQ(p.at(7), schermo::banner() + domandaNome + nonTrovato("ANNA"));
    EXPECT_EQ(p.at(9), schermo::banner() + domandaNome + "\nGiocatore eliminato");

    // The first Anna went; the others move up one place and keep their cards.
    const std::vector<GiocatoreLetto> dopo = elencoDi(p.at(11));
    ASSERT_EQ(nomiDi(dopo), (std::vector<std::string>{"anna", "Anna"}));
    EXPECT_EQ(dopo.at(0).schede, prima.at(1).schede);
    EXPECT_EQ(dopo.at(1).schede, prima.at(2).schede);

    // The same name typed again now removes the Anna who was third at first, and the lowercase
    // anna still stays.
    EXPECT_EQ(p.at(13), schermo::banner() + domandaNome + "\nGiocatore eliminato");
    EXPECT_EQ(nomiDi(elencoDi(p.at(15))), (std::vector<std::string>{"anna"}));
}

TEST(Partita, TreConUnSoloGiocatoreAvvisa) {
    RICHIEDE(Requisito::pipe);
    const Esito esito = eseguiSessione("1"
                                       "1\r"
                                       "Anna\n"
                                       "1\r"
                                       "3ke");
    const std::vector<std::string> p = pagine(esito.output);
    // The refusal opens no page of its own: the warning is added below the current menu, and the k
    // brings up a fresh one. Option 3 thus adds one page, giving menu, adding, menu with warning,
    // menu.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p.at(2), schermo::paginaMenu().substr(schermo::pulizia().size()) +
                           "\n\n\t\adevi inserire almeno due giocatori!!");
}

} // namespace
