#pragma once

#include "testo.h"

#include <cstddef>
#include <string>
#include <vector>

// A line editor in the manner of a console's line input, for a terminal that neither echoes nor
// edits by itself. It takes key codes (tasti::Decodificatore::tastoRiga) and answers with the line,
// the cursor and the bytes that show both on the screen. It draws by relative moves only, from the
// column where the line began, so it needs nothing of the screen but that column and the width.
//
// Escape sequences written: ESC [ n A / B / C / D (cursor up, down, right, left) and ESC [ J
// (erase to the end of the screen), besides the text itself, CR and, at the end, a newline.
class EditoreRiga {
public:
    enum class Stato { inCorso, invio, fineInput };

    // `colonna` is where the cursor stands on its row, `larghezza` the terminal's columns
    // (0 when unknown); `storico` holds the lines entered earlier, the newest last.
    EditoreRiga(std::size_t colonna, std::size_t larghezza,
                const std::vector<std::string>& storico);
    // The editor hands its own characters to itself: it stays where it was made.
    EditoreRiga(const EditoreRiga&) = delete;
    EditoreRiga& operator=(const EditoreRiga&) = delete;

    // One key. No word of the line grows past nomi::lunghezzaMassimaParola bytes: what would make
    // it longer is not taken. Enter ends the line (the newline is written); end of input, or Ctrl-D
    // on an empty line, ends it without one.
    Stato applica(int tasto);

    // After a stop, the shell has left the cursor on a line of its own, where the prompt may have
    // been drawn again up to `colonna`: the line is drawn again from there, for the `colonne`
    // the terminal has now (0: unknown), since the window may have changed size meanwhile and
    // only the shell in the foreground was told.
    void riprendiDallaColonna(std::size_t colonna, std::size_t colonne);

    // What draws the prompt again from a line's start, for when the line must be drawn again on
    // a fresh one.
    void impostaDomanda(const std::string& testo) { domanda = testo; }

    // The terminal now has `colonne` columns (0: unknown). A line on one row at both widths stays
    // as it is; a longer one may have been wrapped again by the terminal, or cut, in ways no
    // program can know, so it is drawn again, prompt and all, on a fresh line after its end.
    void nuovaLarghezza(std::size_t colonne);

    const std::string& testo() const { return riga; }
    // The cursor as a byte offset into testo(), always at the start of a character.
    std::size_t cursore() const { return posizione; }
    // What was written since the last call.
    std::string daScrivere();
    // What takes the cursor from its place to the end of the line on the screen, so that the
    // line can be left there, where its text ends.
    std::string versoLaFine() const;

private:
    struct Punto {
        std::size_t riga = 0;
        std::size_t colonna = 0; // equal to the width right after the row's last cell
    };

    struct Legame {
        int tasto;
        Stato (EditoreRiga::*azione)();
    };
    static const Legame legami[];

    Stato fineDellIngresso();
    Stato invio();
    Stato fineSeVuota();
    Stato cancellaIndietro();
    Stato cancellaAvanti();
    Stato svuota();
    Stato cancellaParola();
    Stato aSinistra();
    Stato aDestra();
    Stato allInizio();
    Stato allaFine();
    Stato piuVecchia();
    Stato piuRecente();
    Stato tabulazione();
    void spostaA(std::size_t indice);
    std::size_t inizioDelPrecedente(std::size_t indice) const;
    std::size_t fineDiQuello(std::size_t indice) const;

    void inserisci(const std::string& caratteri);
    bool parolaTroppoLunga(std::size_t aggiunti);
    void cancellaTra(std::size_t da, std::size_t a);
    void sostituisci(const std::string& nuova);
    enum class Verso { indietro, avanti }; // towards older lines, or newer ones
    void storia(Verso verso);
    std::size_t inizioParola() const;
    bool c1Tra(std::size_t da, std::size_t a) const;
    bool c1Attorno(std::size_t indice) const;

    Punto avanza(Punto punto, std::size_t colonne) const;
    void cambiataDa(std::size_t indice);
    Punto dopo(std::size_t indice) const;
    struct Frontiera;
    Frontiera cammina(Frontiera da, std::size_t a, bool nuoveRighe) const;
    Punto puntoDi(std::size_t indice) const;
    void muovi(Punto verso);
    std::string mossa(Punto da, Punto verso) const;
    void portaCursore();
    void ridisegnaDa(std::size_t indice, bool segniTolti);
    void ridisegnaFineDomanda();
    static bool haSegniSenzaColonne(const std::string& parte);
    std::size_t colonneA(std::size_t indice) const;
    std::size_t colonneDelPrecedente(std::size_t indice) const;
    void scrivi(std::size_t da, std::size_t a);

    void suRigaNuova();
    static std::size_t larghezzaDi(std::size_t colonne);
    void impostaLarghezza(std::size_t colonne);

    std::string riga;
    std::size_t posizione = 0;
    std::string domanda;
    std::size_t colonnaDellaDomanda; // where the prompt ends, counted from the line's start
    // At a width nobody knows, the terminal still wraps somewhere: the cursor stays at the end,
    // where typing puts it, and what changes the line draws it again on a fresh line.
    bool larghezzaNota;
    // Where each row after the first begins, as far as the line has been laid out: up to the
    // frontier, which holds the place after its bytes.
    struct Frontiera {
        std::size_t indice = 0;
        Punto punto;
    };

    mutable std::vector<std::size_t> inizioRighe;
    mutable Frontiera frontiera;
    testo::CarattereInArrivo inArrivo;
    std::size_t colonnaIniziale;
    std::size_t larghezza;
    Punto schermo; // where the terminal's cursor stands

    const std::vector<std::string>& storico;
    std::size_t voceStorico;
    std::string bozza; // the line being typed before Up took an older one
    std::string uscita;
    // The word under the cursor: its bytes before and after the cursor, while only typing at the
    // cursor has changed the line, so that a long line's word is not measured at every key.
    bool parolaMisurata = false;
    std::size_t parolaPrima = 0;
    std::size_t parolaDopo = 0;
};
