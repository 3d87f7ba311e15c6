#pragma once

#include "piattaforma.h"
#include "tasti.h"

#include <cstddef>
#include <streambuf>
#include <string>

// The parts of the POSIX terminal layer that its sources share. Whatever a signal handler calls
// is async-signal-safe.
namespace terminale::posix {

// The reader of file descriptor 0 (lettore.cpp), as the session's byte stream wants it.
long leggiIngresso(char* dove, std::size_t quanti, tasti::Attesa attesa);
std::size_t bloccoDiLettura();
bool ingressoDaTerminale();
// Whether file descriptor 1 is a terminal (uscita.cpp).
bool uscitaSuTerminale();

// Saves the terminal's modes and puts it in the game's mode, once the game is in the
// foreground: started in the background, the game first stops, as terminal programs do.
void preparaModi();
// The saved modes back, or the game's mode again; each only while the game is in the terminal's
// foreground process group, so that the modes of whoever has the terminal stay theirs.
void ripristinaModi();
void impostaModoDiGioco();
bool inPrimoPiano();
// The same for the terminal on `descrittore`; true where that is not a terminal the game has.
bool inPrimoPianoSu(int descrittore);
// Where `descrittore` is a terminal the game is in the background of, the game stops until it
// is brought to the foreground, as a write there stops it under stty tostop: a game in the
// background writes nothing on a terminal somebody else is using.
void attendiPrimoPianoPerScrivere(int descrittore);

// At a terminal, ends the line the cursor stands on unless it is already at a line's start:
// from the end of the line being edited, when one is.
void vaiACapo();
// Writes what the line editor drew, and then keeps what takes the cursor from there to the end
// of the line being edited (empty when none is), for vaiACapo. A signal comes only before or after
// both, so that the moves kept are always those from where the terminal's cursor stands. The
// line is drawn on the terminal the keys come from: the output when it is that terminal, else
// the terminal itself, so that with the output redirected what is typed still shows.
void scriviRigaInModifica(const std::string& disegno, const std::string& versoLaFine);
// Whether the editor draws elsewhere than on the output, which then starts it at the first column.
bool ecoFuoriDallUscita();

// Handlers for job control and for every signal that ends the process, but those that were
// ignored at start, which stay ignored.
void installaGestori();
// Holds back on the calling thread every signal the handlers take, until rilasciaSegnali, which
// gives the mask from before back. Not nested.
void tratteniSegnali();
void rilasciaSegnali();
// Whether the game was continued after a stop since the last call.
bool ripresoDaUnoStop();
// How many times so far the game had the terminal back after a stop that gave it to the shell.
long volteRiavutoIlTerminale();
// Whether the terminal's window changed size since the last call.
bool ridimensionatoDaAllora();
// Readable once a resize or a resume has left work for the reader (-1 where there is none), until
// emptied: a wait for input waits on it too.
int risveglioDelLettore();
void svuotaIlRisveglio();

// The program's output over file descriptor 1, written in full or not at all: a write that fails
// ends the program with a message.
std::streambuf* uscitaSulDescrittore();
// Writes all of it, waiting where the descriptor takes no more for now; any other failure ends
// the program. A closed pipe raises SIGPIPE first, whose default action ends it.
void scriviTuttoSu(int descrittore, const char* dati, std::size_t quanti);

// Restores the terminal, writes the line on standard error and ends with status 1, without
// writing anything more on the output.
[[noreturn]] void esciPerErrore(const std::string& riga);

} // namespace terminale::posix
