// The console services on Windows: at a console, keys from the C runtime's _getch and words from
// the console's own line input through std::cin; standard input that is not a console (a pipe, a
// file) goes through the input core exactly as on POSIX. The screen is cleared through the
// console API.

#include "terminale.h"

#include "flusso.h"
#include "nomi.h"
#include "tasti.h"

#include <cerrno>
#include <conio.h>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <windows.h>

namespace terminale {

namespace {

HANDLE uscita() {
    return GetStdHandle(STD_OUTPUT_HANDLE);
}

bool console(HANDLE handle) {
    DWORD modo = 0;
    return GetConsoleMode(handle, &modo) != 0;
}

// Escape sequences are used only for the progress line, and only where the console takes them.
DWORD modoOriginale = 0;
bool modoSalvato = false;
bool sequenzeAttive = false;

void abilitaSequenze() {
    if (GetConsoleMode(uscita(), &modoOriginale) == 0) {
        return;
    }
    modoSalvato = true;
    sequenzeAttive =
        SetConsoleMode(uscita(), modoOriginale | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

bool soloModificatore(WORD tasto) {
    switch (tasto) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
        return true;
    default:
        return false;
    }
}

// Reads the console's events up to the next key press. A key without a character (arrows,
// F-keys, Delete, Home and the like) or one pressed with Alt (not AltGr, which is Alt with Ctrl)
// is taken here and reported as special: some consoles hand _getch an Alt+key as the bare key.
// Any other key is left for _getch. What _getch would skip anyway (releases, modifiers alone,
// mouse and focus events) is dropped.
bool tastoSpecialeTolto() {
    const HANDLE ingresso = GetStdHandle(STD_INPUT_HANDLE);
    if (!console(ingresso)) {
        return false;
    }
    for (;;) {
        INPUT_RECORD evento;
        DWORD letti = 0;
        if (WaitForSingleObject(ingresso, INFINITE) != WAIT_OBJECT_0 ||
            PeekConsoleInputA(ingresso, &evento, 1, &letti) == 0) {
            return false;
        }
        if (letti == 0) {
            continue;
        }
        const KEY_EVENT_RECORD& tasto = evento.Event.KeyEvent;
        if (evento.EventType == KEY_EVENT && tasto.bKeyDown &&
            !soloModificatore(tasto.wVirtualKeyCode)) {
            const DWORD stato = tasto.dwControlKeyState;
            const bool alt = (stato & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
            const bool ctrl = (stato & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
            const bool speciale = (alt && !ctrl) || tasto.uChar.AsciiChar == 0;
            if (speciale) {
                ReadConsoleInputA(ingresso, &evento, 1, &letti);
            }
            return speciale;
        }
        ReadConsoleInputA(ingresso, &evento, 1, &letti);
    }
}

// Standard input that is not a console: a pipe never times out, so what follows an Escape
// belongs to it; only "what is there already" can find nothing.
long leggiFlusso(char* dove, std::size_t quanti, tasti::Attesa attesa) {
    const HANDLE ingresso = GetStdHandle(STD_INPUT_HANDLE);
    DWORD pronti = 0;
    if (attesa == tasti::Attesa::pronto &&
        PeekNamedPipe(ingresso, nullptr, 0, nullptr, &pronti, nullptr) != 0 && pronti == 0) {
        return -1; // a pipe with nothing in it yet; a file always has its next bytes
    }
    DWORD letti = 0;
    if (ReadFile(ingresso, dove, static_cast<DWORD>(quanti), &letti, nullptr) == 0) {
        const DWORD errore = GetLastError();
        if (errore != ERROR_BROKEN_PIPE && errore != ERROR_HANDLE_EOF) {
            terminaPerErrore("impossibile leggere l'ingresso", EIO);
        }
        return 0;
    }
    return static_cast<long>(letti);
}

bool ingressoDaConsole() {
    static const bool daConsole = console(GetStdHandle(STD_INPUT_HANDLE));
    return daConsole;
}

tasti::Decodificatore& decodificatore() {
    static tasti::FlussoDiByte flusso(leggiFlusso, 65536);
    static tasti::Decodificatore istanza(
        [](tasti::Attesa attesa) { return flusso.prossimoByte(attesa); });
    return istanza;
}

nomi::Parole& parole() {
    static nomi::Parole istanza;
    return istanza;
}

BOOL WINAPI suControllo(DWORD) {
    ripristina();
    return FALSE; // the default handler then ends the process
}

} // namespace

SessioneTerminale::SessioneTerminale() {
    abilitaSequenze();
    SetConsoleCtrlHandler(suControllo, TRUE);
}

SessioneTerminale::~SessioneTerminale() {
    std::cout.flush();
    ripristina();
}

// At a console the cursor is left at the start of a line, so that whatever comes next (a shell's
// prompt) does not follow the game's last words on theirs.
void ripristina() {
    CONSOLE_SCREEN_BUFFER_INFO schermo;
    if (GetConsoleScreenBufferInfo(uscita(), &schermo) != 0 && schermo.dwCursorPosition.X != 0) {
        DWORD scritti = 0;
        WriteConsoleA(uscita(), "\r\n", 2, &scritti, nullptr);
    }
    if (modoSalvato) {
        SetConsoleMode(uscita(), modoOriginale);
    }
}

void terminaPerErrore(const char* cosa, int errore) {
    ripristina();
    std::cerr << "tombola: " << cosa << ": " << std::strerror(errore) << std::endl;
    std::_Exit(1);
}

int leggiTasto() {
    std::cout.flush();
    if (!ingressoDaConsole()) {
        const int codice = decodificatore().tasto();
        if (codice == tasti::fine) {
            ripristina();
            std::exit(0);
        }
        return codice;
    }
    if (tastoSpecialeTolto()) {
        return tasti::speciale;
    }
    const int codice = tasti::decodificaTastoConsole([] { return _getch(); });
    if (codice == tasti::fine) {
        ripristina();
        std::exit(0);
    }
    return codice;
}

std::string leggiParola() {
    std::cout.flush();
    if (!ingressoDaConsole()) {
        return parole().prossima(
            [](std::string& riga) { return nomi::leggiRiga(decodificatore(), riga); });
    }
    // The console's own line input edits the line; a word of control bytes alone is no name.
    std::string parola;
    while (std::cin >> parola) {
        parola = nomi::senzaControlli(parola);
        if (!parola.empty()) {
            return parola;
        }
    }
    return std::string();
}

void pulisciSchermo() {
    std::cout.flush();
    const HANDLE schermo = uscita();
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!console(schermo) || GetConsoleScreenBufferInfo(schermo, &info) == 0) {
        // Not a console: mark where the screen begins, as a terminal would see it.
        std::cout << "\x1b[H\x1b[2J\x1b[3J" << std::flush;
        return;
    }
    const DWORD celle = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD origine = {0, 0};
    DWORD scritte = 0;
    FillConsoleOutputCharacterA(schermo, ' ', celle, origine, &scritte);
    FillConsoleOutputAttribute(schermo, info.wAttributes, celle, origine, &scritte);
    SetConsoleCursorPosition(schermo, origine);
}

bool uscitaSuTerminale() {
    return sequenzeAttive && console(uscita());
}

void scriviAvanzamento(const std::string& testo, bool primo) {
    std::cout << (primo ? "\0337" : "\0338") << testo << "\033[K" << std::flush;
}

void cancellaAvanzamento() {
    std::cout << "\0338\033[K" << std::flush;
}

} // namespace terminale
