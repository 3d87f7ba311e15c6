#pragma once

#include <optional>
#include <string>
#include <vector>

// The game's screens as a player sees them, written out here independently of the game's code.
namespace schermo {

// Functions rather than globals, so that other files' globals may be built from them.
const std::string& pulizia();
const std::string& banner();
// The main menu page, its clear included.
const std::string& paginaMenu();
// The same without its clear, as one of pagine() gives it.
const std::string& menuSenzaPulizia();
const std::string& comandiPartita();
const std::string& domandaSchede();
const std::string& finePartita();

// Special keys as terminals send them: arrows, Home, End, Insert, Delete, PgUp, PgDn, F-keys,
// with modifiers, Alt+key. None of them may act as a key of the game.
const std::vector<std::string>& tastiSpeciali();

// The pages of an output: the text after each screen clear (the text before the first dropped).
std::vector<std::string> pagine(const std::string& output);

struct GiocatoreLetto {
    std::string nome;
    std::vector<std::vector<std::vector<int>>> schede; // cards, rows, numbers
};

// The roster listing, as the listing command writes it.
std::string elenco(const std::vector<GiocatoreLetto>& giocatori);

// Reads back a roster listing; nullopt unless `testo` is exactly such a listing.
std::optional<std::vector<GiocatoreLetto>> leggiElenco(const std::string& testo);

// The board of a drum of 90; estratti[n] tells whether n (1 to 90) has been drawn.
std::string tabellone(const std::vector<bool>& estratti);

} // namespace schermo
