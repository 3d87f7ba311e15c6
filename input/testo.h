#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

// Text as a terminal shows it: UTF-8 characters and the columns they take.
namespace testo {

// Whether a byte continues a UTF-8 character (0x80 to 0xBF); a negative value, no byte, does not.
constexpr bool continuazione(int byte) {
    return byte >= 0x80 && byte <= 0xBF;
}

// How many bytes a UTF-8 character that starts with `primo` announces: 2 to 4, or 0 for a byte
// that starts no longer character.
std::size_t byteAnnunciati(unsigned char primo);

// How many bytes the character that starts at byte `i` takes: 2 to 4 for a well-formed UTF-8
// sequence, 1 for anything else, which a terminal shows as one character of its own.
std::size_t lunghezzaCarattere(std::string_view s, std::size_t i);

// The code point of the well-formed character of `n` bytes at `i` (as lunghezzaCarattere gives
// `n`), or the byte itself when `n` is 1.
char32_t puntoDiCodice(std::string_view s, std::size_t i, std::size_t n);

// Where the character that ends just before byte `i` begins.
std::size_t inizioPrecedente(const std::string& s, std::size_t i);

// Where the character that holds byte `i` begins: `i` itself unless `i` is inside a character.
std::size_t inizioDelCarattere(const std::string& s, std::size_t i);

// The columns the `n` bytes at `i` take, as one character: 2 for East Asian wide characters and
// most emoji, 0 for combining marks, 1 otherwise.
std::size_t colonneCarattere(const std::string& s, std::size_t i, std::size_t n);

// Whether the character of `n` bytes at `i` joins the one before it, as a key typed after a
// letter: a combining mark, with no column of its own or with one (a spacing mark, U+1D165); a
// format character of no width (U+200B, U+FEFF) does not.
bool siUnisce(const std::string& s, std::size_t i, std::size_t n);

// Whether the character of `n` bytes at `i` is one of the C1 controls U+0080 to U+009F.
bool controlloC1(const std::string& s, std::size_t i, std::size_t n);

// Whether the byte at `i` is a C1 control in its 8-bit form, 0x80 to 0x9F: a byte in that range
// that no lead byte before it announces as the rest of its UTF-8 character.
bool c1Solitario(const std::string& s, std::size_t i);

// Puts UTF-8 characters together from bytes that come one at a time, as keys do, and hands
// each on once it is whole.
class CarattereInArrivo {
public:
    // `consegna(byte, intero)` gets each character once it is whole, but a C1 control never, and
    // a byte that starts no character as one of its own; a character cut short by what follows
    // comes with intero false: its bytes then stand each for itself, as a terminal shows them.
    using Consegna = std::function<void(const std::string& byte, bool intero)>;

    explicit CarattereInArrivo(Consegna consegna) : consegna(std::move(consegna)) {}

    // A key: a byte 0x80 to 0xFF is taken, as part of a character (true); any other key first
    // cuts the character under way short and is left to the caller (false).
    bool prendi(int tasto);

    // The character under way, cut short, if there is one.
    void completa();

private:
    void aggiungi(unsigned char byte);

    Consegna consegna;
    std::string inAttesa; // the first bytes of a character still arriving
};

} // namespace testo
