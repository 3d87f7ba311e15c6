#include "tasti.h"

#include "testo.h"

#include <utility>

namespace tasti {

namespace {

constexpr int escape = 0x1B;
constexpr int backspace = 0x08;
constexpr int del = 0x7F;
constexpr int campanello = 0x07;
constexpr int annulla = 0x18;   // CAN: ends a sequence under way
constexpr int sostituto = 0x1A; // SUB: likewise
// The 8-bit introducers and terminator of C1.
constexpr int c1Csi = 0x9B;
constexpr int c1Ss3 = 0x8F;
constexpr int c1Dcs = 0x90;
constexpr int c1Sos = 0x98;
constexpr int c1St = 0x9C;
constexpr int c1Osc = 0x9D;
constexpr int c1Pm = 0x9E;
constexpr int c1Apc = 0x9F;
// The first byte of every C1 control written in UTF-8.
constexpr int c1InUtf8 = 0xC2;

bool tra(int byte, int da, int a) {
    return byte >= da && byte <= a;
}

bool parametroOIntermedio(int byte) {
    return tra(byte, 0x20, 0x3F);
}

bool finale(int byte) {
    return tra(byte, 0x40, 0x7E);
}

// How a parsed sequence names a key.
enum class Forma {
    finale,     // ESC [ x or ESC O x, by the final byte, whatever the modifiers
    tastierino, // ESC O x without parameters: the numeric keypad in application mode
    tilde,      // ESC [ n ~, by its first number
};

struct Grafia {
    Forma forma;
    int chiave;
    int tasto;
};

// Every spelling of a key that is not speciale: a new spelling is a new row.
// clang-format off
constexpr Grafia grafie[] = {
    {Forma::finale, 'A', su},
    {Forma::finale, 'B', giu},
    {Forma::finale, 'C', destra},
    {Forma::finale, 'D', sinistra},
    {Forma::finale, 'H', inizioRiga},
    {Forma::finale, 'F', fineRiga},
    // rxvt's arrows with Shift (ESC [ a) and with Ctrl (ESC O a).
    {Forma::finale, 'a', su},
    {Forma::finale, 'b', giu},
    {Forma::finale, 'c', destra},
    {Forma::finale, 'd', sinistra},
    {Forma::tilde, 1, inizioRiga},
    {Forma::tilde, 7, inizioRiga},
    {Forma::tilde, 4, fineRiga},
    {Forma::tilde, 8, fineRiga},
    {Forma::tilde, 3, cancellaAvanti},
    {Forma::tastierino, 'M', invio},
    {Forma::tastierino, 'X', '='},
    {Forma::tastierino, 'j', '*'},
    {Forma::tastierino, 'k', '+'},
    {Forma::tastierino, 'l', ','},
    {Forma::tastierino, 'm', '-'},
    {Forma::tastierino, 'n', '.'},
    {Forma::tastierino, 'o', '/'},
    {Forma::tastierino, 'p', '0'},
    {Forma::tastierino, 'q', '1'},
    {Forma::tastierino, 'r', '2'},
    {Forma::tastierino, 's', '3'},
    {Forma::tastierino, 't', '4'},
    {Forma::tastierino, 'u', '5'},
    {Forma::tastierino, 'v', '6'},
    {Forma::tastierino, 'w', '7'},
    {Forma::tastierino, 'x', '8'},
    {Forma::tastierino, 'y', '9'},
};
// clang-format on

int cerca(Forma forma, int chiave) {
    for (const Grafia& grafia : grafie) {
        if (grafia.forma == forma && grafia.chiave == chiave) {
            return grafia.tasto;
        }
    }
    return speciale;
}

// The key an SS3 sequence (ESC O x) names. With parameters (ESC O 5 C, ESC O 1 ; 2 P) they are
// modifiers: an arrow stays an arrow, and the keypad is only the keypad without them.
enum class Modificatori { nessuno, presenti };

int tastoSs3(int finale, Modificatori modificatori) {
    const int tasto = cerca(Forma::finale, finale);
    return tasto != speciale || modificatori == Modificatori::presenti
               ? tasto
               : cerca(Forma::tastierino, finale);
}

// The key a CSI sequence names from its first parameter and its final byte. Modifiers come as
// further parameters (ESC [ 1 ; 5 D) and do not change which key it is; rxvt ends the keys of ~
// with ^ for Ctrl (and with $ for Shift: see csi).
int tastoCsi(int parametro, int finale) {
    if (finale == '~' || finale == '^') {
        return cerca(Forma::tilde, parametro);
    }
    return parametro > 1 ? speciale : cerca(Forma::finale, finale);
}

} // namespace

SorgenteByte sorgenteDi(const std::string& byte) {
    std::size_t posizione = 0;
    return [byte, posizione](Attesa) mutable {
        return posizione < byte.size() ? static_cast<unsigned char>(byte.at(posizione++))
                                       : fineByte;
    };
}

Decodificatore::Decodificatore(SorgenteByte sorgenteByte, Provenienza da)
    : sorgente(std::move(sorgenteByte)), provenienza(da) {}

int Decodificatore::byte(Attesa attesa) {
    if (!restituiti.empty()) {
        const int primo = static_cast<unsigned char>(restituiti.back());
        restituiti.pop_back();
        return primo;
    }
    return sorgente(attesa);
}

void Decodificatore::restituisci(int byteLetto) {
    if (byteLetto >= 0) {
        restituiti.push_back(static_cast<char>(byteLetto));
    }
}

void Decodificatore::restituisci(const std::string& byteLetti) {
    for (auto dove = byteLetti.rbegin(); dove != byteLetti.rend(); ++dove) {
        restituisci(static_cast<unsigned char>(*dove));
    }
}

int Decodificatore::tasto() {
    const int codice = tastoRiga();
    if (codice > 255) {
        return speciale;
    }
    // Only a character typed as itself takes the marks after it: a key that came as a sequence
    // (the keypad's digits) is that key, and the marks are characters of their own.
    return tastoDaSolo && tra(codice, ' ', '~') && seguonoSegni() ? speciale : codice;
}

// Takes the whole combining marks already there, each joining the one before it; whatever else
// comes, a character of no width that is no mark among them, is left as it was. Whether any was
// taken.
bool Decodificatore::seguonoSegni() {
    bool presi = false;
    for (;;) {
        const int primo = byte(Attesa::pronto);
        if (primo < 0) {
            return presi;
        }
        std::string carattere(1, static_cast<char>(primo));
        const std::size_t annunciati = testo::byteAnnunciati(static_cast<unsigned char>(primo));
        while (carattere.size() < annunciati) {
            const int seguente = byte(Attesa::pronto);
            if (!testo::continuazione(seguente)) {
                restituisci(seguente);
                break;
            }
            carattere += static_cast<char>(seguente);
        }
        const bool segno =
            carattere.size() == annunciati && testo::siUnisce(carattere, 0, annunciati);
        if (!segno) {
            restituisci(carattere);
            return presi;
        }
        presi = true;
    }
}

int Decodificatore::tastoRiga() {
    tastoDaSolo = false;
    const int primo = byte(Attesa::tasto);
    if (primo < 0) {
        return fine;
    }
    if (continuazioni > 0 && testo::continuazione(primo)) {
        --continuazioni;
        // U+0080 to U+009F whose second byte came late: the control all the same.
        return c2InArrivo && tra(primo, 0x80, 0x9F) ? controlloC1(primo) : primo;
    }
    continuazioni = 0;
    c2InArrivo = false;
    switch (primo) {
    case '\r':
        return dopoInvio();
    case '\n':
        return invio;
    case del:
    case backspace:
        return cancella;
    case escape:
        return dopoEsc(DopoAlt::altConSequenza);
    default:
        break;
    }
    if (tra(primo, 0x80, 0x9F)) {
        return controlloC1(primo);
    }
    if (primo == c1InUtf8) {
        const int seguente = byte(Attesa::sequenza);
        if (tra(seguente, 0x80, 0x9F)) {
            return controlloC1(seguente); // U+0080 to U+009F: the same control as its 8-bit form
        }
        restituisci(seguente);
        c2InArrivo = true;
    }
    const std::size_t annunciati = testo::byteAnnunciati(static_cast<unsigned char>(primo));
    continuazioni = annunciati > 1 ? static_cast<int>(annunciati) - 1 : 0;
    tastoDaSolo = true;
    return primo;
}

// CR LF is one line end, as CR and LF are each: an LF already there after a CR goes with it.
int Decodificatore::dopoInvio() {
    const int seguente = byte(Attesa::pronto);
    if (seguente != '\n') {
        restituisci(seguente);
    }
    return invio;
}

// After ESC: a sequence, Alt with a key, or a lone Escape when nothing follows in time.
int Decodificatore::dopoEsc(DopoAlt dopoAlt) {
    const int seguente = byte(Attesa::sequenza);
    if (seguente < 0) {
        return esc;
    }
    switch (seguente) {
    case '[':
        return csi(Introduttore::escParentesi);
    case 'O':
        return ss3();
    case ']':
    case 'P':
    case 'X':
    case '^':
    case '_':
        return stringaDiControllo();
    case escape:
        if (dopoAlt == DopoAlt::altConSequenza) {
            return altConSequenza();
        }
        restituisci(seguente);
        return speciale;
    default:
        break;
    }
    const bool fineRiga = seguente == '\r' || seguente == '\n';
    if (fineRiga && provenienza == Provenienza::terminale) {
        if (seguente == '\r') {
            dopoInvio(); // Alt+Enter, whose CR LF is one key as well
        }
        return speciale;
    }
    if (seguente < 0x20) {
        restituisci(seguente); // a control after ESC is a key of its own, a line end above all
        return speciale;
    }
    if (tra(seguente, 0x20, 0x2F)) {
        return intermedi(seguente);
    }
    saltaContinuazioni(seguente); // Alt with a character beyond ASCII: the whole character
    return speciale;
}

// ESC ESC: Alt with a key that is a sequence itself (Alt+F1, Alt+Left in PuTTY and rxvt), or
// else Alt+Escape, the byte after it a key of its own.
int Decodificatore::altConSequenza() {
    const int seguente = byte(Attesa::sequenza);
    restituisci(seguente);
    if (seguente == '[' || seguente == 'O') {
        dopoEsc(DopoAlt::tastoASe);
    }
    return speciale;
}

int Decodificatore::csi(Introduttore introduttore) {
    int corrente = byte(Attesa::sequenza);
    if (corrente < 0) {
        return speciale; // Alt+[
    }
    if (introduttore == Introduttore::escParentesi && corrente == '[') {
        // The Linux console sends F1 to F5 as ESC [ [ A to ESC [ [ E.
        byte(Attesa::sequenza);
        return speciale;
    }
    int parametro = 0;
    bool primo = true;
    bool qualcosa = false;
    while (parametroOIntermedio(corrente)) {
        if (corrente == '$' && primo && qualcosa && parametro < 1000) {
            // rxvt's Shift with a key of ~ (ESC [ 7 $): an intermediate that ends the sequence.
            return tastoCsi(parametro, '~');
        }
        qualcosa = true;
        if (corrente == ';') {
            primo = false;
        } else if (primo && tra(corrente, '0', '9') && parametro < 1000) {
            parametro = parametro * 10 + (corrente - '0');
        } else if (primo) {
            parametro = 1000; // private or odd parameters name no editing key
        }
        corrente = byte(Attesa::sequenza);
    }
    if (!finale(corrente)) {
        restituisci(corrente); // cut short: what cut it is a key of its own
        return speciale;
    }
    if (corrente == 'M' && !qualcosa) {
        // An X10 mouse report: button, column and row follow as three bytes of any value.
        for (int coordinata = 0; coordinata < 3; ++coordinata) {
            byte(Attesa::sequenza);
        }
        return speciale;
    }
    return tastoCsi(parametro, corrente);
}

int Decodificatore::ss3() {
    int corrente = byte(Attesa::sequenza);
    if (corrente < 0) {
        return speciale; // Alt+O
    }
    Modificatori modificatori = Modificatori::nessuno;
    while (tra(corrente, 0x30, 0x3F)) {
        modificatori = Modificatori::presenti;
        corrente = byte(Attesa::sequenza);
    }
    if (!finale(corrente)) {
        restituisci(corrente);
        return speciale;
    }
    return tastoSs3(corrente, modificatori);
}

// A control string runs to BEL or ST (ESC \, 0x9C, or U+009C in UTF-8) and is cut short by
// CAN, SUB, another ESC, or a pause at a terminal (Alt+] typed, not a string). A line end ends
// it as well, and is left as a key: one stray introducer in a script must not swallow the rest of
// it.
int Decodificatore::stringaDiControllo() {
    int dovute = 0; // continuation bytes of a UTF-8 character in the string, never its ST
    for (;;) {
        const int corrente = byte(Attesa::sequenza);
        if (corrente < 0 || corrente == campanello || corrente == annulla ||
            corrente == sostituto) {
            return speciale;
        }
        if (dovute > 0 && testo::continuazione(corrente)) {
            --dovute;
            continue;
        }
        dovute = 0;
        if (corrente == c1St || (corrente == c1InUtf8 && stInUtf8())) {
            return speciale;
        }
        if (corrente == '\r' || corrente == '\n') {
            restituisci(corrente);
            return speciale;
        }
        if (corrente == escape) {
            const int seguente = byte(Attesa::sequenza);
            if (seguente != '\\') {
                restituisci(seguente);
                restituisci(escape);
            }
            return speciale;
        }
        const std::size_t annunciati = testo::byteAnnunciati(static_cast<unsigned char>(corrente));
        dovute = annunciati > 1 ? static_cast<int>(annunciati) - 1 : 0;
    }
}

// After a 0xC2 in a control string: whether ST in UTF-8 (U+009C) ends it here.
bool Decodificatore::stInUtf8() {
    const int seguente = byte(Attesa::sequenza);
    if (seguente == c1St) {
        return true;
    }
    restituisci(seguente);
    return false;
}

// ESC, intermediates (0x20 to 0x2F), then a final byte, as in ESC ( 0.
int Decodificatore::intermedi(int corrente) {
    while (tra(corrente, 0x20, 0x2F)) {
        corrente = byte(Attesa::sequenza);
    }
    if (!tra(corrente, 0x30, 0x7E)) {
        restituisci(corrente);
    }
    return speciale;
}

// A C1 control in its 8-bit form, which never stands inside a UTF-8 character.
int Decodificatore::controlloC1(int primo) {
    switch (primo) {
    case c1Csi:
        return csi(Introduttore::ottoBit);
    case c1Ss3:
        return ss3();
    case c1Dcs:
    case c1Sos:
    case c1Osc:
    case c1Pm:
    case c1Apc:
        return stringaDiControllo();
    default:
        return speciale;
    }
}

// The continuation bytes of the UTF-8 character that `primo` begins, when it begins one.
void Decodificatore::saltaContinuazioni(int primo) {
    std::size_t dovute = testo::byteAnnunciati(static_cast<unsigned char>(primo));
    for (; dovute > 1; --dovute) {
        const int seguente = byte(Attesa::sequenza);
        if (!testo::continuazione(seguente)) {
            restituisci(seguente);
            return;
        }
    }
}

} // namespace tasti
