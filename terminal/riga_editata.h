#pragma once

#include "sessione.h"

#include <cstddef>
#include <functional>
#include <string>

namespace terminale {

// Where a platform's line editor draws its line, and how wide the terminal is.
struct SchermoDellaRiga {
    // Whether the line goes on after what the output shows on the cursor's line (a prompt),
    // rather than at the first column of a terminal the output does not reach.
    bool sullUscita = true;
    // The terminal's columns now, 0 when unknown.
    std::function<std::size_t()> colonne;
    // Writes what the editor drew and keeps the moves that take the cursor from there to the end
    // of the line, empty once the line is over.
    std::function<void(const std::string& disegno, const std::string& versoLaFine)> scrivi;
};

// One line typed at a terminal that neither echoes nor edits, edited and echoed by the line
// editor over the session's keys; false at the end of the input. The line is kept for Up and
// Down; Ctrl-D on an empty line ends the input from then on.
bool editaRiga(Sessione& sessione, const SchermoDellaRiga& schermo, std::string& riga);

} // namespace terminale
