#pragma once

#include <cstddef>
#include <cstdint>

// The Windows console's key events, as ReadConsoleInputW gives them, turned into the key codes
// of tasti.h, on every platform, so that the rules can be tried anywhere. The event carries the
// character as UTF-16, whatever the console's code page: a letter is the same event under every
// one of them.
namespace tasti {

// One key event, with the fields of the console's KEY_EVENT_RECORD that tell the key apart.
struct EventoTasto {
    bool premuto = true;              // bKeyDown: false for a release
    std::uint16_t tastoVirtuale = 0;  // wVirtualKeyCode
    char16_t carattere = 0;           // uChar.UnicodeChar: 0 for a key that types nothing
    std::uint32_t statoControlli = 0; // dwControlKeyState
};

// The console's own numbers for the keys and states the rules name.
namespace console {
constexpr std::uint32_t altDestro = 0x0001;
constexpr std::uint32_t altSinistro = 0x0002;
constexpr std::uint32_t ctrlDestro = 0x0004;
constexpr std::uint32_t ctrlSinistro = 0x0008;
constexpr std::uint32_t maiuscole = 0x0010;

constexpr std::uint16_t vkInterruzione = 0x03; // Ctrl-Break

constexpr std::uint16_t vkBackspace = 0x08;
constexpr std::uint16_t vkTab = 0x09;
constexpr std::uint16_t vkInvio = 0x0D;
constexpr std::uint16_t vkShift = 0x10;
constexpr std::uint16_t vkCtrl = 0x11;
constexpr std::uint16_t vkAlt = 0x12;
constexpr std::uint16_t vkPausa = 0x13;
constexpr std::uint16_t vkBloccoMaiuscole = 0x14;
constexpr std::uint16_t vkEsc = 0x1B;
constexpr std::uint16_t vkPaginaSu = 0x21;
constexpr std::uint16_t vkPaginaGiu = 0x22;
constexpr std::uint16_t vkFine = 0x23;
constexpr std::uint16_t vkInizio = 0x24;
constexpr std::uint16_t vkSinistra = 0x25;
constexpr std::uint16_t vkSu = 0x26;
constexpr std::uint16_t vkDestra = 0x27;
constexpr std::uint16_t vkGiu = 0x28;
constexpr std::uint16_t vkIns = 0x2D;
constexpr std::uint16_t vkCanc = 0x2E;
constexpr std::uint16_t vkWinSinistro = 0x5B;
constexpr std::uint16_t vkWinDestro = 0x5C;
constexpr std::uint16_t vkNumerico0 = 0x60;
constexpr std::uint16_t vkNumerico9 = 0x69;
constexpr std::uint16_t vkF1 = 0x70;
constexpr std::uint16_t vkF24 = 0x87;
constexpr std::uint16_t vkBloccoNumeri = 0x90;
constexpr std::uint16_t vkBloccoScorrimento = 0x91;
constexpr std::uint16_t vkShiftSinistro = 0xA0;
constexpr std::uint16_t vkAltDestro = 0xA5;
} // namespace console

// What an event is for the screens that read single keys. It keeps the first half of a
// surrogate pair until the second comes, so one reader serves a console from start to end.
class TastiDaEventi {
public:
    // No key: a release, a modifier pressed alone, the first half of a pair.
    static constexpr int nessuno = -2;

    // The key: an ASCII character as it is (CR, LF, BS and DEL as tasti::invio and
    // tasti::cancella, as from a terminal); Ctrl-Break as Ctrl-C, 3; an editing key as the code
    // the input core gives its escape sequences; any other special key, Alt or a Windows key
    // with a key, Alt with a control character (AltGr types printable ones only), and every
    // character beyond ASCII as speciale, one key that means nothing; or nessuno.
    int tasto(const EventoTasto& evento);

    // The focus left the console or came back: a Windows key let go meanwhile sent no release
    // here.
    void fuocoCambiato() { windowsPremuti = 0; }

    // How many of the events already waiting after a key that typed an ASCII character are the
    // marks that join it (a combining accent after a letter: a decomposed character, as a paste
    // or an input method gives it), with the releases among them: all of them belong to that key,
    // which is then no ASCII character. 0 when the next character typed is no such mark.
    static std::size_t segniDopo(const EventoTasto* inAttesa, std::size_t quanti);

    // How many of the events already waiting after `tasto` are the rest of an escape sequence
    // that wine did not know and handed over as Alt with its introducer (Alt+[ or Alt+O) and
    // plain keys: up to the sequence's final byte, as the input core reads a terminal's. 0 after
    // any other key.
    static std::size_t restoDellaSequenza(const EventoTasto& tasto, const EventoTasto* inAttesa,
                                          std::size_t quanti);

private:
    int carattere(const EventoTasto& evento);
    int alRilascio(const EventoTasto& evento);
    void tieniIWindows(const EventoTasto& evento);

    bool primaMetaInArrivo = false;
    // The keypad's digits pressed since Alt was, for the character they compose.
    int cifreConAlt = 0;
    // The Windows keys held down, one bit each: the console sets no state of theirs on a key.
    unsigned windowsPremuti = 0;
};

} // namespace tasti
