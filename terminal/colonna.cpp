/*
 * Follows the bytes on their way to the terminal to know the cursor's column and what its line
 * shows. Each text is run through osserva byte by byte, which moves the column and edits the kept
 * line, and is then sent on unchanged. Before that, ridisegnaSeSpostato may draw the open line
 * again on a fresh one. The escape state lasts between calls, so a sequence may arrive in pieces.
 */
#include "colonna.h"

#include "testo.h"

namespace {

constexpr std::size_t tabulazione = 8;
// A prompt and a number typed at it take a few dozen bytes; a name's line is kept by its editor.
constexpr std::size_t limiteRiga = 4096;

} // namespace

// With no buffer set up, single characters arrive here one at a time; an end-of-file value carries
// no character and just reports success.
ColonnaUscita::int_type ColonnaUscita::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    ridisegnaSeSpostato();
    const auto byte = static_cast<unsigned char>(traits_type::to_char_type(c));
    attuale.store(osserva(colonna(), byte), std::memory_order_relaxed);
    return destinazione->sputc(traits_type::to_char_type(c));
}

std::streamsize ColonnaUscita::xsputn(const char* s, std::streamsize n) {
    ridisegnaSeSpostato();
    return passa(s, n);
}

std::streamsize ColonnaUscita::passa(const char* s, std::streamsize n) {
    std::size_t dove = colonna();
    for (std::streamsize i = 0; i < n; ++i) {
        dove = osserva(dove, static_cast<unsigned char>(s[i]));
    }
    // Stored once, after the whole text: for "\nAb" the column goes to 0, 1, then 2, and 2 is
    // kept.
    attuale.store(dove, std::memory_order_relaxed);
    return destinazione->sputn(s, n);
}

void ColonnaUscita::ridisegnaSeSpostato() {
    // Inside an escape sequence the redraw would split it, so the question waits for plain text.
    if (stato == Stato::testo && rigaNuova && rigaNuova()) {
        ridisegnaDaCapo();
    }
}

void ColonnaUscita::ridisegnaDaCapo() {
    // The line is copied before ricomincia clears it. Sending it through passa records it anew
    // without asking rigaNuova again.
    const std::string riga = rigaAperta();
    ricomincia();
    passa(riga.data(), static_cast<std::streamsize>(riga.size()));
}

int ColonnaUscita::sync() {
    return destinazione->pubsync();
}

// Returns the column after this byte. The parameters of a sequence are skipped, so each H counts
// as the line's start and each K or J as clearing from the cursor on.
std::size_t ColonnaUscita::osserva(std::size_t colonna, unsigned char c) {
    switch (stato) {
    case Stato::escape:
        stato = c == '[' ? Stato::csi : Stato::testo;
        if (c == '7') {
            salvata = colonna;
        } else if (c == '8') {
            return salvata;
        }
        return colonna;
    case Stato::csi:
        // Bytes from 0x40 to 0x7E end a sequence; those before, such as digits and semicolons,
        // leave it open.
        if (c >= 0x40 && c <= 0x7E) {
            stato = Stato::testo;
            if (c == 'H') {
                ricomincia();
                return 0;
            }
            if (c == 'K' || c == 'J') {
                cancellaDallaColonna(colonna);
            }
        }
        return colonna;
    case Stato::testo:
        break;
    }
    if (c == '\n') {
        ricomincia();
        return 0;
    }
    // The kept text stays after a carriage return, as on the screen, and what follows overwrites
    // it.
    if (c == '\r') {
        return 0;
    }
    if (c == '\t') {
        // To the next multiple of 8: column 3 goes to 8, and column 8 to 16.
        const std::size_t dopo = (colonna / tabulazione + 1) * tabulazione;
        for (std::size_t k = colonneVisibili; k < dopo; ++k) {
            scriviNellaRiga(k, ' '); // blanks only where the line had nothing
        }
        return dopo;
    }
    if (c == '\b') {
        return colonna > 0 ? colonna - 1 : 0;
    }
    if (c == 0x1B) {
        stato = Stato::escape;
        return colonna;
    }
    if (c < 0x20 || c == 0x7F) {
        return colonna;
    }
    scriviNellaRiga(colonna, c);
    // A UTF-8 character moves the column at its first byte only: the two bytes of "è" take one
    // column.
    return testo::continuazione(c) ? colonna : colonna + 1;
}

void ColonnaUscita::scriviNellaRiga(std::size_t colonna, unsigned char c) {
    if (troppoLunga) {
        return;
    }
    if (testo::continuazione(c)) {
        if (colonna == colonneVisibili && !visibile.empty()) {
            visibile.push_back(static_cast<char>(c)); // the rest of the last character
        }
        return;
    }
    // The cursor can stand past the text, after ESC 8 for instance; the gap is filled with blanks
    // to keep columns and text aligned.
    while (colonneVisibili < colonna) {
        visibile.push_back(' ');
        ++colonneVisibili;
    }
    if (colonna == colonneVisibili) {
        visibile.push_back(static_cast<char>(c));
        ++colonneVisibili;
    } else {
        const std::size_t da = byteDellaColonna(colonna);
        // The character replaced may hold several bytes, so its end is found from the next
        // column's start.
        const std::size_t a = byteDellaColonna(colonna + 1);
        visibile.replace(da, a - da, 1, static_cast<char>(c));
    }
    // Once set, it stays until ricomincia: a line partly kept could not be drawn again faithfully.
    troppoLunga = visibile.size() > limiteRiga;
}

void ColonnaUscita::cancellaDallaColonna(std::size_t colonna) {
    if (colonna < colonneVisibili) {
        visibile.erase(byteDellaColonna(colonna));
        colonneVisibili = colonna;
    }
}

// Steps over whole characters: in "è1" column 1 starts at byte 2. A column past the end gives the
// text's size.
std::size_t ColonnaUscita::byteDellaColonna(std::size_t colonna) const {
    std::size_t byte = 0;
    for (std::size_t k = 0; k < colonna && byte < visibile.size(); ++k) {
        ++byte;
        while (byte < visibile.size() &&
               testo::continuazione(static_cast<unsigned char>(visibile[byte]))) {
            ++byte;
        }
    }
    return byte;
}

std::string ColonnaUscita::rigaAperta() const {
    if (troppoLunga) {
        return std::string();
    }
    const std::size_t cursore = colonna();
    std::string riga = visibile;
    std::size_t colonne = colonneVisibili;
    // After "ab" and a Backspace sent as "\b \b", the text is "a " with the cursor at 1, so the
    // blank goes. A prompt's blank before the cursor stays.
    while (colonne > cursore && !riga.empty() && riga.back() == ' ') {
        riga.pop_back(); // blanks after the cursor, as a Backspace leaves them, show as nothing
        --colonne;
    }
    if (colonne < cursore) {
        riga.append(cursore - colonne, ' ');
    } else {
        // Backspaces bring the cursor back without erasing: "abc" with the cursor at 1 gets two.
        riga.append(colonne - cursore, '\b');
    }
    return riga;
}

void ColonnaUscita::ricomincia() {
    visibile.clear();
    colonneVisibili = 0;
    troppoLunga = false;
    attuale.store(0, std::memory_order_relaxed);
}
