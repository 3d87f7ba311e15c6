#include "codici.h"
#include "editore.h"
#include "nomi.h"
#include "tasti.h"
#include "testo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Stato = EditoreRiga::Stato;

constexpr int L = tasti::sinistra;
constexpr int R = tasti::destra;
constexpr int U = tasti::su;
constexpr int D = tasti::giu;
constexpr int H = tasti::inizioRiga;
constexpr int E = tasti::fineRiga;
constexpr int X = tasti::cancellaAvanti;
constexpr int B = tasti::cancella;
constexpr int ESC = tasti::esc;
constexpr int I = tasti::invio;

// Short, for the tables below.
constexpr auto t = codiciDi;

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Caso {
    const char* nome;
    std::size_t colonna;
    std::size_t larghezza;
    std::vector<std::string> storico;
    std::vector<int> tasti;
    std::string riga;
    std::size_t cursore;
    std::string scritto;
    Stato stato = Stato::inCorso;
    friend void PrintTo(const Caso& caso, std::ostream* os) { *os << caso.nome; }
};

class Editore : public testing::TestWithParam<Caso> {};

TEST_P(Editore, TastiRigaCursoreEScritto) {
    const Caso& caso = GetParam();
    EditoreRiga editore(caso.colonna, caso.larghezza, caso.storico);
    std::string scritto;
    Stato stato = Stato::inCorso;
    for (std::size_t i = 0; i < caso.tasti.size(); ++i) {
        ASSERT_EQ(stato, Stato::inCorso) << "ended before key " << i;
        stato = editore.applica(caso.tasti.at(i));
        scritto += editore.daScrivere();
    }
    EXPECT_EQ(editore.testo(), caso.riga);
    EXPECT_EQ(editore.cursore(), caso.cursore);
    EXPECT_EQ(scritto, caso.scritto);
    EXPECT_EQ(stato, caso.stato);
}

// Column 15 is where a name's prompt leaves the cursor.
const Caso casi[] = {
    {"ecoComeIlTerminale",
     15,
     80,
     {},
     t("Anna") + std::vector<int>{I},
     "Anna",
     4,
     "Anna\n",
     Stato::invio},
    {"inserimentoInMezzo",
     15,
     80,
     {},
     t("Anna") + std::vector<int>{L, L} + t("x") + std::vector<int>{E} + t("!") +
         std::vector<int>{I},
     "Anxna!",
     6,
     "Anna\x1b[1D\x1b[1D\x1b[Jxna\x1b[2D\x1b[2C!\n",
     Stato::invio},
    {"inizioECanc",
     15,
     80,
     {},
     t("Bruno") + std::vector<int>{H, X},
     "runo",
     0,
     "Bruno\x1b[5D\x1b[Jruno\x1b[4D"},
    {"inizioDaColonnaZero", 0, 80, {}, t("ab") + std::vector<int>{H}, "ab", 0, "ab\r"},
    {"cancellaUnCarattereDiDueByte",
     15,
     80,
     {},
     t("Niccol\xc3\xb2") + std::vector<int>{B},
     "Niccol",
     6,
     "Niccol\xc3\xb2\x1b[1D\x1b[J"},
    {"frecceSuUnCarattereDiDueByte",
     15,
     80,
     {},
     t("\xc3\xb2z") + std::vector<int>{L, L, X},
     "z",
     0,
     "\xc3\xb2z\x1b[1D\x1b[1D\x1b[Jz\x1b[1D"},
    {"escSvuotaLaRiga",
     15,
     80,
     {},
     t("Anna") + std::vector<int>{ESC} + t("Bea"),
     "Bea",
     3,
     "Anna\x1b[4D\x1b[JBea"},
    {"ctrlUSvuotaLaRiga", 15, 80, {}, t("Anna\x15"), "", 0, "Anna\x1b[4D\x1b[J"},
    {"ctrlWCancellaLaParola",
     15,
     80,
     {},
     t("Anna Maria  \x17"),
     "Anna ",
     5,
     "Anna Maria  \x1b[7D\x1b[J"},
    {"ctrlWFinoAllInizio", 15, 80, {}, t("Anna\x17\x17"), "", 0, "Anna\x1b[4D\x1b[J"},
    {"ctrlAECtrlE", 15, 80, {}, t("ab\x01\x05"), "ab", 2, "ab\x1b[2D\x1b[2C"},
    {"tabComeSpazio", 15, 80, {}, t("a\tb"), "a b", 3, "a b"},
    {"altriTastiNonFannoNulla",
     15,
     80,
     {},
     t("a") + std::vector<int>{tasti::speciale, 0, 7, 2, 0x1b, 0x7f, 0x9b} + t("b"),
     "ab",
     2,
     "ab"},
    {"frecceAiBordiNonFannoNulla",
     15,
     80,
     {},
     std::vector<int>{L, B, X, R} + t("a") + std::vector<int>{R, H, L, B},
     "a",
     0,
     "a\x1b[1D"},
    {"c1NonEntra", 15, 80, {}, t("a\xc2\x85\xc2\x9f\xc2\xa9"), "a\xc2\xa9", 3, "a\xc2\xa9"},
    {"carattereMonco", 15, 80, {}, t("\xc3z"), "\xc3z", 2, "\xc3z"},
    {"carattereMoncoAllInvio",
     15,
     80,
     {},
     t("\xe2\x82") + std::vector<int>{I},
     "\xe2\x82",
     2,
     "\xe2\x82\n",
     Stato::invio},
    // Stray bytes that join a neighbour: the cursor never ends up inside the character they
    // make, and a C1 control is never made.
    {"byteSpaiatiCheFannoUnCarattere",
     15,
     80,
     {},
     t("\xaa") + std::vector<int>{H} + t("\xcaz"),
     "\xca\xaaz",
     3,
     "\xaa\x1b[1D\x1b[J\xca\xaaz"},
    {"byteSpaiatiCheFarebberoUnC1",
     15,
     80,
     {},
     t("x\xc4\xc2x") + std::vector<int>{B} + t("\x9b"),
     "x\xc4\xc2",
     3,
     "x\xc4\xc2x\x1b[1D\x1b[J"},
    {"cancellazioneCheFarebbeUnC1",
     15,
     80,
     {},
     t("\xc2\xe4\x9b"
       "y") +
         std::vector<int>{L, L, B},
     "\xc2\xe4\x9by",
     2,
     "\xc2\xe4\x9by\x1b[1D\x1b[1D"},
    // A byte 0x80 to 0x9F that no lead byte announces is a C1 control of its own: the edit
    // that would leave one alone is not made.
    {"cancellazioneCheLascerebbeUnC1Solitario",
     15,
     80,
     {},
     t("a\xe4\x9b"
       "b") +
         std::vector<int>{L, L, B},
     "a\xe4\x9b"
     "b",
     2,
     "a\xe4\x9b"
     "b\x1b[1D\x1b[1D"},
    // Here the byte inserted completes a character of three bytes, and so the last byte, which
    // the lead byte announced before, stands alone.
    {"inserimentoCheLascerebbeUnC1SolitarioPiuAvanti",
     15,
     80,
     {},
     std::vector<int>{0xe0, 0x96, 0x96, L, L, 0xa4},
     "\xe0\x96\x96",
     1,
     "\xe0\x96\x96\x1b[1D\x1b[1D"},
    {"inserimentoCheLascerebbeUnC1Solitario",
     15,
     80,
     {},
     t("\xe4\x9b"
       "b") +
         std::vector<int>{L, L} + t("x"),
     "\xe4\x9b"
     "b",
     1,
     "\xe4\x9b"
     "b\x1b[1D\x1b[1D"},
    {"suEGiu",
     15,
     80,
     {"Anna", "Bruno"},
     t("Ca") + std::vector<int>{U, U, U, D, D, D},
     "Ca",
     2,
     "Ca\x1b[2D\x1b[JBruno\x1b[5D\x1b[JAnna\x1b[4D\x1b[JBruno\x1b[5D\x1b[JCa",
     Stato::inCorso},
    {"suSenzaStorico", 15, 80, {}, t("a") + std::vector<int>{U, D}, "a", 1, "a"},
    {"ctrlDARigaVuotaEFine", 15, 80, {}, t("\x04"), "", 0, "", Stato::fineInput},
    {"ctrlDARigaPienaNonFaNulla", 15, 80, {}, t("a\x04"), "a", 1, "a"},
    {"fineDellIngresso",
     15,
     80,
     {},
     t("ab") + std::vector<int>{tasti::fine},
     "ab",
     2,
     "ab",
     Stato::fineInput},
    {"invioNonAllaFine",
     15,
     80,
     {},
     t("abc") + std::vector<int>{H, I},
     "abc",
     3,
     "abc\x1b[3D\x1b[3C\n",
     Stato::invio},
    // Five columns are left on the first row, so f and g go on the second.
    {"rigaCheVaACapo",
     15,
     20,
     {},
     t("abcdefg") + std::vector<int>{H},
     "abcdefg",
     0,
     "abcdefg\x1b[1A\x1b[13C"},
    // The place before f is f's own cell, the first of the second row.
    {"dalSecondoRigoAlPrimo",
     15,
     20,
     {},
     t("abcdefg") + std::vector<int>{L, L, X, L},
     "abcdeg",
     4,
     "abcdefg\x1b[1D\r\x1b[Jg\r\x1b[1A\x1b[19C"},
    // The line ends right after the row's last cell: the cursor is put there by writing its
    // last character again, the one way a terminal's cursor gets there.
    {"fineAlBordo",
     15,
     20,
     {},
     t("abcdef") + std::vector<int>{B},
     "abcde",
     5,
     "abcdef\x1b[1A\x1b[18C\x1b[Je"},
    {"dalBordoUnPassoIndietro",
     15,
     20,
     {},
     t("abcde") + std::vector<int>{L} + t("x"),
     "abcdxe",
     5,
     "abcde\r\x1b[19C\x1b[Jxe\r"},
    {"diNuovoAllaFineDelBordo",
     15,
     20,
     {},
     t("abcde") + std::vector<int>{L, E} + t("f"),
     "abcdef",
     6,
     "abcde\r\x1b[19Cef"},
    {"largoCheNonStaVaACapo",
     0,
     5,
     {},
     t("abcd\xe4\xb8\x96") + std::vector<int>{L, L},
     "abcd\xe4\xb8\x96",
     3,
     "abcd\xe4\xb8\x96\r\x1b[1A\x1b[3C"},
    {"largoOccupaDueColonne",
     0,
     80,
     {},
     t("\xe4\xb8\x96z") + std::vector<int>{H, R},
     "\xe4\xb8\x96z",
     3,
     "\xe4\xb8\x96z\r\x1b[2C"},
    // At a width nobody knows the cursor stays at the end, and a change draws the line again on
    // a fresh line: no move relies on where the terminal wrapped it.
    {"larghezzaSconosciuta",
     15,
     0,
     {"xyz"},
     t("abc") + std::vector<int>{H, L, B} + t("d") + std::vector<int>{U},
     "xyz",
     3,
     "abc\r\n\x1b[Jabd\r\n\x1b[Jxyz"},
};

INSTANTIATE_TEST_SUITE_P(Tabella, Editore, testing::ValuesIn(casi),
                         [](const testing::TestParamInfo<Caso>& info) { return info.param.nome; });

// From the cursor to where the line's text ends on the screen, across the rows it wraps over.
TEST(EditoreVersoLaFine, DalCursoreAllaFineDelTesto) {
    const std::vector<std::string> nessuno;
    EditoreRiga editore(15, 20, nessuno);
    EXPECT_EQ(editore.versoLaFine(), "");
    for (int i = 0; i < 30; ++i) {
        editore.applica('a');
    }
    EXPECT_EQ(editore.versoLaFine(), ""); // at the end already
    editore.applica(H);
    EXPECT_EQ(editore.versoLaFine(), "\x1b[2B\x1b[10D");
    editore.applica(R);
    editore.applica(R);
    EXPECT_EQ(editore.versoLaFine(), "\x1b[2B\x1b[12D");
    editore.applica(E);
    EXPECT_EQ(editore.versoLaFine(), "");
}

// No word grows past its limit, but the line does: a later word is neither lost nor cut.
TEST(EditoreParolaLunga, OgniParolaTieneIlSuoPrimoMiB) {
    const std::size_t massimo = nomi::lunghezzaMassimaParola;
    const std::vector<std::string> nessuno;
    EditoreRiga editore(0, 80, nessuno);
    const auto digita = [&](char c, std::size_t volte) {
        for (std::size_t i = 0; i < volte; ++i) {
            editore.applica(c);
        }
        editore.daScrivere();
    };
    digita('a', 600000);
    digita(' ', 1);
    digita('b', 600000);
    EXPECT_EQ(editore.testo(), std::string(600000, 'a') + " " + std::string(600000, 'b'));
    digita(' ', 1);
    digita('c', massimo + 3);
    digita(' ', 1);
    digita('d', 1);
    const std::string attesa = std::string(600000, 'a') + " " + std::string(600000, 'b') + " " +
                               std::string(massimo, 'c') + " d";
    ASSERT_EQ(editore.testo(), attesa);
    // Into the full word nothing goes, into the short one before it still does.
    for (int i = 0; i < 5; ++i) {
        editore.applica(L);
    }
    digita('x', 1);
    EXPECT_EQ(editore.testo(), attesa);
    editore.applica(H);
    digita('y', 2);
    EXPECT_EQ(editore.testo(), "yy" + attesa);
}

// Back from a stop, the shell has moved the cursor to a line of its own: the line is drawn again
// from its first column, the cursor in its place, and editing goes on from there.
TEST(EditoreDopoUnoStop, RidisegnaLaRigaAInizioRiga) {
    const std::vector<std::string> nessuno;
    EditoreRiga editore(15, 20, nessuno);
    for (const int tasto : t("abcdefgh")) {
        editore.applica(tasto);
    }
    editore.applica(L);
    editore.daScrivere();
    editore.riprendiDallaColonna(0, 20);
    EXPECT_EQ(editore.daScrivere(), "abcdefgh\x1b[1D");
    editore.applica(H);
    EXPECT_EQ(editore.daScrivere(), "\r");
    EXPECT_EQ(editore.testo(), "abcdefgh");
    // After the prompt is drawn again, the line wraps where it did at first, and Home goes back
    // over the row.
    editore.applica(E);
    editore.daScrivere();
    editore.riprendiDallaColonna(15, 20);
    EXPECT_EQ(editore.daScrivere(), "abcdefgh");
    editore.applica(H);
    EXPECT_EQ(editore.daScrivere(), "\x1b[1A\x1b[12C");
}

// The window may change size while the game is stopped, and only the shell is told: the line is
// drawn again for the width the terminal has when the game is back, and moves follow it.
TEST(EditoreDopoUnoStop, SegueLaLarghezzaDellaRipresa) {
    const std::vector<std::string> nessuno;
    EditoreRiga editore(15, 20, nessuno);
    for (const int tasto : t("abcdefghij")) {
        editore.applica(tasto);
    }
    editore.daScrivere();
    editore.riprendiDallaColonna(15, 40);
    EXPECT_EQ(editore.daScrivere(), "abcdefghij");
    editore.applica(H);
    EXPECT_EQ(editore.daScrivere(), "\x1b[10D"); // on one row now, not \x1b[1A
    // Back at a width nobody knows, the cursor stays at the end whatever is pressed.
    editore.applica(E);
    editore.daScrivere();
    editore.riprendiDallaColonna(15, 0);
    EXPECT_EQ(editore.daScrivere(), "abcdefghij");
    editore.applica(H);
    EXPECT_EQ(editore.daScrivere(), "");
    editore.applica('x');
    EXPECT_EQ(editore.testo(), "abcdefghijx");
}

} // namespace

namespace {

// A terminal's screen as the editor's bytes leave it: text with the wrapping of a terminal (a
// character that does not fit on what is left of the row goes to the next one, and after the
// row's last cell the cursor waits there until the next character), CR, LF, the cursor moves
// and ESC [ J. The row the line starts on is filled up to its column with the prompt's '>'.
class SchermoVirtuale {
public:
    SchermoVirtuale(std::size_t colonnaIniziale, std::size_t larghezza)
        : larghezza(larghezza), colonna(colonnaIniziale) {
        righe.emplace_back(larghezza, std::string());
        for (std::size_t c = 0; c < colonnaIniziale; ++c) {
            righe.at(0).at(c) = ">";
        }
    }

    void scrivi(const std::string& byte) {
        for (std::size_t i = 0; i < byte.size();) {
            if (byte.at(i) == '\x1b') {
                i = sequenza(byte, i);
                continue;
            }
            const std::size_t n = testo::lunghezzaCarattere(byte, i);
            carattere(byte.substr(i, n), testo::colonneCarattere(byte, i, n));
            i += n;
        }
    }

    // Each row's cells joined, the second cell of a wide character left out; an empty cell is a
    // blank, and the blanks at a row's end are left out, as are the empty rows at the end.
    std::vector<std::string> testo() const {
        std::vector<std::string> risultato;
        for (const std::vector<std::string>& riga : righe) {
            std::string unita;
            for (const std::string& cella : riga) {
                unita += cella.empty() ? " " : cella == seconda ? "" : cella;
            }
            unita.erase(unita.find_last_not_of(' ') + 1);
            risultato.push_back(unita);
        }
        while (!risultato.empty() && risultato.back().empty()) {
            risultato.pop_back();
        }
        return risultato;
    }

    // The cursor as the editor counts it: right after a row's last cell, the column is the width.
    std::pair<std::size_t, std::size_t> cursore() const {
        return {riga, inAttesa ? larghezza : colonna};
    }

private:
    static constexpr const char* seconda = "\x01";

    std::vector<std::string>& rigaAttuale() {
        while (righe.size() <= riga) {
            righe.emplace_back(larghezza, std::string());
        }
        return righe.at(riga);
    }

    void carattere(const std::string& c, std::size_t colonne) {
        if (c == "\r") {
            colonna = 0;
            inAttesa = false;
            return;
        }
        if (c == "\n") {
            ++riga;
            inAttesa = false;
            return;
        }
        if (colonne == 0) {
            // On the cell before, the prompt's too; at a row's start, nowhere.
            if (colonna > 0 || inAttesa) {
                rigaAttuale().at(inAttesa ? colonna : colonna - 1) += c;
            }
            return;
        }
        if (inAttesa || colonna + colonne > larghezza) {
            ++riga;
            colonna = 0;
            inAttesa = false;
        }
        rigaAttuale().at(colonna) = c;
        if (colonne == 2) {
            rigaAttuale().at(colonna + 1) = seconda;
        }
        colonna += colonne;
        if (colonna == larghezza) {
            colonna = larghezza - 1;
            inAttesa = true;
        }
    }

    std::size_t sequenza(const std::string& byte, std::size_t i) {
        std::size_t fine = i + 2;
        std::size_t quante = 0;
        while (byte.at(fine) >= '0' && byte.at(fine) <= '9') {
            quante = quante * 10 + static_cast<std::size_t>(byte.at(fine) - '0');
            ++fine;
        }
        inAttesa = false;
        switch (byte.at(fine)) {
        case 'A':
            riga -= std::min(riga, quante);
            break;
        case 'B':
            riga += quante;
            break;
        case 'C':
            colonna = std::min(larghezza - 1, colonna + quante);
            break;
        case 'D':
            colonna -= std::min(colonna, quante);
            break;
        case 'J':
            for (std::size_t c = colonna; c < larghezza; ++c) {
                rigaAttuale().at(c).clear();
            }
            righe.resize(riga + 1);
            break;
        default:
            ADD_FAILURE() << "unexpected sequence " << byte.substr(i, fine + 1 - i);
        }
        return fine + 1;
    }

    std::size_t larghezza;
    std::vector<std::vector<std::string>> righe;
    std::size_t riga = 0;
    std::size_t colonna;
    bool inAttesa = false;
};

// What the screen must show for a line: the prompt, then the line wrapped as a terminal wraps it.
std::vector<std::string> atteso(std::size_t colonnaIniziale, std::size_t larghezza,
                                const std::string& riga) {
    SchermoVirtuale schermo(colonnaIniziale, larghezza);
    schermo.scrivi(riga);
    return schermo.testo();
}

// Where the cursor must stand: on the cell the character at the cursor takes, which is the next
// row's first when it does not fit on this one; at the end, right after the last character.
std::pair<std::size_t, std::size_t> cursoreAtteso(std::size_t colonnaIniziale,
                                                  std::size_t larghezza, const std::string& riga,
                                                  std::size_t cursore) {
    SchermoVirtuale schermo(colonnaIniziale, larghezza);
    schermo.scrivi(riga.substr(0, cursore));
    const auto [r, c] = schermo.cursore();
    if (cursore < riga.size()) {
        const std::size_t n = testo::lunghezzaCarattere(riga, cursore);
        if (c + testo::colonneCarattere(riga, cursore, n) > larghezza) {
            return {r + 1, 0};
        }
    }
    return {r, c};
}

struct CasoSegni {
    const char* nome;
    std::vector<int> tasti;
    std::string riga;
    std::size_t cursore;
    friend void PrintTo(const CasoSegni& caso, std::ostream* os) { *os << caso.nome; }
};

class EditoreSegni : public testing::TestWithParam<CasoSegni> {};

// A letter and the marks after it are one character for the cursor and for erasing, and the
// screen shows the prompt and the line and nothing else: no mark left on the prompt's cell.
TEST_P(EditoreSegni, LetteraESegniSonoUnCarattere) {
    const CasoSegni& caso = GetParam();
    constexpr std::size_t colonna = 15;
    constexpr std::size_t larghezza = 80;
    EditoreRiga editore(colonna, larghezza, {});
    editore.impostaDomanda(std::string(colonna, '>'));
    SchermoVirtuale schermo(colonna, larghezza);
    for (const int tasto : caso.tasti) {
        editore.applica(tasto);
        schermo.scrivi(editore.daScrivere());
    }
    EXPECT_EQ(editore.testo(), caso.riga);
    EXPECT_EQ(editore.cursore(), caso.cursore);
    EXPECT_EQ(schermo.testo(), atteso(colonna, larghezza, editore.testo()));
    EXPECT_EQ(schermo.cursore(), cursoreAtteso(colonna, larghezza, caso.riga, caso.cursore));
}

const std::string acuto = "\xcc\x81";
const std::string puntoSotto = "\xcc\xa3";

const CasoSegni casiSegni[] = {
    {"sinistraNonSiFermaTraLetteraESegno", t("e" + acuto + "x") + std::vector<int>{L, L} + t("a"),
     "ae" + acuto + "x", 1},
    {"destraNonSiFermaTraLetteraESegno", t("e" + acuto + "x") + std::vector<int>{H, R} + t("a"),
     "e" + acuto + "ax", 4},
    {"piuSegniSuUnaLettera", t("a" + acuto + puntoSotto + "b") + std::vector<int>{L, L, X}, "b", 0},
    {"cancellaToglieLetteraESegno", t("xe" + acuto) + std::vector<int>{B}, "x", 1},
    {"cancAvantiToglieLetteraESegno", t("e" + acuto + "x") + std::vector<int>{H, X} + t("y"), "yx",
     1},
    {"unSegnoDaSoloCancellato", t(acuto) + std::vector<int>{B}, "", 0},
    {"unSegnoDaSoloPoiUnaLetteraPrima", t(acuto) + std::vector<int>{H} + t("x"), "x" + acuto, 1},
    {"unSegnoDaSoloSvuotato",
     t("a" + acuto) + std::vector<int>{H} + t(acuto) + std::vector<int>{ESC}, "", 0},
};

INSTANTIATE_TEST_SUITE_P(Tabella, EditoreSegni, testing::ValuesIn(casiSegni),
                         [](const testing::TestParamInfo<CasoSegni>& info) {
                             return info.param.nome;
                         });

// Random edits of lines with wide characters, combining marks and wrapping, at narrow widths:
// after every key the screen shows exactly the prompt and the line, and the cursor stands where
// the editor's cursor is.
TEST(EditoreSulloSchermo, OgniTastoLasciaLoSchermoComeLaRiga) {
    const std::vector<std::string> pezzi = {"a",
                                            "b",
                                            " ",
                                            "\xe6\xbc\xa2" /* 漢 */,
                                            "\xf0\x9f\x9a\x80" /* 🚀 */,
                                            "e\xcc\x81" /* e + combining acute */,
                                            "\xcc\xa3" /* a combining dot below alone */,
                                            "\xe2\x9a\xbd" /* ⚽ */};
    const std::vector<int> movimenti = {L, R, H, E, B, X, B, L, 0x17 /* Ctrl-W */, U, D};
    std::mt19937 generatore(20261216);
    const std::vector<std::string> storico = {"\xe6\xbc\xa2\xe6\xbc\xa2xyz"};
    for (int prova = 0; prova < 1000; ++prova) {
        const std::size_t larghezza = 4 + generatore() % 17;
        const std::size_t colonna = generatore() % larghezza;
        EditoreRiga editore(colonna, larghezza, storico);
        editore.impostaDomanda(std::string(colonna, '>'));
        SchermoVirtuale schermo(colonna, larghezza);
        std::string tasti;
        for (int k = 0; k < 40; ++k) {
            const bool scrivi = generatore() % 3 != 0;
            if (scrivi) {
                const std::string& pezzo = pezzi.at(generatore() % pezzi.size());
                for (const char c : pezzo) {
                    editore.applica(static_cast<unsigned char>(c));
                }
                tasti += pezzo;
            } else {
                const int tasto = movimenti.at(generatore() % movimenti.size());
                editore.applica(tasto);
                tasti += "<" + std::to_string(tasto) + ">";
            }
            schermo.scrivi(editore.daScrivere());
            ASSERT_EQ(schermo.testo(), atteso(colonna, larghezza, editore.testo()))
                << "width " << larghezza << ", column " << colonna << ", keys " << tasti;
            ASSERT_EQ(schermo.cursore(),
                      cursoreAtteso(colonna, larghezza, editore.testo(), editore.cursore()))
                << "width " << larghezza << ", column " << colonna << ", keys " << tasti;
        }
    }
}

} // namespace

namespace {

// A new width: a line on one row at both stays where it is, and the keys after move by the new
// width; a longer one is drawn again, prompt and all, on a fresh line, and from there on the
// screen follows the line at the new width.
TEST(EditoreNuovaLarghezza, UnaRigaRestaLeAltreSuUnaRigaNuova) {
    const std::vector<std::string> nessuno;
    const std::string domanda(15, '>');
    EditoreRiga editore(15, 80, nessuno);
    editore.impostaDomanda(domanda);
    for (const int tasto : t("abcdef")) {
        editore.applica(tasto);
    }
    editore.daScrivere();
    editore.nuovaLarghezza(40);
    EXPECT_EQ(editore.daScrivere(), "");
    editore.applica(H);
    EXPECT_EQ(editore.daScrivere(), "\x1b[6D");

    editore.applica(E);
    for (int i = 0; i < 40; ++i) {
        editore.applica('x');
    }
    editore.applica(L);
    editore.daScrivere();
    editore.nuovaLarghezza(20);
    const std::string scritto = editore.daScrivere();
    const std::string rigaNuova = "\r\n\x1b[J";
    const std::size_t dove = scritto.find(rigaNuova);
    ASSERT_NE(dove, std::string::npos) << scritto;
    EXPECT_EQ(scritto.substr(0, dove), "\x1b[1C"); // to the line's end first
    SchermoVirtuale schermo(0, 20);
    schermo.scrivi(scritto.substr(dove + rigaNuova.size()));
    EXPECT_EQ(schermo.testo(), atteso(15, 20, editore.testo()));
    EXPECT_EQ(schermo.cursore(), cursoreAtteso(15, 20, editore.testo(), editore.cursore()));
    for (const int tasto : std::vector<int>{H, 'y', R, R, B, E, B}) {
        editore.applica(tasto);
        schermo.scrivi(editore.daScrivere());
        EXPECT_EQ(schermo.testo(), atteso(15, 20, editore.testo()));
        EXPECT_EQ(schermo.cursore(), cursoreAtteso(15, 20, editore.testo(), editore.cursore()));
    }
}

} // namespace
