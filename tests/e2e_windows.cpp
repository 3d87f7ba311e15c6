// The Windows build, run under wine inside a pseudo-terminal and in tmux: the console's input
// events carry the keys typed there and its line input the names. Wine's console draws the screen
// its own way, so what it shows in a pseudo-terminal is compared as visible text. Skipped unless
// the game under test is a Windows build: TOMBOLA_ESEGUIBILE_PROVA names the tombola.exe, and
// TOMBOLA_LANCIATORE the wine to run it with.

#include "processo.h"
#include "requisiti.h"
#include "schermate.h"
#include "tmux.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

class Windows : public testing::Test {
protected:
    void SetUp() override {
        RICHIEDE(Requisito::consoleWindows);
        OpzioniPty opzioni;
        opzioni.comando = comandoTombola();
        pty = std::make_unique<SessionePty>(opzioni);
    }

    // Waits until the screen since the mark shows `testo` `volte` times, as visible text.
    void attendi(const std::string& testo, std::size_t volte = 1) {
        const std::string cercato = testoVisibile(testo);
        ASSERT_TRUE(pty->attendiChe(
            [&](const std::string& output) {
                return occorrenze(testoVisibile(output), cercato) >= volte;
            },
            60s))
            << "waiting for " << testing::PrintToString(cercato) << " in "
            << testing::PrintToString(testoVisibile(pty->dalSegno()));
    }

    void premi(const std::string& tasti, const std::string& atteso, std::size_t volte = 1) {
        pty->segna();
        pty->digita(tasti);
        attendi(atteso, volte);
    }

    std::string visto() const { return testoVisibile(pty->dalSegno()); }

    std::unique_ptr<SessionePty> pty;
};

const std::string sceltaMenu = "scelta : ";
constexpr unsigned statoCtrlC = 0xC000013A; // STATUS_CONTROL_C_EXIT

TEST_F(Windows, TastiSpecialiNonAgisconoAlMenu) {
    attendi(schermo::menuSenzaPulizia());
    // Delete, arrows, F-keys, Escape and Alt with the digits and letters of the menu; then x,
    // which only brings the menu back, so that everything before it has been read.
    premi("\x1b[3~\x1b[A\x1b[B\x1bOP\x1b[15~\x1b"
          "1\x1b"
          "2\x1b"
          "3\x1b"
          "v\x1b"
          "e"
          "x",
          sceltaMenu);
    const std::string dopo = visto();
    EXPECT_EQ(dopo.find(testoVisibile("devi inserire almeno due giocatori")), std::string::npos);
    EXPECT_EQ(dopo.find(testoVisibile("Inserimento dei giocatori")), std::string::npos);
    EXPECT_EQ(dopo.find(testoVisibile("Nessun giocatore inserito")), std::string::npos);
    premi("3", "devi inserire almeno due giocatori!!");
    premi("k", sceltaMenu);
    pty->digita("e");
    Esito esito;
    ASSERT_TRUE(pty->attendiFine(esito, 60s));
    EXPECT_EQ(esito.stato, 0);
}

struct CasoCtrlC {
    const char* nome;
    std::string primaDellaDomanda; // keys from the menu on, each answered by the next question
    std::string domanda;
    std::string tasti; // Ctrl-C among them
    friend void PrintTo(const CasoCtrlC& caso, std::ostream* os) { *os << caso.nome; }
};

class WindowsCtrlC : public Windows, public testing::WithParamInterface<CasoCtrlC> {};

// Ctrl-C at a key and in a name's line input: the console is given back and the game ends as
// Windows ends a process at Ctrl-C, with STATUS_CONTROL_C_EXIT, of which wine's own exit status
// keeps the low byte.
TEST_P(WindowsCtrlC, TerminaConLoStatoDiWindows) {
    attendi(schermo::menuSenzaPulizia());
    if (!GetParam().primaDellaDomanda.empty()) {
        premi(GetParam().primaDellaDomanda, GetParam().domanda);
    }
    pty->digita(GetParam().tasti);
    Esito esito;
    ASSERT_TRUE(pty->attendiFine(esito, 60s));
    EXPECT_EQ(esito.stato, static_cast<int>(statoCtrlC & 0xFF));
}

const CasoCtrlC casiCtrlC[] = {
    {"alMenu", "", "", "\x03"},
    {"alNumero", "1", "inserire ? : ", "1\x03"},
    {"nelNome", "11\r", "Nome : ", "An\x03"},
};

INSTANTIATE_TEST_SUITE_P(Tabella, WindowsCtrlC, testing::ValuesIn(casiCtrlC),
                         [](const testing::TestParamInfo<CasoCtrlC>& info) {
                             return info.param.nome;
                         });

// Ctrl-Z and Enter on a name's line, as a console ends its input: the game ends with status 0.
// The terminal under wine's console stops nothing at Ctrl-Z, as a Windows console does not.
TEST_F(Windows, CtrlZInUnNomeTerminaLIngresso) {
    termios modi = pty->modiIniziali();
    modi.c_cc[VSUSP] = _POSIX_VDISABLE;
    OpzioniPty opzioni;
    opzioni.comando = comandoTombola();
    opzioni.modi = &modi;
    pty = std::make_unique<SessionePty>(opzioni);
    attendi(schermo::menuSenzaPulizia());
    premi("1", "quanti giocatori vuoi inserire ? : ");
    premi("1\r", "Nome : ");
    pty->digita("\x1a\r");
    Esito esito;
    ASSERT_TRUE(pty->attendiFine(esito, 60s));
    EXPECT_EQ(esito.stato, 0);
}

TEST_F(Windows, SessioneCompleta) {
    attendi(schermo::menuSenzaPulizia());
    premi("1", "quanti giocatori vuoi inserire ? : ");
    premi("2\r", "Nome : ");
    premi("Anna Bruno\r", schermo::domandaSchede());
    premi("1\r", schermo::domandaSchede());
    premi("2\r", sceltaMenu);

    premi("v", "scheda n. ", 3);
    EXPECT_NE(visto().find(testoVisibile("Giocatore n.1 : Anna")), std::string::npos);
    EXPECT_NE(visto().find(testoVisibile("Giocatore n.2 : Bruno")), std::string::npos);
    premi("k", sceltaMenu);

    premi("2", "da eliminare : ");
    premi("Bruno\r", "Giocatore eliminato");
    premi("k", sceltaMenu);
    premi("1", "inserire ? : ");
    premi("1\r", "Nome : ");
    premi("Carla\r", schermo::domandaSchede());
    premi("3\r", sceltaMenu);

    // A whole match: c until the end message. After each c the screen shows either the next
    // draw, complete once its command menu is there, or the end message.
    premi("3", "Numero estratto : ");
    const auto fineMessaggio = [](const std::string& output) {
        return testoVisibile(output).find("Partitaterminata!!") != std::string::npos;
    };
    const auto estrazioneCompleta = [](const std::string& output) {
        const std::string visibile = testoVisibile(output);
        const std::size_t numero = visibile.find("Numeroestratto:");
        return numero != std::string::npos &&
               visibile.find("[t]->termina", numero) != std::string::npos;
    };
    bool finita = false;
    for (int estrazione = 1; estrazione <= 91 && !finita; ++estrazione) {
        pty->segna();
        pty->digita("c");
        ASSERT_TRUE(pty->attendiChe(
            [&](const std::string& output) {
                return fineMessaggio(output) || estrazioneCompleta(output);
            },
            60s));
        finita = fineMessaggio(pty->dalSegno());
    }
    ASSERT_TRUE(finita);
    premi("k", sceltaMenu);
    pty->digita("e");
    Esito esito;
    ASSERT_TRUE(pty->attendiFine(esito, 60s));
    EXPECT_EQ(esito.stato, 0);
}

// Standard input that is not a console goes through the same input core as on Linux: keys a
// byte at a time, names a word at a time, CR, LF and CR LF each ending a line. The output is
// Windows text, each line ending in CR LF.
TEST(WindowsDaPipe, SessioneScrittaComeSuLinux) {
    RICHIEDE(Requisito::pipe, Requisito::consoleWindows);
    const Esito esito = eseguiComandoConPipe(
        comandoTombola(), "13\rAnna\n1\rBruno\r\n1\rCarla\r1\r\x1b[3~\x1b\x1b[11~v.e", 120s);
    ASSERT_TRUE(esito.terminato);
    EXPECT_EQ(esito.stato, 0);
    const std::string testo = testoUnix(esito.output);
    const std::vector<std::string> p = schermo::pagine(testo);
    ASSERT_EQ(p.size(), 7u) << testing::PrintToString(testo);
    const std::string& elenco = p.at(5);
    ASSERT_EQ(elenco.substr(0, schermo::banner().size()), schermo::banner());
    const auto giocatori = schermo::leggiElenco(elenco.substr(schermo::banner().size()));
    ASSERT_TRUE(giocatori.has_value()) << testing::PrintToString(elenco);
    std::vector<std::string> nomi;
    for (const auto& giocatore : *giocatori) {
        nomi.push_back(giocatore.nome);
    }
    EXPECT_EQ(nomi, (std::vector<std::string>{"Anna", "Bruno", "Carla"}));
}

// An output pipe whose reader has gone is a failure, not a success: status 1 and one line on
// standard error, which stays at the console.
TEST(WindowsDaPipe, UnaPipeChiusaEUnErrore) {
    RICHIEDE(Requisito::pipe, Requisito::consoleWindows);
    OpzioniPty opzioni;
    opzioni.comando = comandoTombola();
    opzioni.uscitaSuPipe = true;
    SessionePty pty(opzioni);
    ASSERT_TRUE(pty.attendi("scelta : ", 60s));
    pty.chiudiUscita();
    pty.digita("v");
    const std::string messaggio = "tombola: impossibile scrivere sull'uscita: Broken pipe";
    EXPECT_TRUE(pty.attendiSulTerminale(messaggio, 60s))
        << testing::PrintToString(pty.sulTerminale());
    Esito esito;
    ASSERT_TRUE(pty.attendiFine(esito, 60s));
    EXPECT_EQ(esito.stato, 1);
}

} // namespace

namespace {

// The Windows build under wine at a UTF-8 terminal in tmux, as a person sees it; `prima` runs
// before it starts and `dopo` when it ends.
std::unique_ptr<FinestraTmux> finestraWindows(int colonne, int righe, const std::string& dopo,
                                              const std::string& prima = "") {
    const std::string comando = prima + "LANG=C.UTF-8 " + comandoTombolaPerShell() + "; " + dopo;
    return std::make_unique<FinestraTmux>(colonne, righe, comando);
}

// Wine's console in tmux, where both are here.
class WindowsInTmux : public testing::Test {
protected:
    void SetUp() override {
        RICHIEDE(Requisito::consoleWindows);
        if (!FinestraTmux::disponibile()) {
            GTEST_SKIP() << "tmux is not installed";
        }
    }
};

std::size_t conRighe(const std::vector<std::string>& schermo, const std::string& testo) {
    return static_cast<std::size_t>(
        std::count_if(schermo.begin(), schermo.end(), [&](const std::string& riga) {
            return riga.find(testo) != std::string::npos;
        }));
}

// At wine's console in a terminal, as a person sees it: after the game, what runs next starts on
// a line of its own, not after the last prompt.
TEST_F(WindowsInTmux, DopoLUscitaLaRigaSeguenteEDaCapo) {
    const auto finestra = finestraWindows(80, 30, "echo FINE; sleep 120");
    ASSERT_TRUE(finestra->attendiRiga("        scelta :", 60s));
    finestra->premi("e");
    EXPECT_TRUE(finestra->attendiRiga("FINE", 60s)) << testing::PrintToString(finestra->righe());
}

// A long card generation shows its progress line at wine's console in a terminal, which carries
// the line's sequences out, and the line is gone when the menu comes back.
TEST_F(WindowsInTmux, LaRigaDiAvanzamentoSiVede) {
    const auto finestra = finestraWindows(100, 40, "sleep 120");
    ASSERT_TRUE(finestra->attendiRiga("        scelta :", 60s));
    finestra->premi("1");
    ASSERT_TRUE(finestra->attendiRigaCheInizia("        quanti giocatori vuoi inserire ? :"));
    finestra->premi("1 Enter");
    ASSERT_TRUE(finestra->attendiRigaCheInizia("        Nome :"));
    finestra->scrivi("Anna");
    finestra->premi("Enter");
    ASSERT_TRUE(finestra->attendiRigaCheInizia("        Quantita' schede ? :"));
    finestra->scrivi("3000000");
    finestra->premi("Enter");
    EXPECT_TRUE(finestra->attendiChe(
        [](const std::vector<std::string>& righe) {
            return conRighe(righe, "generazione schede") > 0;
        },
        120s))
        << testing::PrintToString(finestra->righe());
    ASSERT_TRUE(finestra->attendiRiga("        scelta :", 300s));
    EXPECT_EQ(conRighe(finestra->righe(), "generazione schede"), 0u)
        << testing::PrintToString(finestra->righe());
    EXPECT_EQ(conRighe(finestra->righe(), "\x1b"), 0u);
    finestra->premi("e");
}

// The screen is cleared as "cls" clears it, the rows scrolled off it included: nothing from
// before the game is left to scroll back to.
TEST_F(WindowsInTmux, LaPuliziaTogliePureLoStorico) {
    const auto finestra = finestraWindows(80, 20, "sleep 120", "seq 1001 1100; ");
    ASSERT_TRUE(finestra->attendiRiga("        scelta :", 60s));
    const auto storico = finestra->righeConLoStorico();
    for (const std::string& riga : storico) {
        EXPECT_EQ(riga.find("10"), std::string::npos) << testing::PrintToString(storico);
    }
    finestra->premi("e");
}

class WindowsInTmuxUtf8 : public WindowsInTmux {
protected:
    void SetUp() override {
        WindowsInTmux::SetUp();
        if (IsSkipped()) {
            return;
        }
        finestra = finestraWindows(100, 60, "sleep 120");
    }

    // Waits until `volte` rows of the screen hold `testo`; the screen then.
    std::vector<std::string> attendiRighe(const std::string& testo, std::size_t volte = 1) {
        EXPECT_TRUE(finestra->attendiChe(
            [&](const std::vector<std::string>& righe) { return conRighe(righe, testo) >= volte; },
            60s))
            << testing::PrintToString(finestra->righe());
        return finestra->righe();
    }

    void aggiungi(const std::string& riga, int giocatori) {
        finestra->premi("1");
        attendiRighe("quanti giocatori vuoi inserire ? :");
        finestra->premi(std::to_string(giocatori) + " Enter");
        attendiRighe("Nome :");
        finestra->scrivi(riga);
        finestra->premi("Enter");
        for (int giocatore = 1; giocatore <= giocatori; ++giocatore) {
            attendiRighe("Quantita' schede ? :", static_cast<std::size_t>(giocatore));
            finestra->premi("1 Enter");
        }
        attendiRighe("scelta :");
    }

    std::unique_ptr<FinestraTmux> finestra;
};

const std::string nicolo = "Nicol\xc3\xb2";
const std::string aeroskobing = "\xc3\x86r\xc3\xb8sk\xc3\xb8"
                                "bing";
const std::string zoe = "Zo\xc3\xab";
const std::string cinese = "\xe5\xbc\xa0\xe4\xbc\x9f";

std::string rigaDelNumero(const std::vector<std::string>& schermo) {
    const auto riga = std::find_if(schermo.begin(), schermo.end(), [](const std::string& r) {
        return r.find("Numero estratto :") != std::string::npos;
    });
    return riga != schermo.end() ? *riga : std::string();
}

// Names beyond ASCII typed at the console show as typed on the listing, the delete prompt, the
// hit lines and the winners, and typed again at the delete prompt they are found.
TEST_F(WindowsInTmuxUtf8, INomiRestanoComeScritti) {
    attendiRighe("scelta :");
    aggiungi(nicolo + " " + aeroskobing, 2);
    aggiungi(zoe + " " + cinese, 2);

    finestra->premi("v");
    std::vector<std::string> schermo = attendiRighe("Giocatore n.4 :");
    const std::string nomi[] = {nicolo, aeroskobing, zoe, cinese};
    for (std::size_t i = 0; i < std::size(nomi); ++i) {
        EXPECT_EQ(conRighe(schermo, "   Giocatore n." + std::to_string(i + 1) + " : " + nomi[i]),
                  1u)
            << testing::PrintToString(schermo);
    }
    finestra->premi("k");
    attendiRighe("scelta :");

    finestra->premi("2");
    attendiRighe("da eliminare :");
    finestra->scrivi(cinese);
    finestra->premi("Enter");
    schermo = attendiRighe("Giocatore eliminato");
    EXPECT_EQ(conRighe(schermo, "da eliminare : " + cinese), 1u) << testing::PrintToString(schermo);
    finestra->premi("k");
    attendiRighe("scelta :");

    // Draws until every name left has had a hit line and someone has won.
    finestra->premi("3");
    const auto nomeRimasto = [](const std::string& nome) {
        return nome == nicolo || nome == aeroskobing || nome == zoe;
    };
    std::set<std::string> colpiti;
    bool vincitori = false;
    std::string ultimo;
    for (int estrazione = 0; estrazione < 90 && (colpiti.size() < 3 || !vincitori); ++estrazione) {
        if (estrazione > 0) {
            finestra->premi("c");
        }
        ASSERT_TRUE(finestra->attendiChe(
            [&](const std::vector<std::string>& righe) {
                const std::string numero = rigaDelNumero(righe);
                return !numero.empty() && numero != ultimo &&
                       conRighe(righe, "[t] -> termina") == 1;
            },
            60s));
        schermo = finestra->righe();
        ultimo = rigaDelNumero(schermo);
        for (std::size_t r = 0; r < schermo.size(); ++r) {
            const std::size_t dove = schermo.at(r).find(" ha il numero ");
            if (dove != std::string::npos) {
                const std::string nome = schermo.at(r).substr(8, dove - 8);
                EXPECT_TRUE(nomeRimasto(nome)) << testing::PrintToString(schermo.at(r));
                colpiti.insert(nome);
            }
            if (schermo.at(r).find("I giocatori :") != std::string::npos) {
                vincitori = true;
                EXPECT_TRUE(nomeRimasto(schermo.at(r + 1).substr(16)))
                    << testing::PrintToString(schermo.at(r + 1));
            }
        }
    }
    EXPECT_EQ(colpiti.size(), 3u);
    EXPECT_TRUE(vincitori);
    finestra->premi("t");
    attendiRighe("Partita terminata!!");
}

} // namespace

namespace {

// The keys of an Italian keyboard, and letters whose look-alikes are commands (ě and ē for e, ť
// for t, č for c, fullwidth and superscript digits and letters): at the menu and in a match they
// change nothing, and the game goes on to its normal end.
TEST_F(WindowsInTmux, LettereOltreAsciiNonSonoComandi) {
    const std::vector<std::string> lettere = {
        "\xc3\xb2",     "\xc3\xa0", "\xc3\xa8",     "\xc3\xac",
        "\xc3\xb9",     "\xc3\xa9",                              // ò à è ì ù é
        "\xc3\xa7",     "\xc2\xb0", "\xc2\xa3",                  // ç ° £
        "\xc4\x9b",     "\xc4\x93", "\xc5\xa5",     "\xc4\x8d",  // ě ē ť č
        "\xef\xbd\x96", "\xc2\xb9", "\xef\xbc\x91", "\xc2\xb3"}; // ｖ ¹ １ ³
    std::string tutte;
    for (const std::string& lettera : lettere) {
        tutte += lettera;
    }
    const auto finestra = finestraWindows(100, 60, "echo STATO=$?; sleep 120");
    const auto attendiRiga = [&](const std::string& testo) {
        EXPECT_TRUE(finestra->attendiChe(
            [&](const std::vector<std::string>& righe) { return conRighe(righe, testo) > 0; }, 60s))
            << testo << " in " << testing::PrintToString(finestra->righe());
    };
    attendiRiga("scelta :");
    const std::vector<std::string> menu = finestra->righe();
    // Each letter is one key without a command: the menu again, the same.
    for (const std::string& lettera : lettere) {
        finestra->scrivi(lettera);
    }
    // So is a command's letter with a combining mark beyond the BMP after it, a surrogate pair
    // at the console: U+101FD, and the spacing mark U+1D165.
    const std::string conSegni = "65 f0 90 87 bd 65 f0 9d 85 a5 63 f0 90 87 bd";
    finestra->premi("-H " + conSegni);
    // v comes after them all: the listing shows, and nothing that another command would bring.
    finestra->premi("v");
    attendiRiga("Nessun giocatore inserito!!");
    finestra->premi("k");
    ASSERT_TRUE(finestra->attendiChe(
        [&](const std::vector<std::string>& righe) { return righe == menu; }, 60s))
        << testing::PrintToString(finestra->righe());

    for (const char* nome : {"Anna", "Bruno"}) {
        finestra->premi("1");
        attendiRiga("quanti giocatori vuoi inserire ? :");
        finestra->premi("1 Enter");
        attendiRiga("Nome :");
        finestra->scrivi(nome);
        finestra->premi("Enter");
        attendiRiga("Quantita' schede ? :");
        finestra->premi("1 Enter");
        attendiRiga("scelta :");
    }
    finestra->premi("3");
    attendiRiga("[t] -> termina");
    const std::vector<std::string> estrazione = finestra->righe();
    finestra->scrivi(tutte); // typed ahead, all at once
    finestra->premi("-H " + conSegni);
    // v comes after them all: the cards show under the same draw, which no letter ended.
    finestra->premi("v");
    attendiRiga("Giocatore n.2 : Bruno");
    const std::vector<std::string> conLeSchede = finestra->righe();
    EXPECT_EQ(rigaDelNumero(conLeSchede), rigaDelNumero(estrazione))
        << testing::PrintToString(conLeSchede);
    EXPECT_EQ(conRighe(conLeSchede, "Partita terminata!!"), 0u)
        << testing::PrintToString(conLeSchede);
    // The key that closes the listing goes on to the next draw, as c does.
    finestra->premi("k");
    ASSERT_TRUE(finestra->attendiChe(
        [&](const std::vector<std::string>& righe) {
            return conRighe(righe, "[t] -> termina") == 1 &&
                   rigaDelNumero(righe) != rigaDelNumero(estrazione);
        },
        60s))
        << testing::PrintToString(finestra->righe());
    finestra->premi("t");
    attendiRiga("Partita terminata!!");
    finestra->premi("k");
    attendiRiga("scelta :");
    finestra->premi("e");
    attendiRiga("STATO=0");
}

} // namespace

namespace {

// Keys typed ahead keep their order across the switches between single keys and a name's line:
// a menu key, a number, a name, a number and a menu key, all typed before the game reads any.
TEST_F(WindowsInTmux, TastiDigitatiPrimaRestanoInOrdine) {
    const auto finestra = finestraWindows(100, 40, "sleep 120");
    ASSERT_TRUE(finestra->attendiRiga("        scelta :", 60s));
    finestra->premi("1 2 Enter A n n a Enter 1 Enter B r u n o Enter 2 Enter v");
    EXPECT_TRUE(finestra->attendiChe(
        [](const std::vector<std::string>& righe) {
            return conRighe(righe, "   Giocatore n.1 : Anna") == 1 &&
                   conRighe(righe, "   Giocatore n.2 : Bruno") == 1;
        },
        60s))
        << testing::PrintToString(finestra->righe());
    finestra->premi("k");
}

} // namespace

namespace {

// Wine's console in a terminal turns Alt with a control (ESC DEL for Alt+Backspace, ESC LF for
// Alt+keypad Enter and Alt+Ctrl+J) into the control with Alt and Ctrl held, as AltGr is: at a
// number neither erases nor confirms, and the digits typed after them follow the first.
TEST_F(WindowsInTmux, AltConUnControlloNonAgisceSulNumero) {
    const auto finestra = finestraWindows(100, 40, "sleep 120");
    ASSERT_TRUE(finestra->attendiRiga("        scelta :", 60s));
    finestra->premi("1");
    ASSERT_TRUE(finestra->attendiRiga("        quanti giocatori vuoi inserire ? :", 60s));
    finestra->premi("1 2");
    ASSERT_TRUE(finestra->attendiRiga("        quanti giocatori vuoi inserire ? : 12", 60s));
    finestra->premi("-H 1b 7f");
    finestra->premi("-H 1b 0a");
    finestra->premi("-H 1b 0d");
    finestra->premi("3");
    EXPECT_TRUE(finestra->attendiRiga("        quanti giocatori vuoi inserire ? : 123", 60s))
        << testing::PrintToString(finestra->righe());
    EXPECT_EQ(conRighe(finestra->righe(), "Nome :"), 0u)
        << testing::PrintToString(finestra->righe());
}

// Escape sequences wine's console does not know come as Alt with their introducer and a plain key
// for each byte after it: what follows up to the final byte belongs to the sequence, and none of
// its letters is a command, at the menu or in a match.
TEST_F(WindowsInTmux, SequenzeIgnoteNonSonoComandi) {
    const auto finestra = finestraWindows(100, 60, "echo STATO=$?; sleep 120");
    const auto attendiRiga = [&](const std::string& testo) {
        return finestra->attendiChe(
            [&](const std::vector<std::string>& righe) { return conRighe(righe, testo) > 0; }, 60s);
    };
    const std::string avviso = "devi inserire almeno due giocatori!!";
    // urxvt's Shift+Right, CSI v and e, SS3 e, rxvt's Ctrl+F1 and Shift+Insert, a CSI u key.
    const std::vector<std::string> sequenze = {"1b 5b 63",
                                               "1b 5b 76",
                                               "1b 5b 65",
                                               "1b 4f 65",
                                               "1b 5b 31 31 5e",
                                               "1b 5b 32 24",
                                               "1b 5b 31 30 31 3b 35 75"};
    ASSERT_TRUE(attendiRiga("scelta :"));
    // Each at the menu, then 3, which warns that two players are needed: the game is still at
    // the menu, and took the 3 as the menu's.
    for (const std::string& sequenza : sequenze) {
        finestra->premi("-H " + sequenza + " 33");
        ASSERT_TRUE(attendiRiga(avviso))
            << sequenza << " " << testing::PrintToString(finestra->righe());
        finestra->premi("k");
        ASSERT_TRUE(finestra->attendiChe(
            [&](const std::vector<std::string>& righe) { return conRighe(righe, avviso) == 0; },
            60s));
    }
    for (const char* nome : {"Anna", "Bruno"}) {
        finestra->premi("1");
        ASSERT_TRUE(attendiRiga("quanti giocatori vuoi inserire ? :"));
        finestra->premi("1 Enter");
        ASSERT_TRUE(attendiRiga("Nome :"));
        finestra->scrivi(nome);
        finestra->premi("Enter");
        ASSERT_TRUE(attendiRiga("Quantita' schede ? :"));
        finestra->premi("1 Enter");
        ASSERT_TRUE(attendiRiga("scelta :"));
    }
    finestra->premi("3");
    ASSERT_TRUE(attendiRiga("[t] -> termina"));
    const std::string numero = rigaDelNumero(finestra->righe());
    // All of them typed ahead, then v: the cards show under the same draw, which none ended.
    std::string tutte;
    for (const std::string& sequenza : sequenze) {
        tutte += " " + sequenza;
    }
    finestra->premi("-H" + tutte + " 76");
    ASSERT_TRUE(attendiRiga("Giocatore n.2 : Bruno")) << testing::PrintToString(finestra->righe());
    EXPECT_EQ(rigaDelNumero(finestra->righe()), numero)
        << testing::PrintToString(finestra->righe());
    finestra->premi("t");
    ASSERT_TRUE(attendiRiga("[t] -> termina"));
    finestra->premi("t");
    ASSERT_TRUE(attendiRiga("Partita terminata!!"));
    finestra->premi("k");
    ASSERT_TRUE(attendiRiga("scelta :"));
    finestra->premi("e");
    EXPECT_TRUE(attendiRiga("STATO=0"));
}

} // namespace
