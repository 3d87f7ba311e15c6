#include "eventi_console.h"

#include "tasti.h"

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

bool primaMeta(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool secondaMeta(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

int TastiDaEventi::tasto(const EventoTasto& evento) {
    if (!evento.premuto) {
        // Alt let go after digits on the keypad: the character they compose comes with it.
        return evento.tastoVirtuale == vkAlt && evento.carattere != 0 ? carattere(evento) : nessuno;
    }
    if (soloModificatore(evento.tastoVirtuale)) {
        return nessuno;
    }
    if (const int modifica = tastoDiModifica(evento.tastoVirtuale)) {
        primaMetaInArrivo = false;
        return modifica;
    }
    const bool alt = (evento.statoControlli & (altDestro | altSinistro)) != 0;
    const bool ctrl = (evento.statoControlli & (ctrlDestro | ctrlSinistro)) != 0;
    const bool tastierino =
        evento.tastoVirtuale >= vkNumerico0 && evento.tastoVirtuale <= vkNumerico9;
    if (alt && !ctrl && tastierino && evento.carattere == 0) {
        return nessuno; // a digit of an Alt+keypad character, which comes as Alt is let go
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

} // namespace tasti
