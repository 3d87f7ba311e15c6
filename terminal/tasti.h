#pragma once

#include <functional>

// Turns the bytes a terminal sends into key codes, one code per key.
namespace tasti {

constexpr int invio = 13;
constexpr int cancella = 8;
// A special key (arrow, F-key, Delete, Alt+key, lone Escape): a code no screen acts on,
// whose low 8 bits are 0.
constexpr int speciale = 256;
// End of input.
constexpr int fine = -1;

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

// What a byte source answers besides a byte 0 to 255.
constexpr int nessunByte = -2; // the short wait after an Escape expired
constexpr int fineByte = -1;   // end of input

// leggiByte(true) waits for the next byte; leggiByte(false) waits only as long as the rest of
// an escape sequence takes to arrive. A source that reaches its end must keep answering fineByte.
using SorgenteByte = std::function<int(bool attendi)>;

// Reads one key: a byte 0 to 255 as it is, except CR and LF give invio and DEL and BS give
// cancella; an escape sequence is consumed whole and gives speciale; fine at end of input.
int decodificaTasto(const SorgenteByte& leggiByte);

// The same, but the keys that edit a line keep codes of their own: a lone Escape gives esc;
// arrows, Home, End and Delete, in every spelling terminals use and with or without modifiers,
// give sinistra to cancellaAvanti; every other sequence, Alt+key included, gives speciale.
int decodificaTastoRiga(const SorgenteByte& leggiByte);

// The same for the Windows console's key codes, which leggiCodice yields one at a time: a
// special key comes as 0 or 224 followed by a second code, and both give one speciale; a
// negative code is the end of input.
int decodificaTastoConsole(const std::function<int()>& leggiCodice);

} // namespace tasti
