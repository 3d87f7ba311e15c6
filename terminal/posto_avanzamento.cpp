#include "posto_avanzamento.h"

namespace terminale {

namespace {

// ESC 7, ESC 8 and ESC [ J, written in octal so the digit cannot join the escape.
constexpr char salvaCursore[] = "\0337";
constexpr char ripristinaCursore[] = "\0338";
constexpr char cancellaFinoAFineSchermo[] = "\033[J";
constexpr std::size_t tabulazione = 8;

} // namespace

std::string PostoAvanzamento::scrivi(const std::string& testo, bool nuova, std::size_t colonna,
                                     std::size_t colonne) {
    if (nuova || !mostrato) {
        inizio = colonna; // nothing of a line is on the screen: it starts where the cursor is
        mostrato = false;
    }
    spazio = colonne > inizio + 1 ? colonne - 1 - inizio : 0;
    if (spazio == 0 && !mostrato) {
        return std::string();
    }
    // Erased to the end of the screen, not of the row: a narrower window may have wrapped the
    // last line onto the next row.
    std::string byte = mostrato ? ripristinaCursore : salvaCursore;
    byte += adattato(testo);
    byte += cancellaFinoAFineSchermo;
    mostrato = true;
    return byte;
}

bool PostoAvanzamento::dimentica() {
    const bool eraMostrato = mostrato;
    mostrato = false;
    return eraMostrato;
}

std::string PostoAvanzamento::cancella() {
    if (!mostrato) {
        return std::string();
    }
    mostrato = false;
    return std::string(ripristinaCursore) + cancellaFinoAFineSchermo;
}

// The text as it shows from the line's column, as it is where it fits, else tabs expanded and
// cut to the room there is.
std::string PostoAvanzamento::adattato(const std::string& testo) const {
    std::string riga;
    std::size_t colonna = inizio;
    for (const char c : testo) {
        const std::size_t dopo =
            c == '\t' ? (colonna / tabulazione + 1) * tabulazione : colonna + 1;
        if (dopo - inizio > spazio) {
            return riga;
        }
        riga.append(c == '\t' ? std::string(dopo - colonna, ' ') : std::string(1, c));
        colonna = dopo;
    }
    return testo;
}

} // namespace terminale
