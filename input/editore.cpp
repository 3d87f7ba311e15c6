#include "editore.h"

#include "nomi.h"
#include "tasti.h"
#include "testo.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int ctrlA = 1;
constexpr int ctrlD = 4;
constexpr int ctrlE = 5;
constexpr int ctrlU = 21;
constexpr int ctrlW = 23;
constexpr int tab = 9;

std::string sequenza(std::size_t quante, char finale) {
    return "\x1b[" + std::to_string(quante) + finale;
}

} // namespace

EditoreRiga::EditoreRiga(std::size_t colonna, std::size_t colonne,
                         const std::vector<std::string>& righePrecedenti)
    : colonnaDellaDomanda(colonna), larghezzaNota(colonne != 0),
      // A character cut short goes in as the bytes that came.
      inArrivo([this](const std::string& caratteri, bool) { inserisci(caratteri); }),
      larghezza(larghezzaDi(colonne)), storico(righePrecedenti),
      voceStorico(righePrecedenti.size()) {
    colonnaIniziale = colonna % larghezza;
    schermo = {0, colonnaIniziale};
    frontiera = {0, schermo};
}

std::size_t EditoreRiga::larghezzaDi(std::size_t colonne) {
    return colonne == 0 ? std::numeric_limits<std::size_t>::max() / 4 : colonne;
}

std::string EditoreRiga::daScrivere() {
    std::string scritto;
    scritto.swap(uscita);
    return scritto;
}

// One row a key: what the editor does with it. Any other key types its character when it is
// printable, and does nothing otherwise.
const EditoreRiga::Legame EditoreRiga::legami[] = {
    {tasti::fine, &EditoreRiga::fineDellIngresso},
    {tasti::invio, &EditoreRiga::invio},
    {ctrlD, &EditoreRiga::fineSeVuota},
    {tasti::cancella, &EditoreRiga::cancellaIndietro},
    {tasti::cancellaAvanti, &EditoreRiga::cancellaAvanti},
    {tasti::esc, &EditoreRiga::svuota},
    {ctrlU, &EditoreRiga::svuota},
    {ctrlW, &EditoreRiga::cancellaParola},
    {tasti::sinistra, &EditoreRiga::aSinistra},
    {tasti::destra, &EditoreRiga::aDestra},
    {tasti::inizioRiga, &EditoreRiga::allInizio},
    {ctrlA, &EditoreRiga::allInizio},
    {tasti::fineRiga, &EditoreRiga::allaFine},
    {ctrlE, &EditoreRiga::allaFine},
    {tasti::su, &EditoreRiga::piuVecchia},
    {tasti::giu, &EditoreRiga::piuRecente},
    {tab, &EditoreRiga::tabulazione},
};

EditoreRiga::Stato EditoreRiga::applica(int tasto) {
    if (inArrivo.prendi(tasto)) {
        return Stato::inCorso;
    }
    if (tasto < 0x20 || tasto >= 0x7F) {
        parolaMisurata = false; // the key may move the cursor or change the line
    }
    for (const Legame& legame : legami) {
        if (legame.tasto == tasto) {
            return (this->*legame.azione)();
        }
    }
    if (tasto >= 0x20 && tasto < 0x7F) {
        inserisci(std::string(1, static_cast<char>(tasto)));
    }
    return Stato::inCorso; // other controls and special keys do nothing
}

EditoreRiga::Stato EditoreRiga::fineDellIngresso() {
    return Stato::fineInput;
}

EditoreRiga::Stato EditoreRiga::invio() {
    posizione = riga.size();
    portaCursore();
    uscita += '\n';
    return Stato::invio;
}

EditoreRiga::Stato EditoreRiga::fineSeVuota() {
    return riga.empty() ? Stato::fineInput : Stato::inCorso;
}

EditoreRiga::Stato EditoreRiga::cancellaIndietro() {
    cancellaTra(inizioDelPrecedente(posizione), posizione);
    return Stato::inCorso;
}

EditoreRiga::Stato EditoreRiga::cancellaAvanti() {
    cancellaTra(posizione, fineDiQuello(posizione));
    return Stato::inCorso;
}

EditoreRiga::Stato EditoreRiga::svuota() {
    sostituisci(std::string());
    return Stato::inCorso;
}

EditoreRiga::Stato EditoreRiga::cancellaParola() {
    cancellaTra(inizioParola(), posizione);
    return Stato::inCorso;
}

EditoreRiga::Stato EditoreRiga::aSinistra() {
    if (posizione > 0) {
        spostaA(inizioDelPrecedente(posizione));
    }
    return Stato::inCorso;
}

EditoreRiga::Stato EditoreRiga::aDestra() {
    if (posizione < riga.size()) {
        spostaA(fineDiQuello(posizione));
    }
    return Stato::inCorso;
}

// A character and the marks that take no column after it (combining accents, joiners) are one
// for the cursor and for erasing, as a terminal shows them in one cell: where the one before
// `indice` begins, and where the one at `indice` ends.
std::size_t EditoreRiga::inizioDelPrecedente(std::size_t indice) const {
    std::size_t inizio = indice;
    while (inizio > 0) {
        inizio = testo::inizioPrecedente(riga, inizio);
        if (colonneA(inizio) > 0) {
            break;
        }
    }
    return inizio;
}

std::size_t EditoreRiga::fineDiQuello(std::size_t indice) const {
    if (indice >= riga.size()) {
        return indice;
    }
    std::size_t fine = indice + testo::lunghezzaCarattere(riga, indice);
    while (fine < riga.size() && colonneA(fine) == 0) {
        fine += testo::lunghezzaCarattere(riga, fine);
    }
    return fine;
}

EditoreRiga::Stato EditoreRiga::allInizio() {
    spostaA(0);
    return Stato::inCorso;
}

EditoreRiga::Stato EditoreRiga::allaFine() {
    spostaA(riga.size());
    return Stato::inCorso;
}

EditoreRiga::Stato EditoreRiga::piuVecchia() {
    storia(Verso::indietro);
    return Stato::inCorso;
}

EditoreRiga::Stato EditoreRiga::piuRecente() {
    storia(Verso::avanti);
    return Stato::inCorso;
}

// White space all the same, and one column wherever it stands.
EditoreRiga::Stato EditoreRiga::tabulazione() {
    inserisci(" ");
    return Stato::inCorso;
}

// At a width nobody knows the cursor stays at the end: see larghezzaNota.
void EditoreRiga::spostaA(std::size_t indice) {
    if (larghezzaNota) {
        posizione = indice;
        portaCursore();
    }
}

void EditoreRiga::nuovaLarghezza(std::size_t colonne) {
    const std::size_t nuova = larghezzaDi(colonne);
    if (nuova == larghezza && (colonne != 0) == larghezzaNota) {
        return;
    }
    const Punto fine = dopo(riga.size());
    const bool suUnaRiga = larghezzaNota && colonne != 0 && fine.riga == 0 &&
                           fine.colonna < nuova && colonnaIniziale == colonnaDellaDomanda % nuova;
    if (!suUnaRiga) {
        uscita += versoLaFine();
    }
    impostaLarghezza(colonne);
    colonnaIniziale = colonnaDellaDomanda % larghezza;
    cambiataDa(0);
    if (suUnaRiga) {
        schermo = puntoDi(posizione);
        return;
    }
    suRigaNuova();
}

// At a width nobody knows the cursor is at the end: see larghezzaNota.
void EditoreRiga::impostaLarghezza(std::size_t colonne) {
    larghezza = larghezzaDi(colonne);
    larghezzaNota = colonne != 0;
    posizione = larghezzaNota ? posizione : riga.size();
}

// On a line of its own after the cursor, whatever the screen holds above it.
void EditoreRiga::suRigaNuova() {
    uscita += "\r\n\x1b[J";
    uscita += domanda;
    schermo = {0, colonnaIniziale};
    scrivi(0, riga.size());
    if (larghezzaNota) {
        portaCursore();
    }
}

void EditoreRiga::riprendiDallaColonna(std::size_t colonna, std::size_t colonne) {
    impostaLarghezza(colonne);
    colonnaIniziale = colonna % larghezza;
    cambiataDa(0);
    schermo = {0, colonnaIniziale};
    scrivi(0, riga.size());
    if (larghezzaNota) {
        portaCursore();
    }
}

// Whether `aggiunti` more bytes at the cursor would make its word too long. Only a line longer
// than the longest word can hold a word that long. The word is measured once and kept for as
// long as only typing at the cursor changes it.
bool EditoreRiga::parolaTroppoLunga(std::size_t aggiunti) {
    if (nomi::parolaCiSta(riga.size(), aggiunti)) {
        return false;
    }
    if (!parolaMisurata) {
        const std::size_t spazioPrima =
            posizione == 0 ? std::string::npos : riga.rfind(' ', posizione - 1);
        const std::size_t spazioDopo = riga.find(' ', posizione);
        parolaPrima = spazioPrima == std::string::npos ? posizione : posizione - spazioPrima - 1;
        parolaDopo = (spazioDopo == std::string::npos ? riga.size() : spazioDopo) - posizione;
        parolaMisurata = true;
    }
    return !nomi::parolaCiSta(parolaPrima + parolaDopo, aggiunti);
}

void EditoreRiga::inserisci(const std::string& caratteri) {
    const bool spazio = caratteri == " ";
    if (!spazio && parolaTroppoLunga(caratteri.size())) {
        return;
    }
    const std::size_t dove = posizione;
    riga.insert(dove, caratteri);
    cambiataDa(dove);
    if (c1Tra(dove, dove + caratteri.size() + 3)) {
        riga.erase(dove, caratteri.size()); // stray bytes that would join into a C1 control
        return;
    }
    posizione += caratteri.size();
    if (spazio) {
        parolaMisurata = false;
    } else {
        parolaPrima += caratteri.size();
    }
    // Stray bytes may join their new neighbours into one character: the cursor goes after it.
    const std::size_t inizio = testo::inizioDelCarattere(riga, posizione);
    if (inizio != posizione) {
        posizione = inizio + testo::lunghezzaCarattere(riga, inizio);
        parolaMisurata = false;
    }
    const bool allaFine = dove + caratteri.size() == riga.size();
    if (allaFine && testo::inizioDelCarattere(riga, dove) == dove) {
        // At the end of the line the text is echoed as it is, as a terminal's own echo shows it.
        for (std::size_t i = dove; i < riga.size();) {
            const std::size_t n = testo::lunghezzaCarattere(riga, i);
            schermo = avanza(schermo, testo::colonneCarattere(riga, i, n));
            i += n;
        }
        uscita.append(caratteri);
        return;
    }
    // Put before a mark, the text takes it away from the character it stood on.
    const std::size_t seguente = dove + caratteri.size();
    ridisegnaDa(dove, seguente < riga.size() && colonneA(seguente) == 0);
}

void EditoreRiga::cancellaTra(std::size_t da, std::size_t a) {
    if (da == a) {
        return;
    }
    const std::string tolti = riga.substr(da, a - da);
    riga.erase(da, a - da);
    cambiataDa(da);
    if (c1Tra(da, da + 3)) {
        riga.insert(da, tolti); // the bytes on either side would join into a C1 control
        return;
    }
    posizione = testo::inizioDelCarattere(riga, da);
    ridisegnaDa(posizione, haSegniSenzaColonne(tolti));
}

void EditoreRiga::sostituisci(const std::string& nuova) {
    std::size_t comune = 0;
    while (comune < riga.size() && comune < nuova.size() && riga.at(comune) == nuova.at(comune)) {
        ++comune;
    }
    while (comune > 0 && comune < riga.size() &&
           testo::continuazione(static_cast<unsigned char>(riga.at(comune)))) {
        --comune; // redraw from the start of a character
    }
    const bool segniTolti = haSegniSenzaColonne(riga.substr(comune));
    riga = nuova;
    cambiataDa(comune);
    posizione = riga.size();
    ridisegnaDa(comune, segniTolti);
}

void EditoreRiga::storia(Verso verso) {
    const bool indietro = verso == Verso::indietro;
    if (indietro ? voceStorico == 0 : voceStorico == storico.size()) {
        return;
    }
    if (voceStorico == storico.size()) {
        bozza = riga;
    }
    voceStorico = indietro ? voceStorico - 1 : voceStorico + 1;
    sostituisci(voceStorico == storico.size() ? bozza : storico.at(voceStorico));
}

// An edit changes what the bytes from its place on are, up to the three after it that a lead
// byte can reach: whether any of them is now part of a C1 control.
bool EditoreRiga::c1Tra(std::size_t da, std::size_t a) const {
    for (std::size_t indice = da; indice < a && indice < riga.size(); ++indice) {
        if (c1Attorno(indice)) {
            return true;
        }
    }
    return false;
}

bool EditoreRiga::c1Attorno(std::size_t indice) const {
    if (indice >= riga.size()) {
        return false;
    }
    const std::size_t inizio = testo::inizioDelCarattere(riga, indice);
    return testo::controlloC1(riga, inizio, testo::lunghezzaCarattere(riga, inizio)) ||
           testo::c1Solitario(riga, indice);
}

// Ctrl-W: the blanks before the cursor, then the word before them.
std::size_t EditoreRiga::inizioParola() const {
    std::size_t inizio = posizione;
    while (inizio > 0 && riga.at(inizio - 1) == ' ') {
        --inizio;
    }
    while (inizio > 0 && riga.at(inizio - 1) != ' ') {
        --inizio;
    }
    return inizio;
}

bool EditoreRiga::haSegniSenzaColonne(const std::string& parte) {
    for (std::size_t i = 0; i < parte.size();) {
        const std::size_t n = testo::lunghezzaCarattere(parte, i);
        if (testo::colonneCarattere(parte, i, n) == 0) {
            return true;
        }
        i += n;
    }
    return false;
}

std::size_t EditoreRiga::colonneA(std::size_t indice) const {
    return testo::colonneCarattere(riga, indice, testo::lunghezzaCarattere(riga, indice));
}

std::size_t EditoreRiga::colonneDelPrecedente(std::size_t indice) const {
    const std::size_t inizio = testo::inizioPrecedente(riga, indice);
    return testo::colonneCarattere(riga, inizio, indice - inizio);
}

// A character that does not fit in what is left of the row goes to the start of the next one.
EditoreRiga::Punto EditoreRiga::avanza(Punto punto, std::size_t colonne) const {
    if (punto.colonna + colonne > larghezza) {
        ++punto.riga;
        punto.colonna = 0;
    }
    punto.colonna += colonne;
    return punto;
}

// The rows before the change keep their starts; the rest are laid out again when asked for.
void EditoreRiga::cambiataDa(std::size_t indice) {
    while (!inizioRighe.empty() && inizioRighe.back() >= indice) {
        inizioRighe.pop_back();
    }
    if (frontiera.indice >= indice) {
        frontiera = inizioRighe.empty() ? Frontiera{0, {0, colonnaIniziale}}
                                        : Frontiera{inizioRighe.back(), {inizioRighe.size(), 0}};
    }
}

// From the start of the row the character before `indice` is on, so that a key costs the
// columns of a row, not the whole line before it.
EditoreRiga::Punto EditoreRiga::dopo(std::size_t indice) const {
    if (indice > frontiera.indice) {
        frontiera = cammina(frontiera, indice, true);
        return frontiera.punto;
    }
    const auto seguente = std::lower_bound(inizioRighe.begin(), inizioRighe.end(), indice);
    if (seguente == inizioRighe.begin()) {
        return cammina({0, {0, colonnaIniziale}}, indice, false).punto;
    }
    const auto numero = static_cast<std::size_t>(seguente - inizioRighe.begin());
    return cammina({*(seguente - 1), {numero, 0}}, indice, false).punto;
}

// From a place in the line over its characters up to `a`, keeping each row they start when
// `nuoveRighe`.
EditoreRiga::Frontiera EditoreRiga::cammina(Frontiera da, std::size_t a, bool nuoveRighe) const {
    while (da.indice < a) {
        const std::size_t n = testo::lunghezzaCarattere(riga, da.indice);
        const Punto prima = da.punto;
        da.punto = avanza(da.punto, testo::colonneCarattere(riga, da.indice, n));
        if (nuoveRighe && da.punto.riga != prima.riga) {
            inizioRighe.push_back(da.indice);
        }
        da.indice += n;
    }
    return da;
}

// The cell of the character at `indice`, which may be the first of the next row; at the end of
// the line, the place after its last character.
EditoreRiga::Punto EditoreRiga::puntoDi(std::size_t indice) const {
    Punto punto = dopo(indice);
    if (indice < riga.size()) {
        const std::size_t n = testo::lunghezzaCarattere(riga, indice);
        if (punto.colonna + testo::colonneCarattere(riga, indice, n) > larghezza) {
            return {punto.riga + 1, 0};
        }
    }
    return punto;
}

void EditoreRiga::muovi(Punto verso) {
    uscita += mossa(schermo, verso);
    schermo = verso;
}

// Relative moves only. Right after a row's last cell a terminal keeps the cursor on that cell,
// waiting to wrap at the next character; a carriage return ends that wait for certain.
std::string EditoreRiga::mossa(Punto partenza, Punto verso) const {
    std::string passi;
    std::size_t da = partenza.colonna;
    if (da == larghezza) {
        passi += '\r';
        da = 0;
    }
    if (verso.riga < partenza.riga) {
        passi += sequenza(partenza.riga - verso.riga, 'A');
    } else if (verso.riga > partenza.riga) {
        passi += sequenza(verso.riga - partenza.riga, 'B');
    }
    if (verso.colonna == 0 && da != 0) {
        passi += '\r';
    } else if (verso.colonna < da) {
        passi += sequenza(da - verso.colonna, 'D');
    } else if (verso.colonna > da) {
        passi += sequenza(verso.colonna - da, 'C');
    }
    return passi;
}

std::string EditoreRiga::versoLaFine() const {
    if (posizione == riga.size()) {
        return std::string(); // typing at the end, the usual case, costs no walk over the line
    }
    const Punto fine = dopo(riga.size());
    if (fine.riga == schermo.riga && fine.colonna == schermo.colonna) {
        return std::string();
    }
    return mossa(schermo, fine);
}

// A line that ends right after a row's last cell leaves the cursor there, which no move can
// reach: the character before it is written again, which leaves the terminal's cursor there.
void EditoreRiga::portaCursore() {
    const Punto verso = puntoDi(posizione);
    if (verso.riga == schermo.riga && verso.colonna == schermo.colonna) {
        return;
    }
    if (verso.colonna == larghezza && posizione > 0) {
        // With the marks that stand on it, which a character written over the cell would lose.
        std::size_t prima = testo::inizioPrecedente(riga, posizione);
        while (prima > 0 && colonneA(prima) == 0) {
            prima = testo::inizioPrecedente(riga, prima);
        }
        std::size_t fine = posizione;
        while (fine < riga.size() && colonneA(fine) == 0) {
            fine += testo::lunghezzaCarattere(riga, fine);
        }
        muovi(puntoDi(prima));
        scrivi(prima, fine);
        return;
    }
    muovi(verso);
}

// Erases the screen from the character at `indice` on, writes the line from there and puts the
// cursor back in its place.
void EditoreRiga::ridisegnaDa(std::size_t indice, bool segniTolti) {
    if (!larghezzaNota) {
        posizione = riga.size();
        suRigaNuova();
        return;
    }
    std::size_t da = testo::inizioDelCarattere(riga, indice);
    if (segniTolti) {
        // A terminal puts a mark on the cell before it, so only writing that cell again takes it
        // away: the redraw starts at the character the marks stood on.
        while (da > 0 && colonneDelPrecedente(da) == 0) {
            da = testo::inizioPrecedente(riga, da);
        }
        if (da > 0) {
            da = testo::inizioPrecedente(riga, da);
        } else {
            ridisegnaFineDomanda(); // the marks at the line's start stood on the prompt's cell
        }
    }
    // From right after the character before, not from the cell this one goes to: a wide
    // character that no longer fits there leaves a cell that held something else. Not from the
    // end of a row: see muovi.
    Punto inizio = dopo(da);
    if (inizio.colonna == larghezza && da < riga.size() && colonneA(da) > 0) {
        inizio = {inizio.riga + 1, 0}; // a full row: nothing of it changes
    }
    while (da > 0 && inizio.colonna == larghezza) {
        da = testo::inizioPrecedente(riga, da);
        inizio = dopo(da);
    }
    muovi(inizio);
    uscita += "\x1b[J";
    scrivi(da, riga.size());
    portaCursore();
}

// The prompt's last character written again over its cell, which takes away the marks a
// terminal put on it.
void EditoreRiga::ridisegnaFineDomanda() {
    if (domanda.empty() || colonnaIniziale == 0) {
        return;
    }
    const std::size_t inizio = testo::inizioPrecedente(domanda, domanda.size());
    const std::size_t n = domanda.size() - inizio;
    const std::size_t colonne = testo::colonneCarattere(domanda, inizio, n);
    if (colonne == 0 || colonne > colonnaIniziale || domanda.at(inizio) == '\t') {
        return;
    }
    muovi({0, colonnaIniziale - colonne});
    uscita.append(domanda, inizio, n);
    schermo = {0, colonnaIniziale};
}

void EditoreRiga::scrivi(std::size_t da, std::size_t a) {
    uscita.append(riga, da, a - da);
    schermo = dopo(a);
}
