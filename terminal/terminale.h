#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The console services the game needs, over the platform's own terminal.
namespace terminale {

// Puts the terminal in the game's mode (no echo, single keys) for as long as it lives, and
// makes sure the original mode comes back on every way out, signals included.
class SessioneTerminale {
public:
    SessioneTerminale();
    ~SessioneTerminale();
    SessioneTerminale(const SessioneTerminale&) = delete;
    SessioneTerminale& operator=(const SessioneTerminale&) = delete;
};

// Puts the terminal's original mode back, with the cursor at the start of a line; safe to call
// more than once.
void ripristina();

// Restores the terminal, writes "tombola: <cosa>: <the system's reason for errore>" on standard
// error and ends the program with status 1.
[[noreturn]] void terminaPerErrore(const char* cosa, int errore);

// The program's exit status, as main returns it: on a platform where main's return would not
// carry it, the program ends here with it.
int concludi(int stato);

// What a read waits for, told beyond the screen where the platform can (the page offers the keys
// that screen takes): a command at the main menu, a number, a name, any key, a match's command.
enum class Domanda { menu, numero, nome, tasto, comandi };

// Shows what std::cout holds: at once, or where the platform writes as it reads (input from a
// pipe, whose next bytes may be read in already) at its next read, before the game can wait.
void mostra();

// Waits for one key and returns its code (see tasti.h), without echo. Shows std::cout first.
// At end of input the terminal is restored and the program ends with status 0.
int leggiTasto(Domanda domanda = Domanda::tasto);

// Reads one whitespace-delimited word: at a terminal from a line echoed and edited by our line
// editor (at the Windows console, by the console's own line input), elsewhere from the next line
// of the stream. The rest of the line is kept for the next word; an empty word at end of input.
std::string leggiParola();

// The end of the input: no key can come any more. The terminal is restored and the program ends
// with status 0.
[[noreturn]] void terminaAllaFineDellIngresso();

// Clears the screen and homes the cursor.
void pulisciSchermo();

// What a match announces, told beyond the screen where the platform can (the web page) and
// ignored elsewhere: its start, the number just drawn, a prize with its winners, its end.
void notificaInizioPartita();
// A card that holds the number drawn, as the hit lines name it: its player's name, where the
// roster keeps it, and its number.
struct TitolareDellEstratto {
    const std::string* nome;
    std::size_t scheda;
};
// How many of them the platform is told of at the most; 0 where none.
std::size_t titolariDaNotificare();
void notificaEstrazione(int numero, const std::vector<TitolareDellEstratto>& titolari);
void notificaVincita(const char* premio, const std::vector<std::string>& vincitori);
void notificaFinePartita();

// The roster's cards, told beyond the screen where the platform can (the page prints them):
// each player's name and cards, each card its three rows, as the listing shows them.
// They stand where the roster keeps them, for as long as the call lasts.
struct SchedeDiUnGiocatore {
    const std::string* nome;
    std::vector<std::array<const std::vector<int>*, 3>> schede;
};
// How many cards the platform is told of at the most, from the first on; 0 where none.
std::size_t schedeDaNotificare();
void notificaSchede(const std::vector<SchedeDiUnGiocatore>& giocatori, std::uint64_t totale);

// The process's own number, which sets a run apart from another started at the same time.
std::uint32_t processo();

// The time the run started, in nanoseconds since 1970, for its seed: now, unless the platform
// keeps the run's own (the page, which gives a run back after a reload).
std::int64_t oraDellAvvio();

// While it lives, the signals the game handles are held back on the calling thread, and so on
// every thread started meanwhile, which keeps them for good: a stop, a resume or a resize must
// reach the game's own thread, whose handlers look after the terminal. Nothing where the platform
// has no signals.
class SegnaliTrattenuti {
public:
    SegnaliTrattenuti();
    ~SegnaliTrattenuti();
    SegnaliTrattenuti(const SegnaliTrattenuti&) = delete;
    SegnaliTrattenuti& operator=(const SegnaliTrattenuti&) = delete;
};

// Whether the output goes to a terminal.
bool uscitaSuTerminale();

// Whether a line of progress starts at the cursor's place or replaces the one shown.
enum class RigaDiAvanzamento { nuova, aggiornata };

// Writes a transient line of progress, fitted to the terminal's width.
void scriviAvanzamento(const std::string& testo, RigaDiAvanzamento riga);

// Erases the progress line and puts the cursor back where it was before it.
void cancellaAvanzamento();

} // namespace terminale
