/*
 * Reads JSON text into a tree of Valore in one pass, and writes strings in JSON's quoted form.
 * Lettore descends recursively: valore_ chooses a reader by the first byte, and oggetto and lista
 * call it again for their contents, all moving the same position forward. A reader returns false
 * at the first error and may leave its target half filled, so leggi gives out the tree only once
 * the whole text has been accepted. The caller's limits bound the depth of recursion and the
 * number of values built.
 */
#include "json.h"

#include "testo.h"
#include "utf16.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace sala {

// With duplicate names the first one wins. The pointer leads into this value's own storage, so it
// must not outlive the value or a change to its members.
const Valore* Valore::membro(std::string_view nome) const {
    if (tipo != Tipo::oggetto) {
        return nullptr;
    }
    for (const auto& [chiave, valore] : oggetto) {
        if (chiave == nome) {
            return &valore;
        }
    }
    return nullptr;
}

namespace {

// The length of the well-formed UTF-8 sequence at `byte[i]`, or 0 where none starts there.
std::size_t sequenzaUtf8(std::string_view byte, std::size_t i) {
    // lunghezzaCarattere gives 1 both for ASCII and for a bad byte; only the latter is 0x80 or
    // above.
    const std::size_t lunghezza = testo::lunghezzaCarattere(byte, i);
    return lunghezza == 1 && static_cast<unsigned char>(byte.at(i)) >= 0x80 ? 0 : lunghezza;
}

class Lettore {
public:
    Lettore(std::string_view testo, std::size_t profondita, std::size_t valori)
        : testo_(testo), profondita_(profondita), valori_(valori) {}

    std::optional<Valore> leggi() {
        Valore valore;
        if (!valore_(valore, 0)) {
            return std::nullopt;
        }
        spazi();
        // Only white space may follow the value: `{} x` is refused here.
        if (i_ != testo_.size()) {
            return std::nullopt;
        }
        return valore;
    }

private:
    // A view, not a copy: the text must stay alive while the reader works.
    std::string_view testo_;
    std::size_t profondita_;
    // Values still allowed in the whole document, not per level; it only goes down.
    std::size_t valori_;
    // The next byte to read. It never passes the end of the text, which parola needs, since substr
    // throws beyond it.
    std::size_t i_ = 0;

    bool fine() const { return i_ >= testo_.size(); }
    // Does not check the end: fine() must have been false at this position.
    char corrente() const { return testo_[i_]; }

    void spazi() {
        while (!fine() && (corrente() == ' ' || corrente() == '\t' || corrente() == '\n' ||
                           corrente() == '\r')) {
            ++i_;
        }
    }

    bool parola(std::string_view attesa) {
        if (testo_.substr(i_, attesa.size()) != attesa) {
            return false;
        }
        i_ += attesa.size();
        return true;
    }

    bool valore_(Valore& valore, std::size_t livello) {
        // Containers count as well as what they hold, while member names do not: `[1,2]` uses
        // three values, so a limit of 2 refuses it at the second number.
        if (valori_ == 0) {
            return false;
        }
        --valori_;
        spazi();
        if (fine()) {
            return false;
        }
        switch (corrente()) {
        case '{':
            valore.tipo = Valore::Tipo::oggetto;
            // The limit counts open containers. With a depth of 1, `[1]` passes at level 0, but
            // the inner list of `[[1]]` arrives at level 1 and is refused; with 0 only simple
            // values pass.
            return livello < profondita_ && oggetto(valore, livello + 1);
        case '[':
            valore.tipo = Valore::Tipo::lista;
            return livello < profondita_ && lista(valore, livello + 1);
        case '"':
            valore.tipo = Valore::Tipo::testo;
            return stringa(valore.testo);
        case 't':
            valore.tipo = Valore::Tipo::booleano;
            valore.booleano = true;
            return parola("true");
        case 'f':
            valore.tipo = Valore::Tipo::booleano;
            return parola("false");
        case 'n':
            return parola("null");
        default:
            // Any other byte ends up here, and numero refuses it unless it is a minus sign or a
            // digit.
            valore.tipo = Valore::Tipo::numero;
            return numero(valore.numero);
        }
    }

    bool oggetto(Valore& valore, std::size_t livello) {
        ++i_;
        spazi();
        // An empty object is accepted only here. The loop demands a member each time round, so a
        // comma before the closing brace is refused.
        if (!fine() && corrente() == '}') {
            ++i_;
            return true;
        }
        for (;;) {
            spazi();
            std::string chiave;
            if (fine() || corrente() != '"' || !stringa(chiave)) {
                return false;
            }
            spazi();
            if (fine() || corrente() != ':') {
                return false;
            }
            ++i_;
            Valore membro;
            if (!valore_(membro, livello)) {
                return false;
            }
            // Duplicate names are all kept, in the order of the text.
            valore.oggetto.emplace_back(std::move(chiave), std::move(membro));
            spazi();
            if (fine()) {
                return false;
            }
            if (corrente() == '}') {
                ++i_;
                return true;
            }
            if (corrente() != ',') {
                return false;
            }
            ++i_;
        }
    }

    // Entered on the opening bracket, left just after the closing one. As in oggetto, emptiness is
    // settled before the loop, so `[1,]` fails when valore_ meets the bracket.
    bool lista(Valore& valore, std::size_t livello) {
        ++i_;
        spazi();
        if (!fine() && corrente() == ']') {
            ++i_;
            return true;
        }
        for (;;) {
            Valore elemento;
            if (!valore_(elemento, livello)) {
                return false;
            }
            valore.lista.push_back(std::move(elemento));
            spazi();
            if (fine()) {
                return false;
            }
            if (corrente() == ']') {
                ++i_;
                return true;
            }
            if (corrente() != ',') {
                return false;
            }
            ++i_;
        }
    }

    bool cifreEsadecimali(std::uint32_t& punto) {
        // Checked once for all four digits, so that the loop can read without testing for the end.
        if (i_ + 4 > testo_.size()) {
            return false;
        }
        punto = 0;
        for (int j = 0; j < 4; ++j) {
            const char c = testo_[i_++];
            punto <<= 4;
            if (c >= '0' && c <= '9') {
                punto |= static_cast<std::uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                punto |= static_cast<std::uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                punto |= static_cast<std::uint32_t>(c - 'A' + 10);
            } else {
                return false;
            }
        }
        return true;
    }

    bool fuga(std::string& uscita) {
        if (fine()) {
            return false;
        }
        // The caller has already passed the backslash, so this is the letter that names the
        // escape.
        const char c = testo_[i_++];
        switch (c) {
        case '"':
        case '\\':
        case '/':
            uscita += c;
            return true;
        case 'b':
            uscita += '\b';
            return true;
        case 'f':
            uscita += '\f';
            return true;
        case 'n':
            uscita += '\n';
            return true;
        case 'r':
            uscita += '\r';
            return true;
        case 't':
            uscita += '\t';
            return true;
        case 'u':
            break;
        default:
            return false;
        }
        std::uint32_t punto = 0;
        if (!cifreEsadecimali(punto)) {
            return false;
        }
        if (punto >= 0xDC00 && punto <= 0xDFFF) {
            return false; // a low surrogate alone
        }
        if (punto >= 0xD800 && punto <= 0xDBFF) {
            std::uint32_t basso = 0;
            if (!parola("\\u") || !cifreEsadecimali(basso) || basso < 0xDC00 || basso > 0xDFFF) {
                return false;
            }
            punto = 0x10000 + ((punto - 0xD800) << 10) + (basso - 0xDC00);
        }
        uscita += testo::utf8Di(punto);
        return true;
    }

    bool stringa(std::string& uscita) {
        ++i_;
        while (!fine()) {
            const unsigned char c = static_cast<unsigned char>(corrente());
            if (c == '"') {
                ++i_;
                return true;
            }
            // Raw control characters are refused, line breaks and tabs included; they must come as
            // escapes.
            if (c < 0x20) {
                return false;
            }
            if (c == '\\') {
                ++i_;
                if (!fuga(uscita)) {
                    return false;
                }
                continue;
            }
            // Copying whole sequences, with lone surrogates refused in fuga, keeps each accepted
            // string well-formed UTF-8.
            const std::size_t lunghezza = sequenzaUtf8(testo_, i_);
            if (lunghezza == 0) {
                return false;
            }
            uscita.append(testo_.substr(i_, lunghezza));
            i_ += lunghezza;
        }
        // The text ended before the closing quote.
        return false;
    }

    // JSON's number grammar, checked here, then converted.
    bool numero(double& uscita) {
        const std::size_t inizio = i_;
        const auto cifre = [&] {
            const std::size_t prima = i_;
            while (!fine() && corrente() >= '0' && corrente() <= '9') {
                ++i_;
            }
            return i_ > prima;
        };
        if (!fine() && corrente() == '-') {
            ++i_;
        }
        // A leading zero stands alone: `01` stops after the 0, and the 1 left over is refused by
        // whoever expects a comma, a closing bracket or the end.
        if (!fine() && corrente() == '0') {
            ++i_;
        } else if (!cifre()) {
            return false;
        }
        if (!fine() && corrente() == '.') {
            ++i_;
            if (!cifre()) {
                return false;
            }
        }
        if (!fine() && (corrente() == 'e' || corrente() == 'E')) {
            ++i_;
            if (!fine() && (corrente() == '+' || corrente() == '-')) {
                ++i_;
            }
            if (!cifre()) {
                return false;
            }
        }
        // Even a well-formed number is refused beyond 40 characters, sign and exponent included.
        if (i_ - inizio > 40) {
            return false;
        }
        // strtod needs a terminating zero, which a view into the text does not offer, hence the
        // copy.
        const std::string cifreLette(testo_.substr(inizio, i_ - inizio));
        uscita = std::strtod(cifreLette.c_str(), nullptr);
        // An exponent too large, as in `1e999`, converts to infinity and is refused.
        return std::isfinite(uscita);
    }
};

} // namespace

std::optional<Valore> leggiJson(std::string_view testo, std::size_t profondita,
                                std::size_t valori) {
    return Lettore(testo, profondita, valori).leggi();
}

bool utf8Valido(std::string_view testo) {
    for (std::size_t i = 0; i < testo.size();) {
        const std::size_t lunghezza = sequenzaUtf8(testo, i);
        if (lunghezza == 0) {
            return false;
        }
        i += lunghezza;
    }
    return true;
}

// Appends to what `uscita` already holds. Bytes from 0x80 up are copied unchecked, so the result
// is valid UTF-8 only if the input is, which utf8Valido can tell beforehand.
void scriviTesto(std::string& uscita, std::string_view testo) {
    static const char cifre[] = "0123456789abcdef";
    uscita += '"';
    for (const char c : testo) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            uscita += '\\';
            uscita += c;
        } else if (byte < 0x20) {
            uscita += "\\u00";
            uscita += cifre[byte >> 4];
            uscita += cifre[byte & 0xF];
        } else {
            uscita += c;
        }
    }
    uscita += '"';
}

} // namespace sala
