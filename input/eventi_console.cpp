#include "eventi_console.h"

#include "tasti.h"
#include "testo.h"
#include "utf16.h"

#include <string>

namespace tasti {

namespace {

using namespace console;

bool soloModificatore(std::uint16_t tasto) {
    switch (tasto) {
    case vkShift:
    case vkCtrl:
    case vkAlt:
    case vkBloccoMaiuscole:
    case vkBloccoNumeri:
    case vkBloccoScorrimento:
    case vkWinSinistro:
    case vkWinDestro:
        return true;
    default:
        return tasto >= vkShiftSinistro && tasto <= vkAltDestro; // each side's Shift, Ctrl, Alt
    }
}

// The keys a line editor tells apart, as the input core names them from a terminal's sequences.
int tastoDiModifica(std::uint16_t tasto) {
    switch (tasto) {
    case vkSinistra:
        return sinistra;
    case vkDestra:
        return destra;
    case vkSu:
        return su;
    case vkGiu:
        return giu;
    case vkInizio:
        return inizioRiga;
    case vkFine:
        return fineRiga;
    case vkCanc:
        return cancellaAvanti;
    case vkEsc:
        return esc;
    default:
        return 0;
    }
}

bool altroSpeciale(std::uint16_t tasto) {
    return tasto == vkPaginaSu || tasto == vkPaginaGiu || tasto == vkIns || tasto == vkPausa ||
           (tasto >= vkF1 && tasto <= vkF24);
}

// A digit of the numeric keypad, which Alt composes a character with. With Num Lock off the same
// keys come as arrows and the like, which compose nothing here: a character could not be told
// from the one wine hands over with Alt's release.
bool cifraDelTastierino(const EventoTasto& evento) {
    return evento.tastoVirtuale >= vkNumerico0 && evento.tastoVirtuale <= vkNumerico9;
}

bool primaMeta(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool secondaMeta(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

constexpr char16_t ctrlC = 0x03;

bool controllo(char16_t c) {
    return c < 0x20 || c == 0x7F;
}

bool alt(const EventoTasto& evento) {
    return (evento.statoControlli & (altDestro | altSinistro)) != 0;
}

bool ctrl(const EventoTasto& evento) {
    return (evento.statoControlli & (ctrlDestro | ctrlSinistro)) != 0;
}

} // namespace

// Alt let go after digits on the keypad: the character they compose comes with it. Wine hands
// the last character typed over with Alt's release too, after Alt with any key: that is no
// character of the keypad's, whichever key was let go first.
int TastiDaEventi::alRilascio(const EventoTasto& evento) {
    if (evento.tastoVirtuale != vkAlt) {
        return nessuno;
    }
    const bool composto = cifreConAlt > 0;
    cifreConAlt = 0;
    return composto && evento.carattere != 0 ? carattere(evento) : nessuno;
}

// The Windows keys' own presses and releases tell whether one is held: the console sets no state
// of theirs on the keys pressed with them.
void TastiDaEventi::tieniIWindows(const EventoTasto& evento) {
    const unsigned bit = evento.tastoVirtuale == vkWinSinistro ? 1U
                         : evento.tastoVirtuale == vkWinDestro ? 2U
                                                               : 0U;
    windowsPremuti = evento.premuto ? windowsPremuti | bit : windowsPremuti & ~bit;
}

int TastiDaEventi::tasto(const EventoTasto& evento) {
    tieniIWindows(evento);
    if (!evento.premuto) {
        return alRilascio(evento);
    }
    if (evento.tastoVirtuale == vkInterruzione) {
        primaMetaInArrivo = false;
        return ctrlC; // Ctrl-Break, which wine's window console hands over as a key
    }
    if (evento.tastoVirtuale == vkAlt) {
        cifreConAlt = 0; // Alt pressed: a composition starts afresh
    }
    if (soloModificatore(evento.tastoVirtuale)) {
        return nessuno;
    }
    if (windowsPremuti != 0) {
        primaMetaInArrivo = false;
        return speciale;
    }
    const bool conAlt = alt(evento);
    const bool conCtrl = ctrl(evento);
    if (conAlt && !conCtrl && evento.carattere == 0 && cifraDelTastierino(evento)) {
        ++cifreConAlt;
        return nessuno; // a digit of an Alt+keypad character, which comes as Alt is let go
    }
    if (const int modifica = tastoDiModifica(evento.tastoVirtuale)) {
        primaMetaInArrivo = false;
        return modifica;
    }
    // AltGr is Alt with Ctrl, and types characters of its own: @ # [ ] on an Italian keyboard,
    // never a control. Wine gives ESC DEL and ESC LF from a terminal (Alt+Backspace,
    // Alt+keypad Enter) both Alt and Ctrl. Ctrl-C ends the game whatever else is held.
    const bool altConControllo = conAlt && controllo(evento.carattere) && evento.carattere != ctrlC;
    if (altroSpeciale(evento.tastoVirtuale) || evento.carattere == 0 || (conAlt && !conCtrl) ||
        altConControllo) {
        primaMetaInArrivo = false;
        return speciale;
    }
    return carattere(evento);
}

int TastiDaEventi::carattere(const EventoTasto& evento) {
    const char16_t c = evento.carattere;
    primaMetaInArrivo = primaMeta(c);
    if (primaMetaInArrivo) {
        return nessuno; // the pair is one key, which comes with its second half
    }
    if (secondaMeta(c)) {
        return speciale;
    }
    switch (c) {
    case u'\r':
    case u'\n':
        return invio;
    case 0x08:
    case 0x7F:
        return cancella;
    default:
        break;
    }
    return c < 0x80 ? static_cast<int>(c) : speciale;
}

namespace {

// A character that joins the one before it: a combining mark.
bool segno(char32_t punto) {
    if (punto < 0x300 || (punto >= 0xD800 && punto <= 0xDFFF)) {
        return false;
    }
    const std::string carattere = testo::utf8Di(punto);
    return testo::siUnisce(carattere, 0, carattere.size());
}

// A key that types nothing of its own among the events waiting: a release, a modifier.
bool trascurato(const EventoTasto& evento) {
    return !evento.premuto || soloModificatore(evento.tastoVirtuale);
}

} // namespace

std::size_t TastiDaEventi::segniDopo(const EventoTasto* inAttesa, std::size_t quanti) {
    std::size_t presi = 0;
    char16_t meta = 0; // the first half of a pair, whose mark comes with the second
    for (std::size_t i = 0; i < quanti; ++i) {
        const EventoTasto& evento = inAttesa[i];
        if (trascurato(evento)) {
            continue;
        }
        const char16_t c = evento.carattere;
        if (meta == 0 && primaMeta(c)) {
            meta = c;
            continue;
        }
        char32_t punto = c;
        if (meta != 0) {
            if (!secondaMeta(c)) {
                break;
            }
            punto = 0x10000 + ((static_cast<char32_t>(meta) - 0xD800) << 10) +
                    (static_cast<char32_t>(c) - 0xDC00);
            meta = 0;
        }
        if (!segno(punto)) {
            break;
        }
        presi = i + 1;
    }
    return presi;
}

namespace {

bool tra(char16_t c, char16_t da, char16_t a) {
    return c >= da && c <= a;
}

// Where a sequence's next character leaves it, as ECMA-48 reads a CSI or an SS3.
enum class Passo { continua, finale, fuori };

Passo passoCsi(char16_t c, std::size_t letti) {
    if (letti == 0 && c == u'[') {
        return Passo::continua; // the Linux console's F1 to F5, ESC [ [ A to ESC [ [ E
    }
    if (c == u'$' && letti > 0) {
        return Passo::finale; // rxvt's Shift with a key of ~, ESC [ 2 $
    }
    if (tra(c, 0x20, 0x3F)) {
        return Passo::continua;
    }
    return tra(c, 0x40, 0x7E) ? Passo::finale : Passo::fuori;
}

Passo passoSs3(char16_t c) {
    if (tra(c, 0x30, 0x3F)) {
        return Passo::continua;
    }
    return tra(c, 0x40, 0x7E) ? Passo::finale : Passo::fuori;
}

} // namespace

std::size_t TastiDaEventi::restoDellaSequenza(const EventoTasto& tasto, const EventoTasto* inAttesa,
                                              std::size_t quanti) {
    const char16_t introduttore = tasto.carattere;
    if (!tasto.premuto || !alt(tasto) || ctrl(tasto) ||
        (introduttore != u'[' && introduttore != u'O')) {
        return 0;
    }
    std::size_t presi = 0;
    std::size_t letti = 0;
    for (std::size_t i = 0; i < quanti; ++i) {
        const EventoTasto& evento = inAttesa[i];
        if (trascurato(evento)) {
            continue;
        }
        // A key with Alt or Ctrl is a key of its own: wine's next ESC, say.
        if (alt(evento) || ctrl(evento)) {
            break;
        }
        const char16_t c = evento.carattere;
        const Passo passo = introduttore == u'[' ? passoCsi(c, letti) : passoSs3(c);
        if (passo == Passo::fuori) {
            break;
        }
        presi = i + 1;
        ++letti;
        if (passo == Passo::finale) {
            break;
        }
    }
    return presi;
}

} // namespace tasti
