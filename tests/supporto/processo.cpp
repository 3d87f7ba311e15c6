/*
 * Runs the game, or any other command, as a child process and gathers what it writes, for tests to
 * check. A pipe run is a single call that forks, feeds the input, collects output until it ends or
 * time runs out, and reaps the child. A SessionePty keeps its child on a pseudo-terminal across
 * calls: output piles up in one buffer, segna marks a place in it, digita types and notes where
 * the output stood, and the waits search from the mark. The usual order is therefore mark, type,
 * wait, then attendiFine for the exit status.
 */
#include "processo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utmp.h>

namespace {

using Orologio = std::chrono::steady_clock;

// execvp returns only when it fails; 127 is then the status a shell gives for a command it cannot
// find. _exit leaves without running the exit handlers or flushing the stream buffers copied from
// the parent.
[[noreturn]] void esegui(const std::vector<std::string>& comando) {
    std::vector<char*> argomenti;
    for (const std::string& parola : comando) {
        argomenti.push_back(const_cast<char*>(parola.c_str()));
    }
    // execvp finds the end of the arguments by this null pointer.
    argomenti.push_back(nullptr);
    execvp(argomenti.front(), argomenti.data());
    _exit(127);
}

// A child starts as from a shell: every signal at its default action and none blocked, whatever
// this process inherited (a background job of a script ignores SIGINT and SIGQUIT, nohup SIGHUP)
// or set itself (it ignores SIGPIPE), and no core files from the signals the tests send.
void preparaFiglio(std::size_t limiteMemoria) {
    for (int segnale = 1; segnale < NSIG; ++segnale) {
        if (segnale != SIGKILL && segnale != SIGSTOP) {
            signal(segnale, SIG_DFL);
        }
    }
    // The mask of blocked signals survives exec, just as ignored signals do, so it has to be
    // emptied here.
    sigset_t nessunoBloccato;
    sigemptyset(&nessunoBloccato);
    sigprocmask(SIG_SETMASK, &nessunoBloccato, nullptr);
    const rlimit nessuno{0, 0};
    setrlimit(RLIMIT_CORE, &nessuno);
    // Zero means no limit. The limit on address space is inherited through exec, so it holds for
    // the program that is started.
    if (limiteMemoria > 0) {
        const rlimit memoria{limiteMemoria, limiteMemoria};
        setrlimit(RLIMIT_AS, &memoria);
    }
}

// Decodes the raw status from waitpid into either an exit status or a signal: exit(3) sets stato
// to 3, a SIGKILL sets segnale to 9, and the other field is left as it was.
void registraFine(int statoAttesa, Esito& esito) {
    esito.terminato = true;
    if (WIFEXITED(statoAttesa)) {
        esito.stato = WEXITSTATUS(statoAttesa);
    } else if (WIFSIGNALED(statoAttesa)) {
        esito.segnale = WTERMSIG(statoAttesa);
    }
}

// The remainder is cut to whole milliseconds and held at 0 once the deadline has passed, because
// poll takes a negative timeout as waiting without end.
int millisecondiRimasti(Orologio::time_point scadenza) {
    const auto resto =
        std::chrono::duration_cast<std::chrono::milliseconds>(scadenza - Orologio::now()).count();
    return resto > 0 ? static_cast<int>(resto) : 0;
}

} // namespace

// Built on the first call and kept, so later changes to the environment have no effect. A launcher
// of "a b" gives the words a, b and the executable; giocoWeb and giocoWindows count on the
// executable being last.
const std::vector<std::string>& comandoTombola() {
    static const std::vector<std::string> comando = [] {
        std::vector<std::string> parole;
        const char* lanciatore = std::getenv("TOMBOLA_LANCIATORE");
        std::istringstream prefisso(lanciatore != nullptr ? lanciatore : "");
        for (std::string parola; prefisso >> parola;) {
            parole.push_back(parola);
        }
        const char* prova = std::getenv("TOMBOLA_ESEGUIBILE_PROVA");
        // A variable set to nothing counts as unset. The path is added as one word, so spaces in
        // it do not split it.
        parole.emplace_back(prova != nullptr && *prova != '\0' ? prova : TOMBOLA_ESEGUIBILE);
        return parole;
    }();
    return comando;
}

namespace {

// Words a shell takes as they are stay so, for the commands the tests type to read as a
// person's; any other is quoted.
std::string perLaShell(const std::string& parola) {
    // An empty word needs quotes too, or the shell would drop it.
    const bool semplice =
        !parola.empty() &&
        parola.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                 "0123456789_/.,:=+-") == std::string::npos;
    if (semplice) {
        return parola;
    }
    std::string citata = "'";
    for (const char c : parola) {
        // Nothing can be escaped inside single quotes, so a quote closes them, adds an escaped one
        // and opens them again: it's becomes 'it'\''s'.
        citata += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return citata + "'";
}

} // namespace

std::string comandoTombolaPerShell() {
    std::string riga;
    for (const std::string& parola : comandoTombola()) {
        riga += (riga.empty() ? "" : " ") + perLaShell(parola);
    }
    return riga;
}

// Counts matches that do not overlap, as the search resumes after the whole match: "aa" occurs
// once in "aaa". The search moves on by the length of parte, which must therefore not be empty.
std::size_t occorrenze(const std::string& testo, const std::string& parte) {
    std::size_t volte = 0;
    for (std::size_t dove = testo.find(parte); dove != std::string::npos;
         dove = testo.find(parte, dove + parte.size())) {
        ++volte;
    }
    return volte;
}

bool giocoWeb() {
    const std::string& eseguibile = comandoTombola().back();
    return eseguibile.size() > 3 && eseguibile.compare(eseguibile.size() - 3, 3, ".js") == 0;
}

// Windows executables begin with the letters MZ. A file that cannot be opened or holds under two
// bytes gives false, and the answer is kept so that the file is read once.
bool giocoWindows() {
    static const bool windows = [] {
        std::ifstream eseguibile(comandoTombola().back(), std::ios::binary);
        char firma[2] = {};
        return eseguibile.read(firma, sizeof firma) && firma[0] == 'M' && firma[1] == 'Z';
    }();
    return windows;
}

// Drops a CR only where an LF follows directly: "a\r\r\nb" becomes "a\r\nb", and a CR on its own
// or at the end stays.
std::string testoUnix(const std::string& testo) {
    std::string risultato;
    risultato.reserve(testo.size());
    for (std::size_t i = 0; i < testo.size(); ++i) {
        if (testo[i] != '\r' || i + 1 == testo.size() || testo[i + 1] != '\n') {
            risultato += testo[i];
        }
    }
    return risultato;
}

Esito eseguiConPipe(const std::string& ingresso, std::chrono::milliseconds limite,
                    std::size_t limiteMemoria) {
    Esito esito = eseguiComandoConPipe(comandoTombola(), ingresso, limite, limiteMemoria);
    if (giocoWindows()) {
        esito.output = testoUnix(esito.output);
    }
    return esito;
}

// Input and output are served from one poll loop: a child blocked on a full output pipe would
// otherwise wait for a parent that is itself blocked writing input. The limit covers the whole
// run, and at its end the child is killed and the output so far returned.
Esito eseguiComandoConPipe(const std::vector<std::string>& comando, const std::string& ingresso,
                           std::chrono::milliseconds limite, std::size_t limiteMemoria) {
    int versoFiglio[2];
    int dalFiglio[2];
    if (pipe(versoFiglio) != 0 || pipe(dalFiglio) != 0) {
        throw std::runtime_error("pipe");
    }
    const pid_t figlio = fork();
    if (figlio == 0) {
        dup2(versoFiglio[0], STDIN_FILENO);
        dup2(dalFiglio[1], STDOUT_FILENO);
        // The originals are closed once duplicated. If the child kept the writing end of its own
        // input, it would never see that input end.
        close(versoFiglio[0]);
        close(versoFiglio[1]);
        close(dalFiglio[0]);
        close(dalFiglio[1]);
        preparaFiglio(limiteMemoria);
        esegui(comando);
    }
    // The parent drops the ends it does not use; with its own copy of the output's writing end
    // open, read would never report the end of the output.
    close(versoFiglio[0]);
    close(dalFiglio[1]);
    fcntl(versoFiglio[1], F_SETFL, O_NONBLOCK);
    // A child may exit without reading all its input; the write then fails with EPIPE instead of
    // killing the test process. This comes after the fork and stays in force for the process.
    signal(SIGPIPE, SIG_IGN);

    Esito esito;
    std::size_t scritti = 0;
    int scrittura = versoFiglio[1];
    // With nothing to send, the child gets end of input at once. From here on -1 means the input
    // is closed, and poll is given the output alone.
    if (ingresso.empty()) {
        close(scrittura);
        scrittura = -1;
    }
    const auto scadenza = Orologio::now() + limite;
    bool ucciso = false;
    char blocco[65536];
    for (;;) {
        pollfd attese[2] = {{dalFiglio[0], POLLIN, 0}, {scrittura, POLLOUT, 0}};
        const int pronti = poll(attese, scrittura >= 0 ? 2 : 1, millisecondiRimasti(scadenza));
        if (pronti == 0) {
            kill(figlio, SIGKILL);
            ucciso = true;
            break;
        }
        // An interrupted poll is tried again with the time that is left, so signals do not extend
        // the limit.
        if (pronti < 0) {
            continue;
        }
        if (scrittura >= 0 && (attese[1].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t n =
                write(scrittura, ingresso.data() + scritti, ingresso.size() - scritti);
            if (n > 0) {
                scritti += static_cast<std::size_t>(n);
            }
            // A full pipe (EAGAIN) leaves the rest for a later turn, from scritti on; other errors
            // end the sending while the output is still read.
            if (scritti == ingresso.size() || (n < 0 && errno != EAGAIN)) {
                close(scrittura);
                scrittura = -1;
            }
        }
        // POLLHUP can come with bytes still in the pipe, so reading goes on until read itself
        // returns 0 or fails.
        if ((attese[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            const ssize_t n = read(dalFiglio[0], blocco, sizeof blocco);
            if (n <= 0) {
                break;
            }
            esito.output.append(blocco, static_cast<std::size_t>(n));
        }
    }
    if (scrittura >= 0) {
        close(scrittura);
    }
    close(dalFiglio[0]);
    int statoAttesa = 0;
    // The child is reaped even after a kill, so no zombie remains. Its status is recorded only if
    // it ended by itself, which leaves terminato as Esito starts it after a timeout.
    waitpid(figlio, &statoAttesa, 0);
    if (!ucciso) {
        registraFine(statoAttesa, esito);
    }
    return esito;
}

// The checks are EXPECT, so a failure is recorded and the output still reaches the caller.
Esito eseguiSessione(const std::string& ingresso, std::size_t limiteMemoria) {
    Esito esito = eseguiConPipe(ingresso, std::chrono::seconds(120), limiteMemoria);
    EXPECT_TRUE(esito.terminato) << "still running at the time limit";
    EXPECT_EQ(esito.stato, 0);
    return esito;
}

// Puts a CR before every LF, as a terminal's output processing does, so expected text can be
// compared with what a pty delivers. A text that already has "\r\n" would get a second CR.
std::string comeTerminale(const std::string& testo) {
    std::string risultato;
    for (const char c : testo) {
        if (c == '\n') {
            risultato += '\r';
        }
        risultato += c;
    }
    return risultato;
}

// Keeps what leaves ink on the screen: escape sequences, control bytes and also spaces go, so
// "\x1b[1mA b\n" gives "Ab". Bytes from 0x80 up stay, which keeps UTF-8 letters whole.
std::string testoVisibile(const std::string& output) {
    std::string testo;
    for (std::size_t i = 0; i < output.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(output[i]);
        if (c == 0x1b && i + 1 < output.size() && output[i + 1] == '[') {
            i += 2;
            // A sequence opened by ESC [ ends at its first byte from 0x40 to 0x7e. The loop stops
            // on that byte and the outer ++i steps over it; a sequence cut short runs to the end
            // of the text.
            while (i < output.size() && (output[i] < 0x40 || output[i] > 0x7e)) {
                ++i;
            }
        } else if (c == 0x1b) {
            ++i; // ESC and one byte, such as ESC 7
        } else if (c > ' ' && c != 0x7f) {
            testo += static_cast<char>(c);
        }
    }
    return testo;
}

// Compares field by field rather than the whole structure, whose padding and separate speed fields
// could differ without a change of mode.
bool stessiModi(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

SessionePty::SessionePty(const OpzioniPty& opzioni) {
    avvia(opzioni);
}

void SessionePty::avvia(const OpzioniPty& opzioni) {
    winsize finestra{};
    finestra.ws_row = 50;
    finestra.ws_col = opzioni.colonne;
    if (openpty(&master, &slave, nullptr, opzioni.modi, &finestra) != 0) {
        throw std::runtime_error("openpty");
    }
    // Read before the fork, so these are the modes from before the child could change them.
    tcgetattr(slave, &iniziali);
    int tubo[2] = {-1, -1};
    if (opzioni.uscitaSuPipe && pipe(tubo) != 0) {
        throw std::runtime_error("pipe");
    }
    figlio = fork();
    if (figlio == 0) {
        close(master);
        // login_tty starts a new session with the slave as its controlling terminal and as
        // standard input, output and error, so keys such as Ctrl-C can raise signals in the child.
        if (login_tty(slave) != 0) {
            _exit(126);
        }
        // Done after login_tty, which would otherwise put the terminal back on standard output.
        // Input and errors stay on the terminal.
        if (opzioni.uscitaSuPipe) {
            dup2(tubo[1], STDOUT_FILENO);
            close(tubo[0]);
            close(tubo[1]);
        }
        if (opzioni.ingressoNonBloccante) {
            fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
        }
        preparaFiglio(opzioni.limiteMemoria);
        esegui(opzioni.comando.empty() ? comandoTombola() : opzioni.comando);
    }
    // Without a pipe, output is read from the master itself, so uscita equal to master means there
    // is no second descriptor to close.
    uscita = master;
    if (opzioni.uscitaSuPipe) {
        close(tubo[1]);
        uscita = tubo[0];
    }
    // The slave stays open here so the terminal's modes can still be read after the end.
}

SessionePty::~SessionePty() {
    // Once the child has been reaped its pid may belong to another process, so finito keeps the
    // kill from reaching it.
    if (!finito && figlio > 0) {
        kill(figlio, SIGKILL);
        waitpid(figlio, nullptr, 0);
    }
    if (uscita != master) {
        close(uscita);
    }
    close(master);
    close(slave);
}

// When the size changes, the kernel sends SIGWINCH to the terminal's foreground process group, so
// the program learns of it as in a real window.
void SessionePty::ridimensiona(unsigned short colonne) {
    winsize finestra{};
    finestra.ws_row = 50;
    finestra.ws_col = colonne;
    ioctl(master, TIOCSWINSZ, &finestra);
}

// Closing the reading end makes the child's next write to the pipe fail with SIGPIPE or EPIPE. The
// -1 tells the reading methods that there is no output left to poll; with output on the terminal
// nothing happens.
void SessionePty::chiudiUscita() {
    if (uscita != master) {
        close(uscita);
        uscita = -1;
    }
}

// For sessions whose output goes to a pipe: reads what reaches the terminal itself, such as echo
// and errors, into its own buffer. digita empties that buffer, so the text must have come since
// the last keys. With output on the terminal, this would take bytes that belong in output.
bool SessionePty::attendiSulTerminale(const std::string& testo, std::chrono::milliseconds limite) {
    const auto scadenza = Orologio::now() + limite;
    while (sulTerminaleDaiTasti.find(testo) == std::string::npos) {
        if (Orologio::now() >= scadenza) {
            return false;
        }
        pollfd attesa{master, POLLIN, 0};
        if (poll(&attesa, 1, 50) > 0) {
            char blocco[4096];
            const ssize_t n = read(master, blocco, sizeof blocco);
            if (n > 0) {
                sulTerminaleDaiTasti.append(blocco, static_cast<std::size_t>(n));
            }
        }
    }
    return true;
}

// Makes at most one read. False covers no output in time, a failed read and a closed output alike,
// and the slave held open here keeps the master from reporting an end, so callers learn of the
// child's end from waitpid.
bool SessionePty::leggiDisponibile(int attesaMs) {
    if (uscita < 0) {
        return false;
    }
    pollfd attesa{uscita, POLLIN, 0};
    if (poll(&attesa, 1, attesaMs) <= 0) {
        return false;
    }
    char blocco[4096];
    const ssize_t n = read(uscita, blocco, sizeof blocco);
    if (n <= 0) {
        return false;
    }
    output.append(blocco, static_cast<std::size_t>(n));
    return true;
}

bool SessionePty::attendi(const std::string& testo, std::chrono::milliseconds limite,
                          const char* file, int riga) {
    return attendiChe(
        [&](const std::string& dalSegno) { return dalSegno.find(testo) != std::string::npos; },
        limite, file, riga);
}

bool SessionePty::attendiChe(const std::function<bool(const std::string&)>& condizione,
                             std::chrono::milliseconds limite, const char* file, int riga) {
    // Output from before the last keys that already meets the condition would let the wait
    // pass before the program has answered them: a race the test must close with a mark.
    if (segno < primaDeiTasti && condizione(output.substr(segno, primaDeiTasti - segno))) {
        // With the mark at 10 and the keys at 25, the condition was tried on bytes 10 to 24. The
        // failure is reported at the caller's file and line, and the wait still goes on.
        ADD_FAILURE_AT(file, riga)
            << "a wait met by output from before the last keys typed: "
               "mark before typing. Since the mark, before the keys:\n"
            << testing::PrintToString(output.substr(segno, primaDeiTasti - segno));
    }
    const auto scadenza = Orologio::now() + limite;
    while (!condizione(output.substr(segno))) {
        // A child can be reaped only once, so its status is kept in statoFinale for attendiFine.
        if (!finito && waitpid(figlio, &statoFinale, WNOHANG) == figlio) {
            finito = true;
        }
        if (finito) { // nothing more will come once what is buffered is read
            while (leggiDisponibile(0)) {
            }
            return condizione(output.substr(segno));
        }
        if (Orologio::now() >= scadenza) {
            return false;
        }
        // Waits at most 100 ms at a time, so that the child's end is noticed even when it writes
        // nothing.
        leggiDisponibile(std::min(millisecondiRimasti(scadenza), 100));
    }
    return true;
}

// Output that arrives during the pause is read first and counts as written before the keys;
// primaDeiTasti records that border for the check in attendiChe.
void SessionePty::digita(const std::string& byte) {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    while (leggiDisponibile(0)) {
    }
    primaDeiTasti = output.size();
    // Here the master carries only what the terminal shows, and what it held before the keys is
    // thrown away so that attendiSulTerminale cannot match it.
    if (uscita != master) {
        for (pollfd attesa{master, POLLIN, 0}; poll(&attesa, 1, 0) > 0;) {
            char blocco[4096];
            if (read(master, blocco, sizeof blocco) <= 0) {
                break;
            }
        }
        sulTerminaleDaiTasti.clear();
    }
    // A long paste fills the terminal's buffers: what the program writes meanwhile is read, as a
    // terminal would show it, so that neither side waits for the other.
    std::size_t scritti = 0;
    while (scritti < byte.size()) {
        pollfd attese[2] = {{master, POLLOUT, 0}, {uscita, POLLIN, 0}};
        if (poll(attese, uscita >= 0 ? 2 : 1, 1000) <= 0) {
            continue;
        }
        if ((attese[1].revents & POLLIN) != 0) {
            leggiDisponibile(0);
        }
        if ((attese[0].revents & POLLOUT) == 0) {
            continue;
        }
        // Sends small pieces so that output is read between them: 600 bytes go as 256, 256 and 88
        // if each is taken whole. A partial write continues from scritti.
        const std::size_t blocco = std::min<std::size_t>(byte.size() - scritti, 256);
        const ssize_t n = write(master, byte.data() + scritti, blocco);
        if (n > 0) {
            scritti += static_cast<std::size_t>(n);
        } else if (errno != EINTR && errno != EAGAIN) {
            break;
        }
    }
}

// Reads what is already waiting before setting the mark, or earlier output would later seem to
// have come after it.
void SessionePty::segna() {
    while (leggiDisponibile(0)) {
    }
    segno = output.size();
}

std::string SessionePty::dalSegno() const {
    return output.substr(segno);
}

// Uses the status already collected if attendiChe reaped the child. The result holds all the
// output since the start, not just that from the mark; on a timeout esito is untouched and the
// child goes on running.
bool SessionePty::attendiFine(Esito& esito, std::chrono::milliseconds limite) {
    const auto scadenza = Orologio::now() + limite;
    for (;;) {
        int statoAttesa = statoFinale;
        if (finito || waitpid(figlio, &statoAttesa, WNOHANG) == figlio) {
            finito = true;
            while (leggiDisponibile(0)) {
            }
            registraFine(statoAttesa, esito);
            esito.output = output;
            return true;
        }
        if (Orologio::now() >= scadenza) {
            return false;
        }
        // With the output closed, leggiDisponibile returns at once, so this sleep keeps the loop
        // from spinning.
        if (!leggiDisponibile(20) && uscita < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

// Asks the slave side how many typed bytes wait there for the program to read; a failed request
// counts as none.
std::size_t SessionePty::tastiNonLetti() const {
    int quanti = 0;
    return ioctl(slave, FIONREAD, &quanti) == 0 && quanti > 0 ? static_cast<std::size_t>(quanti)
                                                              : 0;
}

termios SessionePty::modiAttuali() const {
    termios modi{};
    tcgetattr(slave, &modi);
    return modi;
}

// A failed ASSERT returns from this function alone, so the caller goes on unless it checks. The
// menu choice is sent without Enter, while the number of players ends with the CR that the Enter
// key sends.
void finoAlNome(SessionePty& pty, int giocatori) {
    ASSERT_TRUE(pty.attendi("scelta : "));
    pty.digita("1");
    ASSERT_TRUE(pty.attendi("inserire ? : "));
    pty.digita(std::to_string(giocatori) + "\r");
    ASSERT_TRUE(pty.attendi("Nome : "));
}

// Takes the text between " : " and the line end: "   Giocatore n.1 : Anna\r\n" gives "Anna". It
// expects the line ends of a terminal, and stops at the first line that is incomplete or whose
// separator lies beyond its end.
std::vector<std::string> nomiElencati(const std::string& output) {
    std::vector<std::string> nomi;
    const std::string inizio = "   Giocatore n.";
    for (std::size_t dove = output.find(inizio); dove != std::string::npos;
         dove = output.find(inizio, dove + 1)) {
        const std::size_t nome = output.find(" : ", dove);
        const std::size_t fine = output.find("\r\n", dove);
        if (nome == std::string::npos || fine == std::string::npos || nome > fine) {
            break;
        }
        nomi.push_back(output.substr(nome + 3, fine - nome - 3));
    }
    return nomi;
}

void esciConE(SessionePty& pty) {
    pty.digita("e");
    Esito esito;
    ASSERT_TRUE(pty.attendiFine(esito));
    EXPECT_EQ(esito.stato, 0);
}

// Returns the state letter from /proc, such as Z for a zombie, or 0 when the process is gone or
// the line is too short.
char statoProcesso(pid_t pid) {
    std::ifstream stato("/proc/" + std::to_string(pid) + "/stat");
    std::string riga;
    if (!std::getline(stato, riga)) {
        return 0;
    }
    // The name in parentheses may itself hold spaces and parentheses, so the last one is sought:
    // in "42 (a) b) S 1" it is at 8, and the state S at 10.
    const std::size_t dopoIlNome = riga.rfind(')');
    if (dopoIlNome == std::string::npos || dopoIlNome + 2 >= riga.size()) {
        return 0;
    }
    return riga.at(dopoIlNome + 2);
}
