// What the game owes the terminal and the shell it runs from: job control under real shells,
// signals inherited or sent, input and output that fail, and a terminal too narrow for its lines.

#include "processo.h"
#include "requisiti.h"
#include "schermate.h"
#include "tmux.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

const std::string tombola = comandoTombolaPerShell();

// Whether a process still runs or is stopped: not gone, and not a zombie its shell has not
// reaped yet.
bool vivo(pid_t pid) {
    const char stato = statoProcesso(pid);
    return stato != 0 && stato != 'Z';
}
// The processes whose parent is `genitore`, read off /proc.
std::vector<pid_t> figli(pid_t genitore) {
    std::vector<pid_t> trovati;
    DIR* cartella = opendir("/proc");
    if (cartella == nullptr) {
        return trovati;
    }
    while (const dirent* voce = readdir(cartella)) {
        const std::string nome = voce->d_name;
        if (nome.empty() || nome.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stato("/proc/" + nome + "/stat");
        std::string riga;
        const std::size_t dopoIlNome =
            std::getline(stato, riga) ? riga.rfind(')') : std::string::npos;
        if (dopoIlNome == std::string::npos) {
            continue;
        }
        std::istringstream campi(riga.substr(dopoIlNome + 1));
        char lettera = 0;
        long padre = 0;
        if (campi >> lettera >> padre && padre == genitore) {
            trovati.push_back(static_cast<pid_t>(std::stol(nome)));
        }
    }
    closedir(cartella);
    return trovati;
}

// Waits until `condizione` holds, polling; false at the time limit.
template <typename Condizione> bool finChe(Condizione condizione, std::chrono::seconds limite) {
    const auto scadenza = std::chrono::steady_clock::now() + limite;
    while (!condizione()) {
        if (std::chrono::steady_clock::now() >= scadenza) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

const std::string promptShell = "PRONTO$ ";

// An interactive shell with job control in a pseudo-terminal, the game started from it.
struct Shell {
    std::vector<std::string> comando;
    // kill %1 of a stopped job: bash continues the job itself, dash leaves that to the user.
    std::string uccidiIlLavoro;
    // When a job stops, bash puts the terminal in modes of its own; dash leaves the job's.
    bool modiPropriAlloStop;
    friend void PrintTo(const Shell& shell, std::ostream* os) { *os << shell.comando.front(); }
};

class ShellInterattiva : public testing::TestWithParam<Shell> {
protected:
    void SetUp() override {
        OpzioniPty opzioni;
        opzioni.comando = {"env", "PS1=" + promptShell};
        opzioni.comando.insert(opzioni.comando.end(), GetParam().comando.begin(),
                               GetParam().comando.end());
        shell = std::make_unique<SessionePty>(opzioni);
        ASSERT_TRUE(shell->attendi(promptShell)) << shell->dalSegno();
    }

    void TearDown() override {
        if (shell) {
            shell->digita("exit\r");
        }
    }

    // Types a command line and waits for the next prompt; what it printed is dalSegno().
    void comando(const std::string& riga) {
        shell->segna();
        shell->digita(riga + "\r");
        ASSERT_TRUE(shell->attendi(promptShell)) << riga << ": " << shell->dalSegno();
    }

    void avviaIlGioco() {
        shell->segna();
        shell->digita(tombola + "\r");
        ASSERT_TRUE(shell->attendi("scelta : "));
        ASSERT_NO_FATAL_FAILURE(trovaIlGioco());
    }

    // The game is the shell's one child.
    void trovaIlGioco() {
        std::vector<pid_t> trovati;
        ASSERT_TRUE(finChe([&] { return (trovati = figli(shell->pid())).size() == 1; }, 30s))
            << trovati.size() << " children of the shell";
        gioco = trovati.front();
    }

    bool fermo() const { return statoProcesso(gioco) == 'T'; }

    // Ctrl-Z: the game stops, and the shell has the terminal back with its own modes.
    void sospendi() {
        shell->segna();
        shell->digita("\x1a");
        ASSERT_TRUE(finChe([&] { return fermo(); }, 30s)) << "not stopped by Ctrl-Z";
        ASSERT_TRUE(shell->attendi(promptShell));
        ASSERT_NO_FATAL_FAILURE(comando("stty -a"));
        const std::string modi = shell->dalSegno();
        EXPECT_NE(modi.find(" icanon"), std::string::npos) << modi;
        EXPECT_NE(modi.find(" echo "), std::string::npos) << modi;
        EXPECT_EQ(modi.find("-icanon"), std::string::npos) << modi;
        EXPECT_EQ(modi.find("-echo "), std::string::npos) << modi;
    }

    // Ctrl-Z once the progress line of a long generation (3,000,000 cards) shows.
    void sospendiInUnaLungaGenerazione() {
        ASSERT_NO_FATAL_FAILURE(avviaIlGioco());
        ASSERT_NO_FATAL_FAILURE(finoAlNome(*shell));
        shell->digita("Anna\r");
        ASSERT_TRUE(shell->attendi(schermo::domandaSchede()));
        shell->segna();
        shell->digita("3000000\r");
        ASSERT_TRUE(shell->attendi("generazione schede"));
        ASSERT_NO_FATAL_FAILURE(sospendi());
    }

    // fg: the shell names the job it brings back.
    void riprendi() {
        shell->segna();
        shell->digita("fg\r");
        ASSERT_TRUE(shell->attendi(tombola + "\r\n"));
    }

    std::unique_ptr<SessionePty> shell;
    pid_t gioco = -1;
};

TEST_P(ShellInterattiva, CtrlZEFgAlMenuEInUnNome) {
    RICHIEDE(Requisito::terminale, Requisito::controlloDeiJob);
    ASSERT_NO_FATAL_FAILURE(avviaIlGioco());
    ASSERT_NO_FATAL_FAILURE(sospendi());
    ASSERT_NO_FATAL_FAILURE(riprendi());
    // A menu key acts at once, with no Enter and no echo.
    shell->segna();
    shell->digita("1");
    ASSERT_TRUE(shell->attendi("inserire ? : "));
    const std::string dopo = shell->dalSegno();
    EXPECT_EQ(dopo.substr(0, dopo.find(schermo::pulizia())).find('1'), std::string::npos) << dopo;

    shell->digita("1\r");
    ASSERT_TRUE(shell->attendi("Nome : "));
    shell->digita("An");
    ASSERT_TRUE(shell->attendi("An"));
    ASSERT_NO_FATAL_FAILURE(sospendi());
    ASSERT_NO_FATAL_FAILURE(riprendi());
    ASSERT_TRUE(shell->attendi("An")); // the name being edited is drawn again, and goes on
    shell->digita("na\r");
    ASSERT_TRUE(shell->attendi(schermo::domandaSchede()));
    shell->digita("1\r");
    ASSERT_TRUE(shell->attendi("scelta : "));
    shell->segna();
    shell->digita("v");
    shell->digita("k");
    ASSERT_TRUE(shell->attendi("scelta : "));
    EXPECT_EQ(nomiElencati(shell->dalSegno()), std::vector<std::string>{"Anna"});
    shell->digita("e");
    ASSERT_TRUE(shell->attendi(promptShell));
    ASSERT_NO_FATAL_FAILURE(comando("stty -a"));
    EXPECT_EQ(shell->dalSegno().find("-icanon"), std::string::npos);
}

// Back from a stop, the game draws again, on the line the shell leaves it, the prompt it was at
// and what had been typed there: a number being typed, the menu's choice, a name.
TEST_P(ShellInterattiva, DopoFgLaDomandaEIlDigitatoDiNuovo) {
    RICHIEDE(Requisito::terminale, Requisito::controlloDeiJob);
    ASSERT_NO_FATAL_FAILURE(avviaIlGioco());
    ASSERT_NO_FATAL_FAILURE(sospendi());
    ASSERT_NO_FATAL_FAILURE(riprendi());
    ASSERT_TRUE(shell->attendi("        scelta : "));
    shell->digita("1");
    ASSERT_TRUE(shell->attendi("inserire ? : "));
    shell->digita("23\b");
    ASSERT_TRUE(shell->attendi("\b \b"));
    ASSERT_NO_FATAL_FAILURE(sospendi());
    ASSERT_NO_FATAL_FAILURE(riprendi());
    ASSERT_TRUE(shell->attendi("        quanti giocatori vuoi inserire ? : 2"));
    shell->digita("\r");
    ASSERT_TRUE(shell->attendi("Nome : "));
    shell->digita("An");
    ASSERT_TRUE(shell->attendi("An"));
    ASSERT_NO_FATAL_FAILURE(sospendi());
    ASSERT_NO_FATAL_FAILURE(riprendi());
    ASSERT_TRUE(shell->attendi("        Nome : An"));
    shell->segna();
    shell->digita("na\r");
    ASSERT_TRUE(shell->attendi(schermo::domandaSchede()));
    shell->digita("1\r");
    ASSERT_TRUE(shell->attendi("Giocatore n.2")); // the number typed before the stop holds
    shell->digita("\x03");
    ASSERT_TRUE(shell->attendi(promptShell));
}

// The pid in a shell's answer: a line of digits alone, since the shell's own escapes (bash's
// bracketed-paste switch) can come before it on the same row.
pid_t pidDallaRisposta(const std::string& risposta) {
    std::size_t inizio = 0;
    while (inizio < risposta.size()) {
        const std::size_t fine = std::min(risposta.find_first_of("\r\n", inizio), risposta.size());
        const std::string riga = risposta.substr(inizio, fine - inizio);
        if (!riga.empty() && riga.find_first_not_of("0123456789") == std::string::npos) {
            return static_cast<pid_t>(std::stol(riga));
        }
        inizio = fine + 1;
    }
    return -1;
}

// A stopped game killed from the shell ends at once, by the signal sent, and the terminal has
// the shell's modes. What the shell says of it is the shell's business, and not always said.
TEST_P(ShellInterattiva, CtrlZPoiKill) {
    RICHIEDE(Requisito::terminale, Requisito::controlloDeiJob);
    ASSERT_NO_FATAL_FAILURE(avviaIlGioco());
    ASSERT_NO_FATAL_FAILURE(sospendi());
    ASSERT_NO_FATAL_FAILURE(comando("jobs -p"));
    ASSERT_EQ(pidDallaRisposta(shell->dalSegno()), gioco) << shell->dalSegno();
    ASSERT_NO_FATAL_FAILURE(comando(GetParam().uccidiIlLavoro));
    EXPECT_TRUE(finChe([&] { return !vivo(gioco); }, 10s)) << "still there after kill %1";
    ASSERT_NO_FATAL_FAILURE(comando("stty -a"));
    const std::string modi = shell->dalSegno();
    EXPECT_NE(modi.find(" icanon"), std::string::npos) << modi;
    EXPECT_NE(modi.find(" echo "), std::string::npos) << modi;
}

// Started in the background, the game stops before it touches the terminal, and plays after fg.
TEST_P(ShellInterattiva, AvvioInBackgroundPoiFg) {
    RICHIEDE(Requisito::terminale, Requisito::controlloDeiJob);
    shell->segna();
    shell->digita(tombola + " &\r");
    ASSERT_TRUE(shell->attendi(promptShell));
    ASSERT_NO_FATAL_FAILURE(trovaIlGioco());
    // Slower to start under an emulator: the stop may come well after the shell's prompt.
    ASSERT_TRUE(finChe([&] { return fermo(); }, 60s)) << "not stopped in the background";
    EXPECT_EQ(shell->dalSegno().find("TOMBOLA"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(comando("stty -a"));
    EXPECT_EQ(shell->dalSegno().find("-icanon"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(riprendi());
    ASSERT_TRUE(shell->attendi("scelta : "));
    shell->digita("1");
    ASSERT_TRUE(shell->attendi("inserire ? : "));
    shell->digita("\x03");
    ASSERT_TRUE(shell->attendi(promptShell));
}

// With stty tostop a write from the background stops the writer: a stopped game killed from the
// shell still ends, since no handler writes to a terminal it does not hold.
TEST_P(ShellInterattiva, ConTostopCtrlZInUnNomePoiKill) {
    RICHIEDE(Requisito::terminale, Requisito::controlloDeiJob);
    ASSERT_NO_FATAL_FAILURE(comando("stty tostop"));
    ASSERT_NO_FATAL_FAILURE(avviaIlGioco());
    ASSERT_NO_FATAL_FAILURE(finoAlNome(*shell));
    shell->digita("An");
    ASSERT_TRUE(shell->attendi("An"));
    ASSERT_NO_FATAL_FAILURE(sospendi());
    ASSERT_NO_FATAL_FAILURE(comando(GetParam().uccidiIlLavoro));
    EXPECT_TRUE(finChe([&] { return !vivo(gioco); }, 10s))
        << "still there after kill %1, in state " << statoProcesso(gioco);
}

// Whether the terminal is in the game's mode: single keys, no echo.
bool nelModoDiGioco(const termios& modi) {
    return (modi.c_lflag & (ICANON | ECHO)) == 0;
}

// A stop sent by another process at the menu. The two the game can catch give the shell its
// modes back, as Ctrl-Z does; SIGSTOP cannot be caught. Whatever the shell did with the terminal
// meanwhile, after fg the game has its own mode again and a key acts at once.
TEST_P(ShellInterattiva, FermatoDaUnAltroProcessoPoiFg) {
    RICHIEDE(Requisito::terminale, Requisito::controlloDeiJob);
    for (const int segnale : {SIGTTIN, SIGTTOU, SIGSTOP}) {
        SCOPED_TRACE(strsignal(segnale));
        ASSERT_NO_FATAL_FAILURE(avviaIlGioco());
        shell->segna();
        ASSERT_EQ(kill(gioco, segnale), 0);
        ASSERT_TRUE(finChe([&] { return fermo(); }, 30s)) << "not stopped";
        ASSERT_TRUE(shell->attendi(promptShell));
        if (segnale != SIGSTOP) {
            ASSERT_NO_FATAL_FAILURE(comando("stty -a"));
            EXPECT_NE(shell->dalSegno().find(" icanon"), std::string::npos) << shell->dalSegno();
        }
        // A newline, not Enter: with the game's mode left on, Enter is no line end to a shell.
        shell->segna();
        shell->digita("fg\n");
        ASSERT_TRUE(shell->attendi(tombola + "\r\n"));
        if (segnale != SIGSTOP || GetParam().modiPropriAlloStop) {
            // The shell had the terminal in its modes: the game's prompt is drawn again.
            ASSERT_TRUE(shell->attendi("scelta : "));
        }
        ASSERT_TRUE(finChe([&] { return nelModoDiGioco(shell->modiAttuali()); }, 30s))
            << "the game's mode not back after fg";
        shell->segna();
        shell->digita("1");
        ASSERT_TRUE(shell->attendi("inserire ? : "));
        const std::string dopo = shell->dalSegno();
        EXPECT_EQ(dopo.substr(0, dopo.find(schermo::pulizia())).find('1'), std::string::npos)
            << dopo;
        shell->digita("\x03");
        ASSERT_TRUE(shell->attendi(promptShell));
    }
}

// Ctrl-Z and bg during a long generation: in the background the game writes nothing on the
// terminal, neither its progress line nor its next screen, which waits, stopped, for fg.
TEST_P(ShellInterattiva, InBackgroundNonScriveNulla) {
    RICHIEDE(Requisito::terminale, Requisito::controlloDeiJob);
    ASSERT_NO_FATAL_FAILURE(sospendiInUnaLungaGenerazione());
    // One mark for all the game's time in the background.
    shell->segna();
    shell->digita("bg\r");
    ASSERT_TRUE(shell->attendi(promptShell));
    ASSERT_TRUE(finChe([&] { return !fermo(); }, 30s)) << "not continued by bg";
    ASSERT_TRUE(finChe([&] { return fermo(); }, 300s)) << "not stopped at its next screen";
    // The shell's answer comes after all the game wrote before its stop.
    shell->digita("echo la shell $((6 * 7))\r");
    ASSERT_TRUE(shell->attendiChe([](const std::string& scritto) {
        const std::size_t risposta = scritto.find("la shell 42");
        return risposta != std::string::npos &&
               scritto.find(promptShell, risposta) != std::string::npos;
    }));
    const std::string inBackground = shell->dalSegno();
    EXPECT_EQ(inBackground.find("generazione schede"), std::string::npos) << inBackground;
    EXPECT_EQ(inBackground.find("\x1b"
                                "8"),
              std::string::npos)
        << inBackground;
    EXPECT_EQ(inBackground.find("scelta"), std::string::npos) << inBackground;
    ASSERT_NO_FATAL_FAILURE(riprendi());
    ASSERT_TRUE(shell->attendi("scelta : "));
    shell->digita("\x03");
    ASSERT_TRUE(shell->attendi(promptShell));
}

// Ctrl-Z and fg during a long generation: back in the foreground the progress line starts
// afresh on the line the shell has left the cursor on (ESC 7 first), not back over the shell's
// report and prompt, where the place it saved before the stop now is (ESC 8 first).
TEST_P(ShellInterattiva, DopoFgLaRigaDiAvanzamentoRiparteSottoLaShell) {
    RICHIEDE(Requisito::terminale, Requisito::controlloDeiJob);
    ASSERT_NO_FATAL_FAILURE(sospendiInUnaLungaGenerazione());
    ASSERT_NO_FATAL_FAILURE(riprendi());
    ASSERT_TRUE(shell->attendi("generazione schede"));
    const std::string dopo = shell->dalSegno();
    const std::size_t salva = dopo.find("\x1b"
                                        "7");
    ASSERT_NE(salva, std::string::npos) << testing::PrintToString(dopo);
    EXPECT_LT(salva, dopo.find("\x1b"
                               "8"))
        << testing::PrintToString(dopo);
    ASSERT_TRUE(shell->attendi("scelta : ", 300s));
    shell->digita("\x03");
    ASSERT_TRUE(shell->attendi(promptShell));
}

INSTANTIATE_TEST_SUITE_P(Shell, ShellInterattiva,
                         testing::Values(Shell{{"bash", "--norc", "-i"}, "kill %1", true},
                                         Shell{{"dash", "-i"}, "kill %1; kill -CONT %1", false}),
                         [](const testing::TestParamInfo<Shell>& info) {
                             return info.param.comando.front();
                         });

// A shell in a tmux window, the game started from it, to see the screen a person sees.
class ShellInTmux : public testing::TestWithParam<Shell> {
protected:
    void SetUp() override {
        RICHIEDE(Requisito::terminale, Requisito::controlloDeiJob);
        if (!FinestraTmux::disponibile()) {
            GTEST_SKIP() << "tmux is not installed";
        }
        std::string comando = "env PS1='" + promptShell + "'";
        for (const std::string& parola : GetParam().comando) {
            comando += " " + parola;
        }
        finestra = std::make_unique<FinestraTmux>(80, 30, comando);
        ASSERT_TRUE(finestra->attendiRigaCheInizia("PRONTO$"));
        finestra->scrivi(tombola);
        finestra->premi("Enter");
        ASSERT_TRUE(finestra->finoAlNome());
        std::vector<pid_t> trovati;
        ASSERT_TRUE(
            finChe([&] { return (trovati = figli(finestra->pidDelComando())).size() == 1; }, 30s));
        gioco = trovati.front();
    }

    std::unique_ptr<FinestraTmux> finestra;
    pid_t gioco = -1;
};

// The window changes size while the game is stopped, and only the shell in the foreground is
// told: after fg the name being typed is drawn for the width there is then, and the keys move by
// it.
TEST_P(ShellInTmux, UnaFinestraCambiataDuranteLoStop) {
    std::string nome;
    for (int i = 0; i < 100; ++i) {
        nome += static_cast<char>('a' + i % 26);
    }
    finestra->scrivi(nome);
    ASSERT_TRUE(finestra->attendiRigaCheInizia("nopqrstuv"));
    finestra->premi("C-z");
    ASSERT_TRUE(finChe([&] { return statoProcesso(gioco) == 'T'; }, 30s));
    ASSERT_TRUE(finestra->ridimensiona(40, 30));
    ASSERT_TRUE(finestra->attendiRigaCheInizia("PRONTO$"));
    finestra->premi("f g Enter");
    ASSERT_TRUE(finChe([&] { return statoProcesso(gioco) != 'T'; }, 30s));
    ASSERT_TRUE(finestra->attendiModoSenzaEco());
    finestra->premi("Home X");
    EXPECT_TRUE(finestra->attendiUltime(inRighe("        Nome : X" + nome, 40)));
    finestra->premi("Enter 1 Enter v");
    EXPECT_TRUE(finestra->attendiRigaCheInizia("   Giocatore n.1 : Xabcdefghi"));
}

// A stop while the game works between two reads, during a long generation and during the copy
// before a match: after fg the screen goes on where it stood, and what comes next shows once.
// The prompt that follows the generation shows once and the editor starts after it; the draw's
// commands line shows once, above the end of the match.
TEST_P(ShellInTmux, UnoStopDuranteUnLavoroLungoNonRipeteLaDomanda) {
    const auto fermaERiprendi = [&](const std::function<void()>& ferma) {
        ferma();
        ASSERT_TRUE(finChe([&] { return statoProcesso(gioco) == 'T'; }, 30s));
        ASSERT_TRUE(finestra->attendiRigaCheInizia("PRONTO$"));
        finestra->premi("f g Enter");
        ASSERT_TRUE(finChe([&] { return statoProcesso(gioco) != 'T'; }, 30s))
            << testing::PrintToString(finestra->righe());
        ASSERT_TRUE(finestra->attendiModoSenzaEco());
    };
    // A player of one card, then two more, the first of them with cards enough for a generation
    // and a copy that take a while.
    finestra->scrivi("Zeta");
    finestra->premi("Enter");
    ASSERT_TRUE(finestra->attendiFineSchermo("schede ? :"));
    finestra->premi("1 Enter");
    ASSERT_TRUE(finestra->attendiFineSchermo("scelta :"));
    finestra->premi("1");
    ASSERT_TRUE(finestra->attendiFineSchermo("inserire ? :"));
    finestra->premi("2 Enter");
    ASSERT_TRUE(finestra->attendiFineSchermo("Nome :"));
    finestra->scrivi("Anna");
    finestra->premi("Enter");
    ASSERT_TRUE(finestra->attendiFineSchermo("schede ? :"));
    finestra->scrivi("3000000");
    finestra->premi("Enter");
    ASSERT_TRUE(finestra->attendiRigaCheInizia("        generazione schede"));
    ASSERT_NO_FATAL_FAILURE(fermaERiprendi([&] { finestra->premi("C-z"); }));
    // The first player's prompt is still on the screen: the new one is the screen's end.
    ASSERT_TRUE(finestra->attendiFineSchermo("Nome :", 300s));
    std::string nome;
    for (int i = 0; i < 70; ++i) {
        nome += static_cast<char>('a' + i % 26);
    }
    finestra->scrivi(nome);
    finestra->premi("Home X");
    EXPECT_TRUE(finestra->attendiUltime(inRighe("        Nome : X" + nome, 80)))
        << testing::PrintToString(finestra->righe());
    finestra->premi("Enter");
    ASSERT_TRUE(finestra->attendiFineSchermo("schede ? :"));
    finestra->premi("1 Enter");
    ASSERT_TRUE(finestra->attendiFineSchermo("scelta :"));
    finestra->premi("3");
    // A stop from outside, as soon as the game has taken the key and is at work on the copy.
    ASSERT_TRUE(finestra->attendiTastiLetti());
    ASSERT_NO_FATAL_FAILURE(fermaERiprendi([&] { ASSERT_EQ(kill(gioco, SIGTTIN), 0); }));
    ASSERT_TRUE(finestra->attendiChe(
        [](const std::vector<std::string>& righe) {
            return std::any_of(righe.begin(), righe.end(), [](const std::string& riga) {
                return riga.rfind("   [c] -> continua", 0) == 0;
            });
        },
        300s));
    finestra->premi("t");
    EXPECT_TRUE(finestra->attendiUltime(
        {"   [c] -> continua       [v] -> visualizza giocatori e schede   [t] -> termina", "",
         "        Partita terminata!!"}));
}

INSTANTIATE_TEST_SUITE_P(Shell, ShellInTmux,
                         testing::Values(Shell{{"bash", "--norc", "-i"}, "kill %1", true},
                                         Shell{{"dash", "-i"}, "kill %1; kill -CONT %1", false}),
                         [](const testing::TestParamInfo<Shell>& info) {
                             return info.param.comando.front();
                         });

// Where no job-control shell owns the terminal (a desktop entry, xterm -e, tmux new, ssh -t:
// here the game leads a session of its own), Ctrl-Z cannot stop the game, which goes on in its
// own mode as if nothing was pressed: a key acts at once, and a name goes on where it was.
TEST(SenzaControlloDeiJob, CtrlZNonCambiaNulla) {
    RICHIEDE(Requisito::terminale);
    SessionePty pty;
    ASSERT_TRUE(pty.attendi("scelta : "));
    const termios diGioco = pty.modiAttuali();
    pty.segna();
    pty.digita("\x1a");
    pty.digita("1");
    ASSERT_TRUE(pty.attendi("inserire ? : "));
    EXPECT_EQ(pty.dalSegno().find(schermo::pulizia()), 0u) << pty.dalSegno();
    EXPECT_TRUE(stessiModi(pty.modiAttuali(), diGioco));
    pty.digita("1\r");
    ASSERT_TRUE(pty.attendi("Nome : "));
    pty.digita("An");
    ASSERT_TRUE(pty.attendi("An"));
    pty.segna();
    pty.digita("\x1a");
    pty.digita("na\r");
    ASSERT_TRUE(pty.attendi(schermo::domandaSchede()));
    EXPECT_EQ(pty.dalSegno(), comeTerminale("na\n" + schermo::domandaSchede()));
    EXPECT_TRUE(stessiModi(pty.modiAttuali(), diGioco));
    pty.segna();
    pty.digita("1\r");
    ASSERT_TRUE(pty.attendi("scelta : "));
    ASSERT_NO_FATAL_FAILURE(esciConE(pty));
    EXPECT_TRUE(stessiModi(pty.modiAttuali(), pty.modiIniziali()));
}

// A SIGCONT the game did not stop for, alone or after a SIGSTOP from outside, draws nothing: the
// name goes on where it is.
TEST(SenzaControlloDeiJob, UnSigcontDaFuoriNonRidisegna) {
    RICHIEDE(Requisito::terminale);
    SessionePty pty;
    ASSERT_NO_FATAL_FAILURE(finoAlNome(pty));
    pty.digita("Anna");
    ASSERT_TRUE(pty.attendi("Anna"));
    pty.segna();
    kill(pty.pid(), SIGCONT);
    kill(pty.pid(), SIGSTOP);
    ASSERT_TRUE(finChe([&] { return statoProcesso(pty.pid()) == 'T'; }, 30s));
    kill(pty.pid(), SIGCONT);
    ASSERT_TRUE(finChe([&] { return statoProcesso(pty.pid()) != 'T'; }, 30s));
    pty.digita("\x1b[H");
    pty.digita("X\r");
    ASSERT_TRUE(pty.attendi(schermo::domandaSchede()));
    // Home; X and the name drawn again from there, the cursor back after X; Enter: nothing
    // drawn twice, nothing at a wrong column.
    EXPECT_EQ(pty.dalSegno(),
              "\x1b[4D\x1b[JXAnna\x1b[4D\x1b[4C" + comeTerminale("\n" + schermo::domandaSchede()));
}

// A signal ignored when the game starts stays ignored.
class SegnaleIgnorato : public testing::TestWithParam<int> {};

TEST_P(SegnaleIgnorato, NonTerminaIlGioco) {
    RICHIEDE(Requisito::terminale);
    const std::string nome = sigabbrev_np(GetParam());
    OpzioniPty opzioni;
    opzioni.comando = {"sh", "-c", "trap '' " + nome + "; exec " + tombola};
    SessionePty pty(opzioni);
    ASSERT_TRUE(pty.attendi("scelta : "));
    kill(pty.pid(), GetParam());
    pty.segna();
    pty.digita("x");
    ASSERT_TRUE(pty.attendi("scelta : "));
    ASSERT_NO_FATAL_FAILURE(esciConE(pty));
    EXPECT_TRUE(stessiModi(pty.modiAttuali(), pty.modiIniziali()));
}

INSTANTIATE_TEST_SUITE_P(Tabella, SegnaleIgnorato, testing::Values(SIGHUP, SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

// Input that is not there yet is waited for, even where reading would not block.
TEST(IngressoNonBloccante, AttendeUnTastoInRitardo) {
    RICHIEDE(Requisito::terminale);
    OpzioniPty opzioni;
    opzioni.ingressoNonBloccante = true;
    SessionePty pty(opzioni);
    ASSERT_TRUE(pty.attendi("scelta : "));
    Esito esito;
    EXPECT_FALSE(pty.attendiFine(esito, 500ms)) << "ended with no key pressed";
    pty.segna();
    pty.digita("1");
    ASSERT_TRUE(pty.attendi("inserire ? : "));
    pty.digita("1\rAnna\r1\r");
    ASSERT_TRUE(pty.attendi("scelta : "));
    pty.digita("e");
    ASSERT_TRUE(pty.attendiFine(esito));
    EXPECT_EQ(esito.stato, 0);
}

// The game with its input and its output on two pipes, for a script that answers each prompt
// only once it has seen it.
class SessionePipe {
public:
    SessionePipe() {
        int ingresso[2];
        int uscita[2];
        if (pipe(ingresso) != 0 || pipe(uscita) != 0) {
            return;
        }
        posix_spawn_file_actions_t azioni;
        posix_spawn_file_actions_init(&azioni);
        posix_spawn_file_actions_adddup2(&azioni, ingresso[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&azioni, uscita[1], STDOUT_FILENO);
        for (const int estremo : {ingresso[0], ingresso[1], uscita[0], uscita[1]}) {
            posix_spawn_file_actions_addclose(&azioni, estremo);
        }
        std::vector<std::string> parole = comandoTombola();
        std::vector<char*> argomenti;
        for (std::string& parola : parole) {
            argomenti.push_back(parola.data());
        }
        argomenti.push_back(nullptr);
        if (posix_spawnp(&figlio, argomenti.front(), &azioni, nullptr, argomenti.data(), environ) !=
            0) {
            figlio = -1;
        }
        posix_spawn_file_actions_destroy(&azioni);
        close(ingresso[0]);
        close(uscita[1]);
        scrittura = ingresso[1];
        lettura = uscita[0];
    }
    ~SessionePipe() {
        close(scrittura);
        close(lettura);
        if (figlio > 0) {
            kill(figlio, SIGKILL);
            waitpid(figlio, nullptr, 0);
        }
    }
    SessionePipe(const SessionePipe&) = delete;
    SessionePipe& operator=(const SessionePipe&) = delete;

    bool avviata() const { return figlio > 0; }

    // Sends the bytes; what is awaited next must come after them.
    void scrivi(const std::string& byte) {
        segno = letto.size();
        ASSERT_EQ(write(scrittura, byte.data(), byte.size()), static_cast<ssize_t>(byte.size()));
    }

    // Whether `atteso` comes on the output, after the last bytes sent, within the time.
    bool attendi(const std::string& atteso, std::chrono::milliseconds limite = 60s) {
        const auto scadenza = std::chrono::steady_clock::now() + limite;
        while (letto.find(atteso, segno) == std::string::npos) {
            const auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(
                scadenza - std::chrono::steady_clock::now());
            pollfd attesa{lettura, POLLIN, 0};
            if (resto.count() <= 0 || poll(&attesa, 1, static_cast<int>(resto.count())) <= 0) {
                return false;
            }
            char blocco[4096];
            const ssize_t n = read(lettura, blocco, sizeof blocco);
            if (n <= 0) {
                return false;
            }
            letto.append(blocco, static_cast<std::size_t>(n));
        }
        return true;
    }

    // The exit status once the input is closed, -1 when it did not exit by itself in time.
    int statoAllaFine(std::chrono::milliseconds limite = 60s) {
        close(scrittura);
        scrittura = -1;
        const auto scadenza = std::chrono::steady_clock::now() + limite;
        while (std::chrono::steady_clock::now() < scadenza) {
            char blocco[4096];
            pollfd attesa{lettura, POLLIN, 0};
            if (poll(&attesa, 1, 100) > 0 && read(lettura, blocco, sizeof blocco) <= 0) {
                int stato = 0;
                const pid_t finito = waitpid(figlio, &stato, 0);
                figlio = -1;
                return finito > 0 && WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
            }
        }
        return -1;
    }

    const std::string& output() const { return letto; }

private:
    pid_t figlio = -1;
    int scrittura = -1;
    int lettura = -1;
    std::string letto;
    std::size_t segno = 0;
};

// A script on pipes that sends each answer only once it sees its prompt: whatever the game has
// written is on the pipe before the game waits for more input, though a pipe's input is read in
// blocks and the game need not write at every key.
TEST(SessioneSuPipe, OgniDomandaArrivaPrimaDellaRisposta) {
    RICHIEDE(Requisito::pipe);
    if (giocoWindows()) {
        // After a key the game looks for marks already there; wine cannot peek into a pipe
        // (PeekNamedPipe answers ERROR_NOT_SUPPORTED), so that look waits for the next bytes.
        GTEST_SKIP() << "under wine a look into a pipe waits for the next bytes";
    }
    SessionePipe sessione;
    ASSERT_TRUE(sessione.avviata());
    ASSERT_TRUE(sessione.attendi("scelta : ")) << sessione.output();
    struct Passo {
        std::string risposta;
        std::string domanda;
    };
    const Passo passi[] = {
        {"1", "vuoi inserire ? : "},
        {"2\n", "Nome : "},
        {"Anna Bruno\n", "Quantita' schede ? : "},
        {"0\n", "almeno 1!!\tQuantita' schede ? : "},
        {"1\n", "Nome : "},
        {"3\n", "scelta : "},
        {"v", "scheda n. 3"},
        {"x", "scelta : "},
    };
    for (const Passo& passo : passi) {
        sessione.scrivi(passo.risposta);
        ASSERT_TRUE(sessione.attendi(passo.domanda))
            << testing::PrintToString(passo.risposta) << " gave no "
            << testing::PrintToString(passo.domanda) << ":\n"
            << sessione.output();
    }
    sessione.scrivi("e");
    EXPECT_EQ(sessione.statoAllaFine(), 0) << sessione.output();
}

struct CasoErrore {
    const char* nome;
    std::string redirezioni; // for the game's own standard input and output
    std::string ingresso;
    int stato;
    std::string messaggio; // all that is written on standard error
    std::vector<Requisito> requisiti = {Requisito::pipe};
    friend void PrintTo(const CasoErrore& caso, std::ostream* os) { *os << caso.nome; }
};

class Errori : public testing::TestWithParam<CasoErrore> {};

// Output that cannot be written and input that cannot be read are failures, never a success.
TEST_P(Errori, StatoEMessaggio) {
    RICHIEDE(GetParam().requisiti);
    const Esito esito =
        eseguiComandoConPipe({"sh", "-c", "exec " + tombola + " 2>&1 " + GetParam().redirezioni},
                             GetParam().ingresso, 60s);
    ASSERT_TRUE(esito.terminato);
    EXPECT_EQ(esito.segnale, 0);
    EXPECT_EQ(esito.stato, GetParam().stato);
    EXPECT_EQ(giocoWindows() ? testoUnix(esito.output) : esito.output, GetParam().messaggio);
}

const std::string nonScrive = "tombola: impossibile scrivere sull'uscita: ";
const std::string nonLegge = "tombola: impossibile leggere l'ingresso: ";

const CasoErrore casiErrore[] = {
    {"uscitaPiena", ">/dev/full", "e", 1, nonScrive + std::strerror(ENOSPC) + "\n"},
    {"uscitaChiusa",
     ">&-",
     "e",
     1,
     nonScrive + std::strerror(EBADF) + "\n",
     {Requisito::pipe, Requisito::uscitaChiusa}},
    {"ingressoDaUnaCartella", ">/dev/null </", "", 1, nonLegge + std::strerror(EISDIR) + "\n"},
    {"ingressoChiuso",
     ">/dev/null <&-",
     "",
     1,
     nonLegge + std::strerror(EBADF) + "\n",
     {Requisito::pipe, Requisito::ingressoChiuso}},
    {"fineDellIngresso", ">/dev/null", "1", 0, ""},
    {"uscitaAUnAltro", ">/dev/null", "e", 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Tabella, Errori, testing::ValuesIn(casiErrore),
                         [](const testing::TestParamInfo<CasoErrore>& info) {
                             return info.param.nome;
                         });

// A closed output at a terminal is the same failure as through a pipe: the terminal the game
// opens to echo names must not take the output's place, and the game ends at its first screen.
TEST(ErroriAlTerminale, UscitaChiusa) {
    RICHIEDE(Requisito::terminale, Requisito::uscitaChiusa);
    OpzioniPty opzioni;
    opzioni.comando = {"sh", "-c", "exec " + tombola + " >&-"};
    SessionePty pty(opzioni);
    Esito esito;
    ASSERT_TRUE(pty.attendiFine(esito));
    EXPECT_EQ(esito.stato, 1);
    EXPECT_EQ(testoUnix(esito.output), nonScrive + std::strerror(EBADF) + "\n");
    EXPECT_TRUE(stessiModi(pty.modiAttuali(), pty.modiIniziali()));
}

// At a narrow terminal the progress line of long work takes what is left of its row and no more,
// so it never wraps and leaves nothing behind.
TEST(Avanzamento, InUnTerminaleStrettoNonVaACapo) {
    RICHIEDE(Requisito::terminale);
    OpzioniPty opzioni;
    opzioni.colonne = 24;
    SessionePty pty(opzioni);
    ASSERT_NO_FATAL_FAILURE(finoAlNome(pty));
    pty.segna();
    pty.digita("Anna\r");
    ASSERT_TRUE(pty.attendi(schermo::domandaSchede()));
    pty.segna();
    pty.digita("1000000\r");
    ASSERT_TRUE(pty.attendi("\tscelta : ", 300s));
    const std::string dopo = pty.dalSegno();
    const std::string eco = "1000000\r\n";
    ASSERT_EQ(dopo.substr(0, eco.size()), eco);
    // From the first column, 23 at most: the last one is never reached.
    std::size_t righe = 0;
    for (std::size_t dove = dopo.find("\033"); dove < dopo.find(schermo::pulizia());) {
        const std::size_t fine = dopo.find("\033[J", dove);
        ASSERT_NE(fine, std::string::npos);
        const std::string riga = dopo.substr(dove + 2, fine - dove - 2);
        EXPECT_LE(riga.size(), 23u) << testing::PrintToString(riga);
        EXPECT_EQ(riga.find_first_of("\t\r\n"), std::string::npos) << testing::PrintToString(riga);
        righe += riga.empty() ? 0 : 1;
        dove = fine + 3;
    }
    EXPECT_GT(righe, 0u) << "no progress line shown";
}

// Every way out at a terminal leaves the cursor at the start of a line for the shell's prompt.
TEST(Uscita, FineDellIngressoACapo) {
    RICHIEDE(Requisito::terminale);
    SessionePty pty;
    ASSERT_NO_FATAL_FAILURE(finoAlNome(pty));
    pty.digita("\x04"); // Ctrl-D on an empty line: the end of the input
    Esito esito;
    ASSERT_TRUE(pty.attendiFine(esito));
    EXPECT_EQ(esito.stato, 0);
    const std::string fine = comeTerminale(schermo::domandaSchede() + "\n");
    ASSERT_GE(esito.output.size(), fine.size());
    EXPECT_EQ(esito.output.substr(esito.output.size() - fine.size()), fine);
    EXPECT_TRUE(stessiModi(pty.modiAttuali(), pty.modiIniziali()));
}

} // namespace
