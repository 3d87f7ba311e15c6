#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <termios.h>
#include <vector>

// Drives the built tombola the way a player or a script does.

struct Esito {
    std::string output;
    bool terminato = false; // false when it had to be killed at the time limit
    int stato = -1;         // exit status when it exited
    int segnale = 0;        // the signal that ended it, 0 when it exited
};

// The command that starts the game under test: this build's own tombola, or the one named by
// TOMBOLA_ESEGUIBILE_PROVA behind the launcher TOMBOLA_LANCIATORE (qemu-aarch64 for a cross
// build, wine for the Windows build, node for the web build), so that the same tests hold for
// it. The Windows tests run only when it is a Windows build.
const std::vector<std::string>& comandoTombola();
// The same as one line for a shell.
std::string comandoTombolaPerShell();

// Whether the game under test is a Windows program (a PE file), run under wine.
bool giocoWindows();
// Whether it is the web build's launcher (a script run by node).
bool giocoWeb();

// How many times `parte` stands in `testo`, none overlapping.
std::size_t occorrenze(const std::string& testo, const std::string& parte);

// Windows text as the same text would be on Linux: each CR LF a LF again.
std::string testoUnix(const std::string& testo);

// Runs tombola with `ingresso` on a pipe as its standard input and collects its output, CR LF
// made LF again for a Windows program.
// A non-zero `limiteMemoria` caps its address space, in bytes.
Esito eseguiConPipe(const std::string& ingresso,
                    std::chrono::milliseconds limite = std::chrono::seconds(120),
                    std::size_t limiteMemoria = 0);

// The same for any command, such as a shell that starts tombola with redirections of its own.
Esito eseguiComandoConPipe(const std::vector<std::string>& comando, const std::string& ingresso,
                           std::chrono::milliseconds limite = std::chrono::seconds(120),
                           std::size_t limiteMemoria = 0);

// The same for a session that must end by itself with status 0, which it checks.
Esito eseguiSessione(const std::string& ingresso, std::size_t limiteMemoria = 0);

// What the program's text looks like once a terminal's output processing turned \n into \r\n.
std::string comeTerminale(const std::string& testo);

// The text a terminal ends up showing, reduced to its printed characters: escape sequences,
// white space and line ends dropped. A console that redraws the screen its own way, as wine's
// does, can still be compared with the program's text reduced the same way.
std::string testoVisibile(const std::string& output);

bool stessiModi(const termios& a, const termios& b);

// A process's state letter from /proc (R, S, T, Z, ...), or 0 when it is gone.
char statoProcesso(pid_t pid);

struct OpzioniPty {
    std::vector<std::string> comando; // tombola when empty
    bool uscitaSuPipe = false;        // the program writes to a pipe instead of the terminal
    const termios* modi = nullptr;    // the terminal's modes at the start, when not the default
    unsigned short colonne = 132;
    bool ingressoNonBloccante = false; // standard input with O_NONBLOCK set
    std::size_t limiteMemoria = 0;     // a cap on the address space, in bytes, when not 0
};

// tombola under a pseudo-terminal, with the terminal's modes readable before and after.
class SessionePty {
public:
    explicit SessionePty(const OpzioniPty& opzioni = {});
    ~SessionePty();
    SessionePty(const SessionePty&) = delete;
    SessionePty& operator=(const SessionePty&) = delete;

    // Waits until the output since the last mark contains `testo`. A wait that output from
    // before the last keys typed already meets is a fault of the test, and fails it.
    // (The caller's place, where the compiler gives it, names that fault.)
    bool attendi(const std::string& testo,
                 std::chrono::milliseconds limite = std::chrono::seconds(30),
                 const char* file = __builtin_FILE(), int riga = __builtin_LINE());
    // Waits until the output since the last mark satisfies `condizione`.
    bool attendiChe(const std::function<bool(const std::string&)>& condizione,
                    std::chrono::milliseconds limite = std::chrono::seconds(30),
                    const char* file = __builtin_FILE(), int riga = __builtin_LINE());
    // Pauses a moment, so the program is at its read, then types the bytes.
    void digita(const std::string& byte);
    // Sets the mark at the end of the output written so far.
    void segna();
    std::string dalSegno() const;

    // The terminal's window takes a new width, which the kernel tells the program of.
    void ridimensiona(unsigned short colonne);
    // Closes the reading end of the output, so the program's next write breaks the pipe.
    void chiudiUscita();
    // With the output on a pipe: waits until what the program wrote on the terminal itself
    // since the last keys typed contains `testo`.
    bool attendiSulTerminale(const std::string& testo,
                             std::chrono::milliseconds limite = std::chrono::seconds(30));
    // What the program wrote on the terminal itself since the last keys typed, read so far.
    const std::string& sulTerminale() const { return sulTerminaleDaiTasti; }

    // Waits for the program to end; false at the time limit.
    bool attendiFine(Esito& esito, std::chrono::milliseconds limite = std::chrono::seconds(30));

    // How many bytes typed the program has not read yet.
    std::size_t tastiNonLetti() const;

    termios modiIniziali() const { return iniziali; }
    termios modiAttuali() const;
    pid_t pid() const { return figlio; }

private:
    void avvia(const OpzioniPty& opzioni);
    bool leggiDisponibile(int attesaMs);

    int master = -1;
    int slave = -1;
    int uscita = -1; // where the program's output is read
    pid_t figlio = -1;
    bool finito = false; // reaped; its status is statoFinale
    int statoFinale = 0;
    termios iniziali{};
    std::string output;
    std::size_t segno = 0;
    std::size_t primaDeiTasti = 0;    // how much output there was when the last keys were typed
    std::string sulTerminaleDaiTasti; // with the output on a pipe, the terminal's since the keys
};

// From the main menu to the first name of an add command for `giocatori` players, at a terminal.
void finoAlNome(SessionePty& pty, int giocatori = 1);

// The names of a roster listing in the output since the mark, in order.
std::vector<std::string> nomiElencati(const std::string& output);

// Presses e at the main menu and expects the game to end with status 0.
void esciConE(SessionePty& pty);
