/*
 * Reads one line by feeding decoded keys to an EditoreRiga until its state leaves inCorso, writing
 * what the editor drew after each key. Meanwhile two hooks on the session redraw the line after a
 * stop or a change of width. The entered line then joins the session's history.
 */
#include "riga_editata.h"

#include "editore.h"

#include <iostream>
#include <vector>

namespace terminale {

namespace {

void ricorda(std::vector<std::string>& storico, const std::string& riga) {
    // Only a repeat of the last entry is skipped: a, a keeps one, but a, b, a keeps all three.
    if (!riga.empty() && (storico.empty() || storico.back() != riga)) {
        storico.push_back(riga);
    }
}

} // namespace

bool editaRiga(Sessione& sessione, const SchermoDellaRiga& schermo, std::string& riga) {
    const ColonnaUscita* const colonna = sessione.colonnaUscita();
    const bool sullUscita = colonna != nullptr && schermo.sullUscita;
    const std::string domanda = sullUscita ? colonna->rigaAperta() : std::string();
    EditoreRiga editore(sullUscita ? sessione.colonna() : 0, schermo.colonne(),
                        sessione.righeImmesse());
    editore.impostaDomanda(domanda);
    // Back from a stop, the shell has left the cursor on a line of its own: the prompt and the
    // line go on there.
    const auto allaRipresa = [&] {
        if (sullUscita) {
            // Must come before the prompt is printed, so that the column read below counts the
            // prompt from an empty line.
            sessione.ricominciaRiga();
            std::cout << domanda << std::flush;
        }
        editore.riprendiDallaColonna(sullUscita ? sessione.colonna() : 0, schermo.colonne());
        schermo.scrivi(editore.daScrivere(), editore.versoLaFine());
    };
    const auto alRidimensionamento = [&] {
        editore.nuovaLarghezza(schermo.colonne());
        schermo.scrivi(editore.daScrivere(), editore.versoLaFine());
    };
    // Declared after what the lambdas capture by reference, so the hooks are removed before those
    // locals die.
    const Sessione::Agganci agganci(sessione, allaRipresa, alRidimensionamento);
    EditoreRiga::Stato stato = EditoreRiga::Stato::inCorso;
    while (stato == EditoreRiga::Stato::inCorso) {
        stato = editore.applica(sessione.decodificatore().tastoRiga());
        const bool aperta = stato == EditoreRiga::Stato::inCorso;
        schermo.scrivi(editore.daScrivere(), aperta ? editore.versoLaFine() : std::string());
    }
    riga = editore.testo();
    if (stato == EditoreRiga::Stato::fineInput) {
        sessione.flusso().termina();
        // Text typed before the end still counts as a line, though it is not put in the history.
        return !riga.empty();
    }
    ricorda(sessione.righeImmesse(), riga);
    return true;
}

} // namespace terminale
