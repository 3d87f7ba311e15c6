/*
 * Holds the texts a test expects on the game's screen and takes recorded output apart to compare
 * with them. The fixed texts are built at first use and returned by reference, the menu page being
 * put together from the smaller ones. pagine cuts output at each screen clear; leggiElenco turns a
 * roster listing back into data and relies on elenco, its inverse, to check the result. tabellone
 * draws the board of 90 numbers from the draws made.
 */
#include "schermate.h"

#include <cctype>

namespace schermo {

// Moves the cursor home, then clears the screen and the scrollback. pagine looks for these bytes
// as one unbroken run.
const std::string& pulizia() {
    static const std::string testo = "\x1b[H\x1b[2J\x1b[3J";
    return testo;
}

const std::string& banner() {
    static const std::string testo =
        std::string("\n\t\tTOMBOLA\tversione ") + TOMBOLA_VERSIONE + "\n\n";
    return testo;
}

const std::string& menuSenzaPulizia() {
    static const std::string testo = banner() + "\n\t\tMenu' principale\n"
                                                "\n\t1 - aggiungi giocatori\n"
                                                "\n\t2 - elimina giocatori\n"
                                                "\n\t3 - partita\n"
                                                "\n\tv - visualizza giocatori inseriti\n"
                                                "\n\te esci\n"
                                                "\n\tscelta : ";
    return testo;
}

// Given this text, pagine returns a single page equal to menuSenzaPulizia().
const std::string& paginaMenu() {
    static const std::string testo = pulizia() + menuSenzaPulizia();
    return testo;
}

const std::string& domandaSchede() {
    static const std::string testo = "\tQuantita' schede ? : ";
    return testo;
}

const std::string& comandiPartita() {
    static const std::string testo =
        "\n\n   [c] -> continua\t [v] -> visualizza giocatori e schede\t[t] -> termina";
    return testo;
}

// The closing \a is the terminal's bell: it shows nothing, yet it is part of the text to match.
const std::string& finePartita() {
    static const std::string testo = "\n\n\tPartita terminata!!\a";
    return testo;
}

// An octal escape ends after three digits, so "\0331" is ESC followed by the character 1, while \x
// would go on taking hex digits.
const std::vector<std::string>& tastiSpeciali() {
    // \033 rather than \x1b where a hex digit follows.
    static const std::vector<std::string> tasti = {
        "\033[A", "\033[B", "\033[C", "\033[D", "\033OA", "\033[H", "\033[F", "\033OH", "\033OF",
        "\033[1~", "\033[4~", "\033[2~", "\033[3~", "\033[5~", "\033[6~", "\033OP", "\033OQ",
        "\033OR", "\033OS", "\033[15~", "\033[17~", "\033[18~", "\033[19~", "\033[20~", "\033[21~",
        "\033[23~", "\033[24~", "\033[[A", "\033[[E", "\033Oc", "\033[1;5D", "\033[1;5C",
        "\033[3;3~", "\033[3;5~", "\0331", "\0333", "\033c", "\033e", "\033t", "\033v", "\033-",
        "\033\033",
        // Alt with a sequence or a character beyond ASCII, SS3 with modifiers, a mouse click
        // left reported by another program, C1 in its 8-bit form, control strings.
        "\033\033[11~", "\033\033[15~", "\033\033[D", "\033O1;2P", "\033O2P", "\033O5C",
        "\033\303\250", "\033[M e!", "\033[<0;50;3M", "\233A", "\2331;5C", "\2333~",
        "\033]0;titolo\a", "\033P1$r0m\033\\", "\033(0"};
    return tasti;
}

// Text before the first clear is left out, and output without a clear gives no pages. Two clears
// in a row give an empty page between them.
std::vector<std::string> pagine(const std::string& output) {
    std::vector<std::string> risultato;
    std::size_t inizio = output.find(pulizia());
    while (inizio != std::string::npos) {
        inizio += pulizia().size();
        const std::size_t fine = output.find(pulizia(), inizio);
        // The last page has no clear after it: `fine` is npos, which makes substr run to the end
        // and then stops the loop.
        risultato.push_back(
            output.substr(inizio, fine == std::string::npos ? fine : fine - inizio));
        inizio = fine;
    }
    return risultato;
}

// Players and cards are counted from 1. A row {5, 12} becomes a line end, then "\t5\t12"; an empty
// roster gives an empty text.
std::string elenco(const std::vector<GiocatoreLetto>& giocatori) {
    std::string testo;
    for (std::size_t i = 0; i < giocatori.size(); ++i) {
        testo += "\n\n   Giocatore n." + std::to_string(i + 1) + " : " + giocatori[i].nome + "\n";
        for (std::size_t s = 0; s < giocatori[i].schede.size(); ++s) {
            testo += "\n\n\tscheda n. " + std::to_string(s + 1) + "\n";
            for (const std::vector<int>& riga : giocatori[i].schede[s]) {
                testo += "\n";
                for (const int numero : riga) {
                    testo += "\t" + std::to_string(numero);
                }
            }
        }
    }
    return testo;
}

namespace {

// Reads forward through a text it holds by reference, so the text must outlive it.
class Cursore {
public:
    explicit Cursore(const std::string& t) : testo(t) {}

    // Moves on only when the whole of `atteso` stands here, so a failed try leaves the place
    // unchanged for another.
    bool salta(const std::string& atteso) {
        if (testo.compare(posizione, atteso.size(), atteso) != 0) {
            return false;
        }
        posizione += atteso.size();
        return true;
    }
    // Without a digit here it returns 0 and does not move; leggiElenco's final comparison turns
    // down a listing where that happened.
    int numero() {
        int valore = 0;
        while (posizione < testo.size() &&
               std::isdigit(static_cast<unsigned char>(testo[posizione]))) {
            valore = valore * 10 + (testo[posizione++] - '0');
        }
        return valore;
    }
    // Stops before `fine`, which the caller still has to skip, or at the end of the text.
    std::string finoA(char fine) {
        const std::size_t inizio = posizione;
        while (posizione < testo.size() && testo[posizione] != fine) {
            ++posizione;
        }
        return testo.substr(inizio, posizione - inizio);
    }
    bool finito() const { return posizione == testo.size(); }

private:
    const std::string& testo;
    std::size_t posizione = 0;
};

} // namespace

// An empty text is a valid listing of no players, which differs from the nullopt of a malformed
// one.
std::optional<std::vector<GiocatoreLetto>> leggiElenco(const std::string& testo) {
    std::vector<GiocatoreLetto> giocatori;
    Cursore cursore(testo);
    while (cursore.salta("\n\n   Giocatore n.")) {
        GiocatoreLetto giocatore;
        // The printed number is dropped. A first player shown as "n.3" is still refused, because
        // elenco would write "n.1" in the comparison at the end.
        cursore.numero();
        if (!cursore.salta(" : ")) {
            return std::nullopt;
        }
        giocatore.nome = cursore.finoA('\n');
        if (!cursore.salta("\n")) {
            return std::nullopt;
        }
        while (cursore.salta("\n\n\tscheda n. ")) {
            cursore.numero();
            if (!cursore.salta("\n")) {
                return std::nullopt;
            }
            // A card has exactly three rows, each opened by a line end; how many numbers a row
            // holds is left free.
            std::vector<std::vector<int>> scheda(3);
            for (std::vector<int>& riga : scheda) {
                if (!cursore.salta("\n")) {
                    return std::nullopt;
                }
                while (cursore.salta("\t")) {
                    riga.push_back(cursore.numero());
                }
            }
            giocatore.schede.push_back(scheda);
        }
        giocatori.push_back(giocatore);
    }
    // Only a listing that reads back to the very same text counts as well formed.
    if (!cursore.finito() || elenco(giocatori) != testo) {
        return std::nullopt;
    }
    return giocatori;
}

// `estratti` is indexed by the number itself, so it needs 91 elements, with element 0 unused; a
// shorter one makes at() throw.
std::string tabellone(const std::vector<bool>& estratti) {
    std::string testo = "\n\t\tTabellone da 90 numeri\n\n";
    for (int numero = 1; numero <= 90; ++numero) {
        if (estratti.at(static_cast<std::size_t>(numero))) {
            // Every cell is five characters wide: four spaces and 7, three spaces and 42, or four
            // spaces and X.
            testo += (numero <= 9 ? "    " : "   ") + std::to_string(numero);
        } else {
            testo += "    X";
        }
        // Ten numbers to a line with a gap in the middle: after 15 come two spaces, after 20 a
        // line end.
        if (numero % 10 == 0) {
            testo += "\n";
        } else if (numero % 10 == 5) {
            testo += "  ";
        }
    }
    return testo;
}

} // namespace schermo
