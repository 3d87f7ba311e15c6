// The console services on Windows: at a console, keys from the console's input events and words
// from its own line input, read as UTF-16 and held as UTF-8; standard input that is not a
// console (a pipe, a file) goes through the input core exactly as on POSIX. The screen is cleared
// with escape sequences where the console takes them, through the console API elsewhere.
//
// Escape sequences written: the shared ones (terminale.cpp), at a console only where it takes
// them; none of its own.

#include "piattaforma.h"

#include "eventi_console.h"
#include "nomi.h"
#include "servizi.h"
#include "tasti.h"
#include "terminale.h"
#include "utf16.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace terminale {

using windows::console;

namespace {

HANDLE handleDiUscita() {
    return GetStdHandle(STD_OUTPUT_HANDLE);
}

// Ctrl-C, where the console hands it over as a key rather than to the handler: with its
// processing of Ctrl-C turned off.
constexpr int ctrlC = 3;
// Ctrl-Z at the start of a console line ends the input, as the C runtime takes it.
constexpr char16_t ctrlZ = 0x1A;
constexpr DWORD bloccoConsole = 1024;

DWORD modoOriginale = 0;
bool modoSalvato = false;
bool sequenzeAttive = false;
bool sequenzeProvate = false;

void abilitaSequenze() {
    if (GetConsoleMode(handleDiUscita(), &modoOriginale) == 0) {
        return;
    }
    modoSalvato = true;
    sequenzeAttive =
        SetConsoleMode(handleDiUscita(), modoOriginale | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

tasti::TastiDaEventi tastiDaEventi;

tasti::EventoTasto comeEvento(const INPUT_RECORD& evento) {
    if (evento.EventType != KEY_EVENT) {
        return {false, 0, 0, 0}; // no key: passed over as a release is
    }
    const KEY_EVENT_RECORD& tasto = evento.Event.KeyEvent;
    return {tasto.bKeyDown != 0, tasto.wVirtualKeyCode,
            static_cast<char16_t>(tasto.uChar.UnicodeChar),
            static_cast<std::uint32_t>(tasto.dwControlKeyState)};
}

// Takes the events already waiting that `quanti` counts as part of the key just read: after an
// ASCII character the combining marks that join it (a decomposed é from a paste), after Alt+[ or
// Alt+O the rest of a sequence wine did not know. Whether it took any.
template <typename Conta> bool prendiInAttesa(HANDLE ingresso, Conta quanti) {
    constexpr DWORD guardati = 64;
    INPUT_RECORD inAttesa[guardati];
    DWORD presenti = 0;
    if (PeekConsoleInputW(ingresso, inAttesa, guardati, &presenti) == 0 || presenti == 0) {
        return false;
    }
    tasti::EventoTasto eventi[guardati];
    for (DWORD i = 0; i < presenti; ++i) {
        eventi[i] = comeEvento(inAttesa[i]);
    }
    const std::size_t presi = quanti(eventi, presenti);
    DWORD tolti = 0;
    return presi > 0 &&
           ReadConsoleInputW(ingresso, inAttesa, static_cast<DWORD>(presi), &tolti) != 0;
}

// The next key from the console's own input events, which carry each character as UTF-16 and
// each special key by its virtual-key code, whatever the code page; fine once the console's
// input is gone. Mouse and size events are no keys; a change of focus lets go of the keys held.
// A key repeated by holding it down comes as an event a repeat.
int tastoDallaConsole() {
    const HANDLE ingresso = GetStdHandle(STD_INPUT_HANDLE);
    for (;;) {
        INPUT_RECORD evento;
        DWORD letti = 0;
        if (ReadConsoleInputW(ingresso, &evento, 1, &letti) == 0) {
            return tasti::fine;
        }
        if (letti == 1 && evento.EventType == FOCUS_EVENT) {
            tastiDaEventi.fuocoCambiato();
        }
        if (letti == 0 || evento.EventType != KEY_EVENT) {
            continue;
        }
        const tasti::EventoTasto letto = comeEvento(evento);
        const int codice = tastiDaEventi.tasto(letto);
        if (codice >= ' ' && codice < 0x7F &&
            prendiInAttesa(ingresso, tasti::TastiDaEventi::segniDopo)) {
            return tasti::speciale;
        }
        if (codice == tasti::speciale) {
            prendiInAttesa(ingresso, [&letto](const tasti::EventoTasto* eventi, std::size_t n) {
                return tasti::TastiDaEventi::restoDellaSequenza(letto, eventi, n);
            });
        }
        if (codice != tasti::TastiDaEventi::nessuno) {
            return codice;
        }
    }
}

// A folder given as the input cannot be read, and Windows says only that the read is no function
// of it.
bool cartella(HANDLE handle) {
    FILE_BASIC_INFO informazioni{};
    return GetFileInformationByHandleEx(handle, FileBasicInfo, &informazioni,
                                        sizeof informazioni) != 0 &&
           (informazioni.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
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
            terminaPerErrore("impossibile leggere l'ingresso",
                             cartella(ingresso) ? EISDIR : windows::erroreC(errore));
        }
        return 0;
    }
    return static_cast<long>(letti);
}

bool ingressoDaConsole() {
    static const bool daConsole = console(GetStdHandle(STD_INPUT_HANDLE));
    return daConsole;
}

constexpr std::size_t bloccoDaFlusso = 65536;
constexpr const char* sequenzeDellaPulizia = "\x1b[H\x1b[2J\x1b[3J";

// Ends the game as Windows ends a process at Ctrl-C, with the console as it was.
[[noreturn]] void terminaPerCtrlC() {
    terminale::ripristina();
    ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

BOOL WINAPI suControllo(DWORD evento) {
    if (evento == CTRL_C_EVENT || evento == CTRL_BREAK_EVENT) {
        terminaPerCtrlC();
    }
    terminale::ripristina();
    return FALSE; // the window is closing, or the session ending: the default handler ends it
}

// One line of the console's own line input, with its editing, as UTF-8 without control bytes.
// False at a Ctrl-Z that starts the line.
bool rigaDallaConsole(std::string& riga) {
    const HANDLE ingresso = GetStdHandle(STD_INPUT_HANDLE);
    std::u16string letta;
    wchar_t blocco[bloccoConsole];
    while (letta.empty() || letta.back() != u'\n') {
        DWORD letti = 0;
        if (ReadConsoleW(ingresso, blocco, bloccoConsole, &letti, nullptr) == 0) {
            const DWORD errore = GetLastError();
            if (errore == ERROR_OPERATION_ABORTED) {
                continue; // Ctrl-C: its handler ends the game
            }
            terminaPerErrore("impossibile leggere l'ingresso", windows::erroreC(errore));
        }
        if (letti == 0) {
            break;
        }
        letta.append(reinterpret_cast<const char16_t*>(blocco), letti);
    }
    if (letta.empty() || letta.front() == ctrlZ) {
        return false;
    }
    riga = nomi::senzaControlli(testo::comeUtf8(letta));
    return true;
}

// Right after the clear's sequences, whether the console printed them as text. Wine's window
// console takes the virtual-terminal mode and then does: carried out, they leave the cursor at the
// window's first column; printed, a dozen columns on. Wine's buffer counts them as printed in a
// terminal too, where the terminal carries them out: a console whose window is not on screen is a
// terminal's (wine's in a terminal, a pseudo console), and its cursor says nothing of them.
bool sequenzeStampate(HANDLE schermo) {
    const HWND finestra = GetConsoleWindow();
    if (finestra == nullptr || IsWindowVisible(finestra) == 0) {
        return false;
    }
    CONSOLE_SCREEN_BUFFER_INFO info;
    return GetConsoleScreenBufferInfo(schermo, &info) != 0 &&
           info.dwCursorPosition.X != info.srWindow.Left;
}

// The console's whole buffer, scrollback included, as "cls" clears it, cell by cell.
void pulisciColConsole(HANDLE schermo, const CONSOLE_SCREEN_BUFFER_INFO& info) {
    std::cout.flush();
    const DWORD celle = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD origine = {0, 0};
    DWORD scritte = 0;
    FillConsoleOutputCharacterA(schermo, ' ', celle, origine, &scritte);
    FillConsoleOutputAttribute(schermo, info.wAttributes, celle, origine, &scritte);
    SetConsoleCursorPosition(schermo, origine);
}

class PiattaformaWindows final : public Piattaforma {
public:
    long leggi(char* dove, std::size_t quanti, tasti::Attesa attesa) override {
        return leggiFlusso(dove, quanti, attesa);
    }
    std::size_t bloccoDiLettura() override { return bloccoDaFlusso; }
    // The console's own keys do not come through the session: its stream is a file's or a pipe's.
    tasti::Provenienza provenienza() override { return tasti::Provenienza::flusso; }

    std::streambuf* uscita() override { return windows::uscitaSullHandle(); }
    bool uscitaSuTerminale() override { return sequenzeAttive && console(handleDiUscita()); }
    // The buffer's width, where the lines wrap, as the console tells it.
    std::size_t colonne() override {
        CONSOLE_SCREEN_BUFFER_INFO schermo;
        return GetConsoleScreenBufferInfo(handleDiUscita(), &schermo) != 0
                   ? static_cast<std::size_t>(schermo.dwSize.X)
                   : 0;
    }

    void entra() override {
        abilitaSequenze();
        SetConsoleCtrlHandler(suControllo, TRUE);
    }

    // At a console the cursor is left at the start of a line, so that whatever comes next (a
    // shell's prompt) does not follow the game's last words on theirs.
    void ripristina() override {
        CONSOLE_SCREEN_BUFFER_INFO schermo;
        if (GetConsoleScreenBufferInfo(handleDiUscita(), &schermo) != 0 &&
            schermo.dwCursorPosition.X != 0) {
            DWORD scritti = 0;
            WriteConsoleA(handleDiUscita(), "\r\n", 2, &scritti, nullptr);
        }
        if (modoSalvato) {
            SetConsoleMode(handleDiUscita(), modoOriginale);
        }
    }

    [[noreturn]] void esciPerErrore(const std::string& riga) override {
        ripristina();
        const std::string messaggio = riga + "\r\n";
        windows::scriviSu(GetStdHandle(STD_ERROR_HANDLE), messaggio.data(), messaggio.size());
        std::_Exit(1);
    }

    // The console asked for the cursor's place instead.
    bool tieneLaColonna() override { return false; }

    std::optional<int> tastoProprio() override {
        if (!ingressoDaConsole()) {
            return std::nullopt;
        }
        const int codice = tastoDallaConsole();
        if (codice == ctrlC) {
            terminaPerCtrlC();
        }
        return codice > 255 ? tasti::speciale : codice; // a screen acts on no special key
    }

    // The console's input ended: no key can come after it.
    bool prossimaRiga(Sessione& inUso, std::string& riga) override {
        if (!ingressoDaConsole()) {
            return Piattaforma::prossimaRiga(inUso, riga);
        }
        if (!rigaDallaConsole(riga)) {
            terminaAllaFineDellIngresso();
        }
        return true;
    }

    // By the sequences where the console takes them, in one write; through the console API
    // elsewhere. Not at a console, the sequences mark where the screen begins, as a terminal
    // would see it.
    bool pulisciConMezziPropri() override {
        const HANDLE schermo = handleDiUscita();
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (!console(schermo) || GetConsoleScreenBufferInfo(schermo, &info) == 0 ||
            (sequenzeAttive && sequenzeProvate)) {
            return false;
        }
        if (sequenzeAttive) {
            std::cout << sequenzeDellaPulizia << std::flush;
            sequenzeProvate = true;
            if (sequenzeStampate(schermo)) {
                sequenzeAttive = false;
            } else {
                return true;
            }
        }
        pulisciColConsole(schermo, info);
        return true;
    }

    std::uint32_t processo() override { return GetCurrentProcessId(); }

    std::size_t colonnaDelCursore(Sessione&) override {
        std::cout.flush();
        CONSOLE_SCREEN_BUFFER_INFO schermo;
        return GetConsoleScreenBufferInfo(handleDiUscita(), &schermo) != 0
                   ? static_cast<std::size_t>(schermo.dwCursorPosition.X)
                   : 0;
    }
};

} // namespace

Piattaforma& piattaforma() {
    static PiattaformaWindows istanza;
    return istanza;
}

} // namespace terminale
