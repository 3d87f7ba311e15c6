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

// What a byte source answers besides a byte 0 to 255.
constexpr int nessunByte = -2; // the short wait after an Escape expired
constexpr int fineByte = -1;   // end of input

// leggiByte(true) waits for the next byte; leggiByte(false) waits only as long as the rest of
// an escape sequence takes to arrive. A source that reaches its end must keep answering fineByte.
using SorgenteByte = std::function<int(bool attendi)>;

// Reads one key: a byte 0 to 255 as it is, except CR and LF give invio and DEL and BS give
// cancella; an escape sequence is consumed whole and gives speciale; fine at end of input.
int decodificaTasto(const SorgenteByte& leggiByte);

// The same for the Windows console's key codes, which leggiCodice yields one at a time: a
// special key comes as 0 or 224 followed by a second code, and both give one speciale; a
// negative code is the end of input.
int decodificaTastoConsole(const std::function<int()>& leggiCodice);

} // namespace tasti
