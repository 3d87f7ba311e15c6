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

int TastiDaEventi::tasto(const EventoTasto& evento) {
    if (!evento.premuto) {
        return alRilascio(evento);
    }
    if (evento.tastoVirtuale == vkAlt) {
        cifreConAlt = 0; // Alt pressed: a composition starts afresh
    }
    if (soloModificatore(evento.tastoVirtuale)) {
        return nessuno;
    }
    const bool alt = (evento.statoControlli & (altDestro | altSinistro)) != 0;
    const bool ctrl = (evento.statoControlli & (ctrlDestro | ctrlSinistro)) != 0;
    if (alt && !ctrl && evento.carattere == 0 && cifraDelTastierino(evento)) {
        ++cifreConAlt;
        return nessuno; // a digit of an Alt+keypad character, which comes as Alt is let go
    }
    if (const int modifica = tastoDiModifica(evento.tastoVirtuale)) {
        primaMetaInArrivo = false;
        return modifica;
    }
    // AltGr is Alt with Ctrl, and types characters of its own: @ # [ ] on an Italian keyboard.
    if (altroSpeciale(evento.tastoVirtuale) || evento.carattere == 0 || (alt && !ctrl)) {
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

// A character that takes no column and joins the one before it: a combining mark.
bool segno(char16_t c) {
    if (c < 0x300 || primaMeta(c) || secondaMeta(c)) {
        return false;
    }
    const std::string carattere = testo::comeUtf8(std::u16string(1, c));
    return testo::colonneCarattere(carattere, 0, carattere.size()) == 0;
}

} // namespace

std::size_t TastiDaEventi::segniDopo(const EventoTasto* inAttesa, std::size_t quanti) {
    std::size_t presi = 0;
    for (std::size_t i = 0; i < quanti; ++i) {
        const EventoTasto& evento = inAttesa[i];
        if (!evento.premuto || soloModificatore(evento.tastoVirtuale)) {
            continue;
        }
        if (!segno(evento.carattere)) {
            break;
        }
        presi = i + 1;
    }
    return presi;
}

} // namespace tasti
