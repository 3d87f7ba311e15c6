#pragma once

#include <cstddef>
#include <string>

// Text as a terminal shows it: UTF-8 characters and the columns they take.
namespace testo {

// How many bytes a UTF-8 character that starts with `primo` announces: 2 to 4, or 0 for a byte
// that starts no longer character.
std::size_t byteAnnunciati(unsigned char primo);

// How many bytes the character that starts at byte `i` takes: 2 to 4 for a well-formed UTF-8
// sequence, 1 for anything else, which a terminal shows as one character of its own.
std::size_t lunghezzaCarattere(const std::string& s, std::size_t i);

// The code point of the well-formed character of `n` bytes at `i` (as lunghezzaCarattere gives
// `n`), or the byte itself when `n` is 1.
char32_t puntoDiCodice(const std::string& s, std::size_t i, std::size_t n);

// Where the character that ends just before byte `i` begins.
std::size_t inizioPrecedente(const std::string& s, std::size_t i);

// Where the character that holds byte `i` begins: `i` itself unless `i` is inside a character.
std::size_t inizioDelCarattere(const std::string& s, std::size_t i);

// The columns the `n` bytes at `i` take, as one character: 2 for East Asian wide characters and
// most emoji, 0 for combining marks, 1 otherwise.
std::size_t colonneCarattere(const std::string& s, std::size_t i, std::size_t n);

// Whether the character of `n` bytes at `i` is one of the C1 controls U+0080 to U+009F.
bool controlloC1(const std::string& s, std::size_t i, std::size_t n);

// Whether the byte at `i` is a C1 control in its 8-bit form, 0x80 to 0x9F: a byte in that range
// that no lead byte before it announces as the rest of its UTF-8 character.
bool c1Solitario(const std::string& s, std::size_t i);

// Puts UTF-8 characters together from bytes that come one at a time, as keys do.
class CarattereInArrivo {
public:
    // A byte 0x80 to 0xFF. `consegna(byte, intero)` gets each character once it is whole, but a
    // C1 control never, and a byte that starts no character as one of its own; a byte that cuts
    // the character under way short first sends that one on, with intero false: its bytes then
    // stand each for itself, as a terminal shows them.
    template <typename Consegna> void aggiungi(unsigned char byte, Consegna&& consegna) {
        if ((byte & 0xC0) == 0x80 && !inAttesa.empty()) {
            inAttesa.push_back(static_cast<char>(byte));
            if (inAttesa.size() == byteAnnunciati(static_cast<unsigned char>(inAttesa.at(0)))) {
                std::string intero;
                intero.swap(inAttesa);
                if (!controlloC1(intero, 0, lunghezzaCarattere(intero, 0))) {
                    consegna(intero, true);
                }
            }
            return;
        }
        completa(consegna);
        if (byteAnnunciati(byte) > 1) {
            inAttesa.push_back(static_cast<char>(byte));
        } else {
            consegna(std::string(1, static_cast<char>(byte)), true);
        }
    }

    // The character under way, cut short, if there is one.
    template <typename Consegna> void completa(Consegna&& consegna) {
        if (!inAttesa.empty()) {
            std::string monco;
            monco.swap(inAttesa);
            consegna(monco, false);
        }
    }

private:
    std::string inAttesa; // the first bytes of a character still arriving
};

} // namespace testo
