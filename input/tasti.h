#pragma once

#include <functional>
#include <string>

// Turns the bytes a terminal, a pipe or a file sends into key codes, one code per key, on every
// platform.
namespace tasti {

constexpr int invio = 13;
constexpr int cancella = 8;
// A special key (arrow, F-key, Delete, Alt+key, lone Escape), a mouse report, a terminal's
// answer: a code no screen acts on, whose low 8 bits are 0.
constexpr int speciale = 256;
// End of input.
constexpr int fine = -1;

// The character a screen that reads single keys takes a code for: a special key's is 0, which
// no screen acts on.
constexpr char comando(int codice) {
    return static_cast<char>(codice & 0xFF);
}

// The special keys a line editor tells apart. Like speciale, their low 8 bits are 0, so a screen
// that reads single keys can never take one for a key of its own.
constexpr int esc = 2 * 256;
constexpr int sinistra = 3 * 256;
constexpr int destra = 4 * 256;
constexpr int su = 5 * 256;
constexpr int giu = 6 * 256;
constexpr int inizioRiga = 7 * 256;
constexpr int fineRiga = 8 * 256;
constexpr int cancellaAvanti = 9 * 256;

// How long a byte source waits for the byte asked of it.
enum class Attesa {
    tasto,    // until the next byte comes
    sequenza, // the rest of an escape sequence: at a terminal only as long as a key's bytes
              // take to arrive; through a pipe what follows belongs to it, so until it comes
    pronto,   // only a byte that is there already
};

// What a byte source answers besides a byte 0 to 255.
constexpr int nessunByte = -2; // nothing within the wait asked for
constexpr int fineByte = -1;   // end of input; a source keeps answering it from then on

using SorgenteByte = std::function<int(Attesa attesa)>;

// Where the bytes come from. A terminal sends Alt+Enter as ESC and a line end together; in a
// file or a pipe an Escape before a line end is a stray byte, and the line end stays one.
enum class Provenienza { flusso, terminale };

// The bytes of a string as a pipe delivers them: nothing to wait for, then the end.
SorgenteByte sorgenteDi(const std::string& byte);

// The decoder of one input stream. It follows ECMA-48 to each sequence's end, whatever the
// introducer: CSI (ESC [ or the 8-bit 0x9B) with parameters and intermediates, SS3 (ESC O or
// 0x8F) with parameters, control strings (OSC, DCS, APC, PM, SOS) to their terminator, ESC with
// intermediates, and ESC before a key or a whole sequence for Alt. A C1 control written in
// UTF-8 (U+009B for CSI) is the same control as its 8-bit form. It keeps what it read ahead
// and where a UTF-8 character stands, so one decoder serves a stream from its start to its end.
class Decodificatore {
public:
    explicit Decodificatore(SorgenteByte sorgente, Provenienza provenienza = Provenienza::flusso);

    // One key for a screen: a byte 0 to 255 as it is, except that CR, LF and CR LF give one
    // invio, DEL and BS give cancella, and the numeric keypad gives its digit, sign or invio;
    // every sequence is consumed whole and gives speciale, and so does an ASCII character typed
    // as itself with the combining marks already there after it (a decomposed character, from a
    // paste or an input method); fine at end of input.
    int tasto();

    // The same, but the keys that edit a line keep codes of their own: a lone Escape gives esc;
    // arrows, Home, End and Delete, in every spelling terminals use and with or without
    // modifiers, give sinistra to cancellaAvanti; every other sequence, Alt+key included, gives
    // speciale.
    int tastoRiga();

private:
    int byte(Attesa attesa);
    void restituisci(int byte);
    void restituisci(const std::string& byte);
    bool seguonoSegni();
    int dopoInvio();
    // Whether an ESC after this ESC may be Alt with a sequence, or is a key of its own.
    enum class DopoAlt { altConSequenza, tastoASe };
    // Which introducer a CSI came with: ESC [ (where the Linux console's F-keys start too) or
    // the 8-bit 0x9B.
    enum class Introduttore { escParentesi, ottoBit };
    int dopoEsc(DopoAlt dopoAlt);
    int altConSequenza();
    int csi(Introduttore introduttore);
    int ss3();
    int stringaDiControllo();
    bool stInUtf8();
    int intermedi(int byte);
    int controlloC1(int byte);
    void saltaContinuazioni(int primo);

    SorgenteByte sorgente;
    Provenienza provenienza;
    std::string restituiti;   // read ahead and given back, the next one last
    int continuazioni = 0;    // the bytes still due to the UTF-8 character under way
    bool c2InArrivo = false;  // that character began with 0xC2, as the C1 controls do
    bool tastoDaSolo = false; // the last key was its own byte, not a sequence's meaning
};

} // namespace tasti
