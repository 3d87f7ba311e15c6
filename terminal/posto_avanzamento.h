#pragma once

#include <cstddef>
#include <string>

namespace terminale {

// The place of a transient progress line on a terminal: it starts where the cursor stands, takes
// never the row's last column, so that it can never wrap and leave part of itself behind, and
// none at all where there is no room, nor at a width nobody knows. The room is measured again at
// every write, the window may have changed size meanwhile. It answers with the bytes to write.
//
// Escape sequences written: ESC 7 and ESC 8 (save and restore the cursor) and ESC [ J (erase to
// the end of the screen).
class PostoAvanzamento {
public:
    // `colonna` is where the cursor stands now and `colonne` the terminal's width (0: unknown).
    // A new line is placed at `colonna`; a later one replaces it where it began, or, where none
    // is shown (no room, or erased or forgotten), is placed at `colonna` too.
    std::string scrivi(const std::string& testo, bool nuova, std::size_t colonna,
                       std::size_t colonne);
    // What erases the line and puts the cursor back where it was before it: nothing when none
    // is shown. From then on the line is not shown.
    std::string cancella();
    // Forgets the line without erasing it, for when the screen is no longer where it was drawn;
    // whether one was shown.
    bool dimentica();

private:
    std::string adattato(const std::string& testo) const;

    std::size_t inizio = 0;
    std::size_t spazio = 0;
    bool mostrato = false;
};

} // namespace terminale
