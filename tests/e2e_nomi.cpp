// Names typed at a real terminal: the game's own line editor, in the one mode the game keeps
// from its first screen to its end, whatever is typed, typed ahead or pasted.

#include "processo.h"
#include "requisiti.h"
#include "schermate.h"
#include "tmux.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const std::string sinistra = "\x1b[D";
const std::string fineRiga = "\x1b[F";
const std::string inizioRiga = "\x1b[H";
const std::string canc = "\x1b[3~";
const std::string su = "\x1b[A";
// An Escape with nothing after it within the wait that tells it from a key's sequence.
const std::string escDaSolo = "\x1b";

// The names of the roster listing, from the main menu back to it. The listing is whole once the
// key that closes it has brought the next menu.
std::vector<std::string> elenca(SessionePty& pty) {
    pty.segna();
    pty.digita("v");
    pty.digita("k");
    EXPECT_TRUE(pty.attendi("scelta : "));
    return nomiElencati(pty.dalSegno());
}

// After the name: one card, then the listing.
std::vector<std::string> concludiEdElenca(SessionePty& pty) {
    EXPECT_TRUE(pty.attendi(schermo::domandaSchede()));
    pty.segna();
    pty.digita("1\r");
    EXPECT_TRUE(pty.attendi("scelta : "));
    return elenca(pty);
}

void esci(SessionePty& pty) {
    ASSERT_NO_FATAL_FAILURE(esciConE(pty));
    EXPECT_TRUE(stessiModi(pty.modiAttuali(), pty.modiIniziali()));
}

struct Modifica {
    const char* nome;
    std::vector<std::string> tasti; // typed one after the other, each after a pause
    std::string nomeElencato;
    friend void PrintTo(const Modifica& caso, std::ostream* os) { *os << caso.nome; }
};

class NomeAlTerminale : public testing::TestWithParam<Modifica> {};

TEST_P(NomeAlTerminale, SiModificaComeUnaRigaDellaConsole) {
    RICHIEDE(Requisito::terminale);
    SessionePty pty;
    ASSERT_NO_FATAL_FAILURE(finoAlNome(pty));
    for (const std::string& tasto : GetParam().tasti) {
        if (tasto == escDaSolo) {
            // Alone only when nothing follows within the wait: its redraw (from its erase to the
            // end of the screen) shows first.
            pty.segna();
            pty.digita(tasto);
            ASSERT_TRUE(pty.attendi("\x1b[J"));
        } else {
            pty.digita(tasto);
        }
    }
    pty.digita("\r");
    EXPECT_EQ(concludiEdElenca(pty), std::vector<std::string>{GetParam().nomeElencato});
    esci(pty);
}

const Modifica modifiche[] = {
    {"frecceEFine", {"Anna", sinistra, sinistra, "x", fineRiga, "!"}, "Anxna!"},
    {"inizioECanc", {"Bruno", inizioRiga, canc}, "runo"},
    {"inizioEFineDaSs3", {"ab", "\x1bOH", "x", "\x1bOF", "y"}, "xaby"},
    {"cancellaSuUnaLetteraAccentata", {"Niccol\xc3\xb2", "\x7f"}, "Niccol"},
    {"frecciaSuUnaLetteraAccentata", {"Niccol\xc3\xb2", sinistra, "x"}, "Niccolx\xc3\xb2"},
    {"escPoiUnAltroNome", {"Anna", escDaSolo, "Bea"}, "Bea"},
    {"ctrlUPoiUnAltroNome", {"Anna", "\x15", "Carla"}, "Carla"},
    {"ctrlWCancellaUnaParola", {"Anna Maria", "\x17", "\x17", "Dora"}, "Dora"},
    {"altriTastiSpecialiNonFannoNulla",
     {"An", "\x1bOP", "\x1b[5~", "\x1b[2~", "\x1b[15~", "\x1bx", "\x1b[1;5A", "na"},
     "Anna"},
    {"controlliNonEntrano", {"A\x02\x07\x0b\x0e\x10\x18\x1d\x1e\x1fnna"}, "Anna"},
    // Alt with a sequence (PuTTY, rxvt) or with a character beyond ASCII (VTE, xterm).
    {"altSinistraNonEntra", {"An", "\x1b\x1b[D", "na"}, "Anna"},
    {"altConLetteraAccentataNonEntra", {"An", "\x1b\xc3\xa8", "na"}, "Anna"},
    // konsole's spellings of Shift+F1 and of Ctrl+arrows.
    {"f1KonsoleNonEntra", {"An", "\x1bO2P", "na"}, "Anna"},
    {"frecceKonsole", {"Anna", "\x1bO5D", "x", "\x1bO5C", "y"}, "Annxay"},
    // C1 in its 8-bit form: a control, never a character of the name.
    {"csiAOttoBit",
     {"Ann",
      "\x9b"
      "D",
      "x"},
     "Anxn"},
    {"c1AOttoBitNonEntrano", {"An", "\x85", "na\x9b"}, "Anna"},
    // The same controls written in UTF-8, and Alt+Enter, which is Alt with a key.
    {"c1InUtf8NonEntrano",
     {"X",
      "\xc2\x9b"
      "3~",
      "\xc2\x9d"
      "0;t\xc2\x9c",
      "Y"},
     "XY"},
    {"altInvioNonChiudeIlNome", {"An", "\x1b\r", "\x1b\n", "na"}, "Anna"},
    {"tastierinoNelNome", {"Anna", "\x1bOq", "\x1bOr"}, "Anna12"},
    {"mouseNonEntra", {"An", "\x1b[M e!", "na"}, "Anna"},
};

INSTANTIATE_TEST_SUITE_P(Tabella, NomeAlTerminale, testing::ValuesIn(modifiche),
                         [](const testing::TestParamInfo<Modifica>& info) {
                             return info.param.nome;
                         });

// Over a slow link the bytes of one key can come apart: an arrow whose last bytes come a
// quarter of a second after its Escape is still the arrow.
TEST(NomeAlTerminale, UnaFrecciaLentaRestaUnaFreccia) {
    RICHIEDE(Requisito::terminale);
    SessionePty pty;
    ASSERT_NO_FATAL_FAILURE(finoAlNome(pty));
    pty.digita("Ann");
    pty.digita("\x1b");
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the link's delay, not a wait
    pty.digita("[D");
    pty.digita("x\r");
    EXPECT_EQ(concludiEdElenca(pty), std::vector<std::string>{"Anxn"});
    esci(pty);
}

// Typed without editing keys, a name shows exactly as the terminal's own echo showed it, in the
// same modes as the menu's: no mode changes between the first screen and the end.
TEST(NomeAlTerminale, EcoComeIlTerminaleNelloStessoModo) {
    RICHIEDE(Requisito::terminale);
    SessionePty pty;
    ASSERT_TRUE(pty.attendi("scelta : "));
    const termios diGioco = pty.modiAttuali();
    EXPECT_EQ(diGioco.c_lflag & (ICANON | ECHO), 0u);
    pty.digita("1");
    ASSERT_TRUE(pty.attendi("inserire ? : "));
    pty.digita("1\r");
    ASSERT_TRUE(pty.attendi("Nome : "));
    pty.segna();
    pty.digita("Dora");
    ASSERT_TRUE(pty.attendi("Dora"));
    EXPECT_TRUE(stessiModi(pty.modiAttuali(), diGioco));
    pty.digita("\r");
    ASSERT_TRUE(pty.attendi(schermo::domandaSchede()));
    EXPECT_EQ(pty.dalSegno(), comeTerminale("Dora\n" + schermo::domandaSchede()));
    EXPECT_EQ(concludiEdElenca(pty), std::vector<std::string>{"Dora"});
    esci(pty);
}

// Up recalls the lines entered earlier in the run, at a name and at the delete command alike.
TEST(NomeAlTerminale, SuRichiamaLeRighePrecedenti) {
    RICHIEDE(Requisito::terminale);
    SessionePty pty;
    ASSERT_NO_FATAL_FAILURE(finoAlNome(pty, 2));
    pty.digita("Anna\r");
    ASSERT_TRUE(pty.attendi(schermo::domandaSchede()));
    pty.segna();
    pty.digita("1\r");
    ASSERT_TRUE(pty.attendi("Nome : "));
    pty.digita(su);
    pty.digita("2\r");
    EXPECT_EQ(concludiEdElenca(pty), (std::vector<std::string>{"Anna", "Anna2"}));

    pty.digita("2");
    ASSERT_TRUE(pty.attendi("da eliminare : "));
    pty.digita(su);
    pty.digita(su);
    pty.digita("\x1b[B"); // down again, to Anna2
    pty.digita("\r");
    ASSERT_TRUE(pty.attendi("Giocatore eliminato"));
    pty.segna();
    pty.digita("k");
    ASSERT_TRUE(pty.attendi("scelta : "));
    EXPECT_EQ(elenca(pty), std::vector<std::string>{"Anna"});
    esci(pty);
}

// Two long words typed on one line are two whole names: the limit of a name is a word's.
TEST(NomeAlTerminale, DueParoleLungheSuUnaRiga) {
    RICHIEDE(Requisito::terminale);
    const std::string prima(600000, 'A');
    const std::string seconda(600000, 'B');
    SessionePty pty;
    ASSERT_NO_FATAL_FAILURE(finoAlNome(pty, 2));
    pty.segna();
    pty.digita(prima + " " + seconda + "\r");
    ASSERT_TRUE(pty.attendi(schermo::domandaSchede(), std::chrono::seconds(300)));
    pty.segna();
    pty.digita("1\r");
    ASSERT_TRUE(pty.attendi(schermo::domandaSchede()));
    pty.segna();
    pty.digita("1\r");
    ASSERT_TRUE(pty.attendi("scelta : "));
    EXPECT_EQ(elenca(pty), (std::vector<std::string>{prima, seconda}));
    esci(pty);
}

// Deletes each of `nomi` in turn, which only a roster that holds them allows.
void eliminaTutti(SessionePty& pty, const std::vector<std::string>& nomi) {
    for (const std::string& nome : nomi) {
        pty.digita("2");
        ASSERT_TRUE(pty.attendi("da eliminare : "));
        pty.segna();
        pty.digita(nome + "\r");
        ASSERT_TRUE(pty.attendi("\n"));
        ASSERT_TRUE(pty.attendiChe([](const std::string& testo) {
            return testo.find("eliminato") != std::string::npos ||
                   testo.find("elenco!!") != std::string::npos;
        }));
        EXPECT_NE(pty.dalSegno().find("Giocatore eliminato"), std::string::npos) << nome;
        pty.digita("k");
        ASSERT_TRUE(pty.attendi("scelta : "));
    }
    pty.digita("2");
    ASSERT_TRUE(pty.attendi("Nessun giocatore inserito!!"));
    pty.segna();
    pty.digita("k");
    ASSERT_TRUE(pty.attendi("scelta : "));
}

// What is typed while three million cards are generated waits for the next name, once and in order.
TEST(NomeAlTerminale, TypeAheadDuranteUnaLungaGenerazione) {
    RICHIEDE(Requisito::terminale);
    SessionePty pty;
    ASSERT_NO_FATAL_FAILURE(finoAlNome(pty, 2));
    pty.digita("Anna\r");
    ASSERT_TRUE(pty.attendi(schermo::domandaSchede()));
    pty.digita("3000000\r");
    ASSERT_TRUE(pty.attendi("generazione schede", std::chrono::seconds(120)));
    pty.segna();
    pty.digita("Bruno\r1\r");
    ASSERT_TRUE(pty.attendi("scelta : ", std::chrono::seconds(300)));
    ASSERT_NO_FATAL_FAILURE(eliminaTutti(pty, {"Bruno", "Anna"}));
    esci(pty);
}

// A whole paste at the main menu: keys, counts and names, each read once by the right prompt.
TEST(NomeAlTerminale, UnaCopiaIncollaAlMenu) {
    RICHIEDE(Requisito::terminale);
    SessionePty pty;
    ASSERT_TRUE(pty.attendi("scelta : "));
    pty.segna();
    pty.digita("12\rAnna\r1\rBruno\r1\r");
    ASSERT_TRUE(pty.attendi("Giocatore n.2\r\n\tNome : Bruno\r\n"));
    ASSERT_TRUE(pty.attendi("\tscelta : "));
    EXPECT_EQ(elenca(pty), (std::vector<std::string>{"Anna", "Bruno"}));
    esci(pty);
}

// A terminal left raw before the start: the name is still echoed and Enter still ends it, and
// the raw modes are what the game leaves behind.
TEST(NomeAlTerminale, DaUnTerminaleGiaCrudo) {
    RICHIEDE(Requisito::terminale);
    termios crudo{};
    {
        SessionePty campione;
        crudo = campione.modiIniziali();
    }
    crudo.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    crudo.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
    OpzioniPty opzioni;
    opzioni.modi = &crudo;
    SessionePty pty(opzioni);
    ASSERT_NO_FATAL_FAILURE(finoAlNome(pty));
    pty.segna();
    pty.digita("Anna\r");
    ASSERT_TRUE(pty.attendi(schermo::domandaSchede()));
    EXPECT_EQ(pty.dalSegno(), comeTerminale("Anna\n" + schermo::domandaSchede()));
    EXPECT_EQ(concludiEdElenca(pty), std::vector<std::string>{"Anna"});
    esci(pty);
}

} // namespace

namespace {

// A name longer than what is left of the row wraps, and editing it anywhere, wide characters
// included, leaves the screen showing exactly the line.
TEST(NomeAlTerminale, UnNomeLungoVaACapoEdEModificabile) {
    RICHIEDE(Requisito::terminale);
    if (!FinestraTmux::disponibile()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    FinestraTmux finestra(30, 20);
    ASSERT_TRUE(finestra.finoAlNome());
    finestra.premi("abcdefghijklmnopqrstuvwxyz0123456789ABCD");
    ASSERT_TRUE(
        finestra.attendiUltime({"        Nome : abcdefghijklmno", "pqrstuvwxyz0123456789ABCD"}));
    finestra.premi("Home X");
    ASSERT_TRUE(
        finestra.attendiUltime({"        Nome : Xabcdefghijklmn", "opqrstuvwxyz0123456789ABCD"}));
    finestra.premi("End BSpace BSpace BSpace");
    ASSERT_TRUE(
        finestra.attendiUltime({"        Nome : Xabcdefghijklmn", "opqrstuvwxyz0123456789A"}));
    std::string venti;
    for (int i = 0; i < 20; ++i) {
        venti += " Left";
    }
    finestra.premi(venti + " DC \xe4\xb8\x96\xe7\x95\x8c '#'");
    ASSERT_TRUE(finestra.attendiUltime(
        {"        Nome : Xabcdefghijklmn", "opq\xe4\xb8\x96\xe7\x95\x8c#stuvwxyz0123456789A"}));
    // Back over the row's edge, and a line that ends right at it.
    finestra.premi("C-u abcdefghijklmn Left Left BSpace BSpace End o");
    ASSERT_TRUE(finestra.attendiUltime({"        Nome : abcdefghijmno"}));
    finestra.premi("pq Left Left Left Left DC Home DC");
    ASSERT_TRUE(finestra.attendiUltime({"        Nome : bcdefghijmopq"}));
    finestra.premi("End Enter 1 Enter v");
    // The listing's line is 32 columns long.
    EXPECT_TRUE(finestra.attendiRiga("   Giocatore n.1 : bcdefghijmo"));
    EXPECT_TRUE(finestra.attendiRiga("pq"));
}

// A letter and its combining marks are one character: erased together, and nothing of an erased
// mark stays on the screen, not even on the prompt, where a mark typed first is drawn.
TEST(NomeAlTerminale, LetteraESegnoSiCancellanoInsieme) {
    RICHIEDE(Requisito::terminale);
    if (!FinestraTmux::disponibile()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    const std::string acuto = "\xcc\x81";
    FinestraTmux finestra(80, 24);
    ASSERT_TRUE(finestra.finoAlNome());
    finestra.scrivi(acuto);
    ASSERT_TRUE(finestra.attendiUltime({"        Nome : " + acuto}));
    finestra.premi("BSpace");
    ASSERT_TRUE(finestra.attendiUltime({"        Nome :"}));
    finestra.scrivi("e" + acuto + "x");
    ASSERT_TRUE(finestra.attendiUltime({"        Nome : e" + acuto + "x"}));
    finestra.premi("Home DC");
    ASSERT_TRUE(finestra.attendiUltime({"        Nome : x"}));
    finestra.scrivi("y");
    ASSERT_TRUE(finestra.attendiUltime({"        Nome : yx"}));
    finestra.premi("Enter 1 Enter v");
    EXPECT_TRUE(finestra.attendiRiga("   Giocatore n.1 : yx"));
}

} // namespace

namespace {

// At 20 columns the prompt leaves five on the name's first row. A wide character that no longer
// fits on a row goes to the next, and what stood before it goes with it; emoji take two columns.
TEST(NomeAlTerminale, CaratteriLarghiAlBordoDellaRiga) {
    RICHIEDE(Requisito::terminale);
    if (!FinestraTmux::disponibile()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    FinestraTmux finestra(20, 20);
    ASSERT_TRUE(finestra.finoAlNome());
    finestra.premi("abcdY\xe6\xbc\xa2");
    ASSERT_TRUE(finestra.attendiUltime({"        Nome : abcdY", "\xe6\xbc\xa2"}));
    finestra.premi("Left BSpace");
    ASSERT_TRUE(finestra.attendiUltime({"        Nome : abcd", "\xe6\xbc\xa2"}));
    const std::string razzo = "\xf0\x9f\x9a\x80";
    finestra.premi("C-u ab" + razzo + razzo + razzo + "cd");
    ASSERT_TRUE(finestra.attendiUltime({"        Nome : ab" + razzo, razzo + razzo + "cd"}));
    finestra.premi("Left Left Left BSpace");
    ASSERT_TRUE(finestra.attendiUltime({"        Nome : ab" + razzo, razzo + "cd"}));
    finestra.premi("Enter");
    EXPECT_TRUE(finestra.attendiUltime({"        Quantita' sc", "hede ? :"}));
}

} // namespace

namespace {

// With the output redirected, a name typed at the terminal still shows there, where the keys
// come from, and only there; the line is ended there when the game is interrupted.
TEST(NomeAlTerminale, ConLUscitaAltroveLEcoRestaSulTerminale) {
    RICHIEDE(Requisito::terminale);
    OpzioniPty opzioni;
    opzioni.uscitaSuPipe = true;
    SessionePty pty(opzioni);
    finoAlNome(pty);
    pty.segna();
    pty.digita("Anna");
    ASSERT_TRUE(pty.attendiSulTerminale("Anna"));
    pty.digita("\x1b[D\x1b[DX");
    ASSERT_TRUE(pty.attendiSulTerminale("Xna"));
    pty.digita("\r");
    ASSERT_TRUE(pty.attendi("schede ? : "));
    EXPECT_EQ(pty.dalSegno().find("Anna"), std::string::npos);
    ASSERT_TRUE(pty.attendiSulTerminale("\r\n"));
    pty.segna();
    pty.digita("1\r");
    ASSERT_TRUE(pty.attendi("scelta : "));
    pty.digita("v");
    ASSERT_TRUE(pty.attendi("AnXna"));
    pty.segna();
    pty.digita("x1");
    ASSERT_TRUE(pty.attendi("inserire ? : "));
    pty.digita("1\r");
    ASSERT_TRUE(pty.attendi("Nome : "));
    pty.digita("Bru\x1b[D");
    ASSERT_TRUE(pty.attendiSulTerminale("\x1b[1D"));
    kill(pty.pid(), SIGINT);
    // From the end of the name, a fresh line for the shell.
    ASSERT_TRUE(pty.attendiSulTerminale("\x1b[1C\r\n"));
    Esito esito;
    ASSERT_TRUE(pty.attendiFine(esito));
    EXPECT_EQ(esito.segnale, SIGINT);
    EXPECT_TRUE(stessiModi(pty.modiAttuali(), pty.modiIniziali()));
}

} // namespace

namespace {

// When the window changes size while a name is typed, the keys after it move by the new width:
// a name on one row stays where it is, a longer one is drawn again on a fresh line first.
TEST(NomeAlTerminale, DopoUnRidimensionamentoIlNomeSegueLaNuovaLarghezza) {
    RICHIEDE(Requisito::terminale);
    if (!FinestraTmux::disponibile()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    FinestraTmux finestra(80, 24);
    ASSERT_TRUE(finestra.finoAlNome());
    finestra.premi("Anna");
    ASSERT_TRUE(finestra.attendiUltime({"        Nome : Anna"}));
    ASSERT_TRUE(finestra.ridimensiona(40, 24));
    finestra.premi("Home X");
    ASSERT_TRUE(finestra.attendiUltime({"        Giocatore n.1", "        Nome : XAnna"}));

    const std::string coda = "abcdefghijklmnopqrstuvwxyz0123456789";
    finestra.premi("End " + coda);
    const std::string prima = "        Nome : XAnna" + coda;
    ASSERT_TRUE(finestra.attendiUltime(inRighe(prima, 40)));
    ASSERT_TRUE(finestra.ridimensiona(30, 24));
    finestra.premi("Home Y");
    ASSERT_TRUE(finestra.attendiUltime(inRighe("        Nome : YXAnna" + coda, 30)));
    finestra.premi("Enter 1 Enter v");
    EXPECT_TRUE(finestra.attendiRiga("   Giocatore n.1 : YXAnnaabcde")); // 30 columns
}

// A window that changes size while the game is busy between its reads, here held in a write of
// the echo of a paste that draws a long line again at every key, which the terminal takes
// slowly: the game still learns the new width, and draws the line again for it.
TEST(NomeAlTerminale, UnRidimensionamentoMentreIlGiocoScriveNonVaPerso) {
    RICHIEDE(Requisito::terminale);
    SessionePty pty;
    ASSERT_NO_FATAL_FAILURE(finoAlNome(pty));
    const std::string coda(200, 'a');
    pty.digita(coda);
    ASSERT_TRUE(pty.attendi(coda));
    const std::string testa(2000, 'b');
    const std::string home = "\x1b[H";
    const std::string incolla = home + testa;
    pty.segna();
    pty.digita(incolla);
    // Asleep with keys it has not read, once it has read Home and a first b: held in the write,
    // as nothing reads the terminal now. Asleep with the whole paste unread it may not have woken
    // to it yet, and a resize then comes before the line starts with b.
    const auto tenutoNellaScrittura = [&pty, &incolla, &home] {
        const std::size_t nonLetti = pty.tastiNonLetti();
        return statoProcesso(pty.pid()) == 'S' && nonLetti > 0 &&
               nonLetti + home.size() + 1 <= incolla.size();
    };
    const auto scadenza = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!tenutoNellaScrittura()) {
        ASSERT_LT(std::chrono::steady_clock::now(), scadenza) << "never held in a write";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pty.ridimensiona(40);
    ASSERT_TRUE(pty.attendi("\r\n\x1b[J        Nome : b", std::chrono::seconds(120)));
    pty.digita("\r");
    ASSERT_TRUE(pty.attendi(schermo::domandaSchede(), std::chrono::seconds(120)));
    EXPECT_EQ(concludiEdElenca(pty), std::vector<std::string>{testa + coda});
    esci(pty);
}

} // namespace

namespace {

// At a width nobody knows (a serial console, stty cols 0) the terminal still wraps somewhere:
// the cursor keys leave the cursor at the end, and an erase draws the name again on a fresh
// line, prompt and all, with no cursor move that would need the width.
TEST(NomeAlTerminale, ALarghezzaSconosciutaNessunaMossaDelCursore) {
    RICHIEDE(Requisito::terminale);
    OpzioniPty opzioni;
    opzioni.colonne = 0;
    SessionePty pty(opzioni);
    ASSERT_NO_FATAL_FAILURE(finoAlNome(pty));
    pty.segna();
    pty.digita("Annax");
    ASSERT_TRUE(pty.attendi("Annax"));
    pty.digita("\x1b[H\x1b[D\x7f");
    ASSERT_TRUE(pty.attendi("\r\n\x1b[J        Nome : Anna"));
    pty.digita("\r");
    ASSERT_TRUE(pty.attendi(schermo::domandaSchede()));
    const std::string scritto = pty.dalSegno();
    for (std::size_t dove = scritto.find("\x1b["); dove != std::string::npos;
         dove = scritto.find("\x1b[", dove + 1)) {
        const std::size_t finale = scritto.find_first_not_of("0123456789", dove + 2);
        ASSERT_NE(finale, std::string::npos);
        EXPECT_EQ(std::string("ABCD").find(scritto.at(finale)), std::string::npos)
            << testing::PrintToString(scritto);
    }
    EXPECT_EQ(concludiEdElenca(pty), std::vector<std::string>{"Anna"});
    esci(pty);
}

} // namespace

namespace {

// A window made narrower while the progress line of long work shows: from the next update on
// the line takes only the room the new width leaves, blanks for its tab, and is erased to the
// end of the screen, so that nothing written after the change wraps onto the next row.
TEST(Avanzamento, DopoUnRidimensionamentoLaRigaStaNelNuovoSpazio) {
    RICHIEDE(Requisito::terminale);
    SessionePty pty;
    ASSERT_NO_FATAL_FAILURE(finoAlNome(pty));
    pty.digita("Anna\r");
    ASSERT_TRUE(pty.attendi(schermo::domandaSchede()));
    pty.segna();
    pty.digita("3000000\r");
    ASSERT_TRUE(pty.attendi("\tgenerazione schede "));
    pty.segna();
    pty.ridimensiona(20);
    // Column 8 to 18: the row's last column is never reached.
    ASSERT_TRUE(pty.attendi("\0338        generazione\033[J", std::chrono::seconds(300)));
    ASSERT_TRUE(pty.attendi("scelta : ", std::chrono::seconds(300)));
    const std::string dopo = pty.dalSegno();
    EXPECT_EQ(dopo.find("schede", dopo.find("\0338        generazione\033[J")), std::string::npos)
        << testing::PrintToString(dopo.substr(0, 400));
}

} // namespace
