/*
 * Runs a command in a detached tmux session so that a test can press keys and read the screen.
 * Most methods go through comando, which runs a tmux client on the window's own socket and returns
 * what it prints. The waits on screen text poll fresh captures until a condition holds, while
 * those on size, unread keys or echo open the pane's terminal and query it directly. The
 * constructor starts the session and the destructor ends the whole server.
 */
#include "tmux.h"

#include "processo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

FinestraTmux::FinestraTmux(int colonne, int righe)
    : FinestraTmux(colonne, righe, comandoTombolaPerShell()) {}

// The process id in the socket name keeps test programs running side by side on separate servers.
// Two windows alive in one process would share a server, and the first one destroyed would end
// both.
FinestraTmux::FinestraTmux(int colonne, int righe, const std::string& comandoShell)
    : presa("tombola-prova-" + std::to_string(getpid())) {
    // With no client attached the size has to be given here. comandoShell sits inside double
    // quotes on a shell line, so a double quote in it would end the argument early.
    comando("new-session -d -x " + std::to_string(colonne) + " -y " + std::to_string(righe) +
            " \"" + comandoShell + "\"");
}

FinestraTmux::~FinestraTmux() {
    comando("kill-server");
}

pid_t FinestraTmux::pidDelComando() {
    // The quotes matter: the shell takes a bare # at the start of a word as a comment. atol stops
    // at the newline after the digits.
    const std::string pid = comando("display-message -p '#{pane_pid}'");
    return pid.empty() ? -1 : static_cast<pid_t>(std::atol(pid.c_str()));
}

bool FinestraTmux::disponibile() {
    return std::system("tmux -V >/dev/null 2>&1") == 0;
}

namespace {

std::vector<std::string> righeDi(const std::string& schermo) {
    std::istringstream testo(schermo);
    std::vector<std::string> risultato;
    for (std::string riga; std::getline(testo, riga);) {
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, leaving an empty
        // string; "ab  " gives 1 + 1 and keeps two characters.
        risultato.push_back(riga.substr(0, riga.find_last_not_of(' ') + 1));
    }
    // Empty rows between written ones stay, so an index is still a screen row.
    while (!risultato.empty() && risultato.back().empty()) {
        risultato.pop_back();
    }
    return risultato;
}

} // namespace

std::vector<std::string> FinestraTmux::righe() {
    return righeDi(comando("capture-pane -p"));
}

std::vector<std::string> FinestraTmux::righeConLoStorico() {
    return righeDi(comando("capture-pane -p -S -"));
}

bool FinestraTmux::attendiChe(
    const std::function<bool(const std::vector<std::string>&)>& condizione,
    std::chrono::seconds limite) {
    const auto scadenza = std::chrono::steady_clock::now() + limite;
    // The deadline is checked between captures, so a zero limit returns false without looking at
    // the screen.
    while (std::chrono::steady_clock::now() < scadenza) {
        if (condizione(righe())) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool FinestraTmux::attendiUltime(const std::vector<std::string>& attese,
                                 std::chrono::seconds limite) {
    return attendiChe(
        [&](const std::vector<std::string>& attuali) {
            // The size test comes first because end() minus a larger count would point before the
            // first row.
            return attuali.size() >= attese.size() &&
                   std::equal(attese.begin(), attese.end(), attuali.end() - attese.size());
        },
        limite);
}

bool FinestraTmux::attendiRiga(const std::string& attesa, std::chrono::seconds limite) {
    return attendiChe(
        [&](const std::vector<std::string>& attuali) {
            return std::find(attuali.begin(), attuali.end(), attesa) != attuali.end();
        },
        limite);
}

bool FinestraTmux::attendiFineSchermo(const std::string& fine, std::chrono::seconds limite) {
    return attendiChe(
        [&](const std::vector<std::string>& attuali) {
            // At 5 columns "scelta :" is captured as "scelt" and "a :", which join back into the
            // prompt. Rows arrive without trailing blanks, so `fine` must not end in one.
            std::string testo;
            for (const std::string& riga : attuali) {
                testo += riga;
            }
            return testo.size() >= fine.size() &&
                   testo.compare(testo.size() - fine.size(), fine.size(), fine) == 0;
        },
        limite);
}

bool FinestraTmux::attendiRigaCheInizia(const std::string& inizio) {
    return attendiChe([&](const std::vector<std::string>& attuali) {
        return std::any_of(attuali.begin(), attuali.end(), [&](const std::string& riga) {
            return riga.compare(0, inizio.size(), inizio) == 0;
        });
    });
}

bool FinestraTmux::finoAlNome() {
    if (!attendiFineSchermo("scelta :")) {
        return false;
    }
    premi("1");
    if (!attendiFineSchermo("inserire ? :")) {
        return false;
    }
    // The menu takes its digit alone, but this answer needs Enter.
    premi("1 Enter");
    return attendiFineSchermo("Nome :");
}

// tmux may change the pane's terminal some time after the command returns (it holds back a
// resize that follows another closely): done only once the terminal itself has the new size.
bool FinestraTmux::ridimensiona(int colonne, int righe) {
    comando("resize-window -x " + std::to_string(colonne) + " -y " + std::to_string(righe));
    const int descrittore = apriTerminale();
    if (descrittore < 0) {
        return false;
    }
    const auto scadenza = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool fatto = false;
    while (!fatto && std::chrono::steady_clock::now() < scadenza) {
        winsize finestra{};
        fatto = ioctl(descrittore, TIOCGWINSZ, &finestra) == 0 && finestra.ws_col == colonne &&
                finestra.ws_row == righe;
        if (!fatto) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    close(descrittore);
    return fatto;
}

// The pane's terminal, read-only, or -1.
int FinestraTmux::apriTerminale() {
    std::string terminale = comando("display-message -p '#{pane_tty}'");
    // tmux ends its answer with a newline, which would otherwise become part of the path.
    terminale.erase(terminale.find_last_not_of("\r\n") + 1);
    // O_NOCTTY keeps the pane's terminal from becoming the test's controlling terminal, and
    // O_CLOEXEC keeps later child processes from inheriting it. The caller closes the descriptor.
    return open(terminale.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

bool FinestraTmux::attendiTastiLetti(std::chrono::seconds limite) {
    const int descrittore = apriTerminale();
    if (descrittore < 0) {
        return false;
    }
    const auto scadenza = std::chrono::steady_clock::now() + limite;
    // Starting from 1 makes the result false if the query fails until the deadline.
    int inAttesa = 1;
    while ((ioctl(descrittore, FIONREAD, &inAttesa) != 0 || inAttesa > 0) &&
           std::chrono::steady_clock::now() < scadenza) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    close(descrittore);
    return inAttesa == 0;
}

bool FinestraTmux::attendiModoSenzaEco(std::chrono::seconds limite) {
    const int descrittore = apriTerminale();
    if (descrittore < 0) {
        return false;
    }
    const auto senzaEco = [&] {
        termios modi{};
        return tcgetattr(descrittore, &modi) == 0 && (modi.c_lflag & (ICANON | ECHO)) == 0;
    };
    const auto scadenza = std::chrono::steady_clock::now() + limite;
    while (!senzaEco() && std::chrono::steady_clock::now() < scadenza) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Asked again because the loop also ends on the deadline.
    const bool preso = senzaEco();
    close(descrittore);
    return preso;
}

void FinestraTmux::premi(const std::string& tasti) {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // The shell splits `tasti` at blanks, so "1 Enter" presses two keys.
    comando("send-keys " + tasti);
}

void FinestraTmux::scrivi(const std::string& testo) {
    // With -l tmux types the text literally, so "Enter" is five letters. The single quotes keep
    // blanks together, and the text itself may not contain one.
    premi("-l '" + testo + "'");
}

std::string FinestraTmux::comando(const std::string& argomenti) {
    std::string risultato;
    FILE* tubo = popen(("LANG=C.UTF-8 tmux -u -L " + presa + " " + argomenti).c_str(), "r");
    if (tubo == nullptr) {
        return risultato;
    }
    char blocco[4096];
    for (std::size_t n; (n = std::fread(blocco, 1, sizeof blocco, tubo)) > 0;) {
        risultato.append(blocco, n);
    }
    pclose(tubo);
    return risultato;
}

// "12345" at 2 columns gives "12", "34" and "5"; an empty line gives no rows. `colonne` must be
// above zero, or the loop would not advance.
std::vector<std::string> inRighe(const std::string& riga, std::size_t colonne) {
    std::vector<std::string> righe;
    for (std::size_t da = 0; da < riga.size(); da += colonne) {
        righe.push_back(riga.substr(da, colonne));
    }
    return righe;
}
