// The Windows build, run under wine inside a pseudo-terminal: _getch receives the keys typed
// there and std::cin the lines. Wine's console draws the screen its own way, so what it shows is
// compared as visible text. Skipped unless TOMBOLA_EXE_WINDOWS names the tombola.exe to run;
// TOMBOLA_WINE may name the wine to run it with.

#include "processo.h"
#include "schermate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::size_t conta(const std::string& testo, const std::string& parte) {
    std::size_t volte = 0;
    for (std::size_t dove = testo.find(parte); dove != std::string::npos;
         dove = testo.find(parte, dove + parte.size())) {
        ++volte;
    }
    return volte;
}

class Windows : public testing::Test {
protected:
    void SetUp() override {
        const char* eseguibile = std::getenv("TOMBOLA_EXE_WINDOWS");
        if (eseguibile == nullptr || *eseguibile == '\0') {
            GTEST_SKIP() << "TOMBOLA_EXE_WINDOWS is not set";
        }
        const char* wine = std::getenv("TOMBOLA_WINE");
        pty = std::make_unique<SessionePty>(
            std::vector<std::string>{wine != nullptr && *wine != '\0' ? wine : "wine", eseguibile});
    }

    // Waits until the screen since the mark shows `testo` `volte` times, as visible text.
    void attendi(const std::string& testo, std::size_t volte = 1) {
        const std::string cercato = testoVisibile(testo);
        ASSERT_TRUE(pty->attendiChe(
            [&](const std::string& output) {
                return conta(testoVisibile(output), cercato) >= volte;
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
    const char* eseguibile = std::getenv("TOMBOLA_EXE_WINDOWS");
    if (eseguibile == nullptr || *eseguibile == '\0') {
        GTEST_SKIP() << "TOMBOLA_EXE_WINDOWS is not set";
    }
    const char* wine = std::getenv("TOMBOLA_WINE");
    const Esito esito =
        eseguiComandoConPipe({wine != nullptr && *wine != '\0' ? wine : "wine", eseguibile},
                             "13\rAnna\n1\rBruno\r\n1\rCarla\r1\r\x1b[3~\x1b\x1b[11~v.e", 120s);
    ASSERT_TRUE(esito.terminato);
    EXPECT_EQ(esito.stato, 0);
    std::string testo = esito.output;
    for (std::size_t dove = testo.find("\r\n"); dove != std::string::npos;
         dove = testo.find("\r\n", dove)) {
        testo.erase(dove, 1);
    }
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

} // namespace

namespace {

// The rows of a tmux pane's screen, trailing blanks and empty rows at the end left out.
std::vector<std::string> righeDelRiquadro(const std::string& presa) {
    std::vector<std::string> righe;
    FILE* tubo = popen(("tmux -L " + presa + " capture-pane -p 2>/dev/null").c_str(), "r");
    if (tubo == nullptr) {
        return righe;
    }
    std::string testo;
    char blocco[4096];
    for (std::size_t n; (n = std::fread(blocco, 1, sizeof blocco, tubo)) > 0;) {
        testo.append(blocco, n);
    }
    pclose(tubo);
    std::istringstream flusso(testo);
    for (std::string riga; std::getline(flusso, riga);) {
        righe.push_back(riga.substr(0, riga.find_last_not_of(' ') + 1));
    }
    while (!righe.empty() && righe.back().empty()) {
        righe.pop_back();
    }
    return righe;
}

bool attendiRiga(const std::string& presa, const std::string& attesa) {
    const auto scadenza = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < scadenza) {
        const std::vector<std::string> righe = righeDelRiquadro(presa);
        if (std::find(righe.begin(), righe.end(), attesa) != righe.end()) {
            return true;
        }
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// At wine's console in a terminal, as a person sees it: after the game, what runs next starts on
// a line of its own, not after the last prompt.
TEST(WindowsInTmux, DopoLUscitaLaRigaSeguenteEDaCapo) {
    const char* eseguibile = std::getenv("TOMBOLA_EXE_WINDOWS");
    if (eseguibile == nullptr || *eseguibile == '\0') {
        GTEST_SKIP() << "TOMBOLA_EXE_WINDOWS is not set";
    }
    if (std::system("tmux -V >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "tmux is not installed";
    }
    const char* wine = std::getenv("TOMBOLA_WINE");
    const std::string presa = "tombola-vino-" + std::to_string(getpid());
    const std::string comando = std::string(wine != nullptr && *wine != '\0' ? wine : "wine") +
                                " '" + eseguibile + "'; echo FINE; sleep 120";
    ASSERT_EQ(std::system(
                  ("tmux -L " + presa + " new-session -d -x 80 -y 30 \"" + comando + "\"").c_str()),
              0);
    struct Chiusura {
        std::string presa;
        ~Chiusura() {
            const int esito = std::system(("tmux -L " + presa + " kill-server").c_str());
            static_cast<void>(esito); // gone already, or going with its last session
        }
    } chiusura{presa};
    ASSERT_TRUE(attendiRiga(presa, "        scelta :"));
    std::this_thread::sleep_for(200ms); // at its read
    ASSERT_EQ(std::system(("tmux -L " + presa + " send-keys e").c_str()), 0);
    EXPECT_TRUE(attendiRiga(presa, "FINE")) << testing::PrintToString(righeDelRiquadro(presa));
}

} // namespace
