"use strict";

// The cards on paper: the game tells the page the roster's cards after each command that may
// change them, and which screen it waits at. At the main menu, with players in the roster, the
// control prints every card as the listing shows it, six to an A4 sheet, each under its
// player's name and number, the page's terminal and controls left out of the print.
function creaStampa(pulsante, foglio, stato) {
    const schedePerFoglio = 6;
    let giocatori = [];
    let totale = 0;
    let schermo = null;

    function aggiorna() {
        pulsante.hidden = !(schermo === "menu" && totale > 0);
    }

    function cella(testo, tipo = "td") {
        const elemento = document.createElement(tipo);
        elemento.textContent = testo;
        return elemento;
    }

    function schedaStampata(nome, numero, righe) {
        const scheda = document.createElement("article");
        scheda.className = "scheda";
        // The name in two lines at most, cut with an ellipsis; the card's number always after it.
        const titolo = document.createElement("h2");
        titolo.append(cella(nome, "span"), cella(", scheda n. " + numero, "span"));
        titolo.firstChild.className = "nomeStampato";
        titolo.lastChild.className = "numeroStampato";
        scheda.appendChild(titolo);
        const tabella = document.createElement("table");
        for (const riga of righe) {
            const fila = document.createElement("tr");
            for (const numeroDellaRiga of riga) fila.appendChild(cella(String(numeroDellaRiga)));
            tabella.appendChild(fila);
        }
        scheda.appendChild(tabella);
        return scheda;
    }

    // The sheets, six cards each, in the roster's order.
    function componi() {
        foglio.replaceChildren();
        const schede = [];
        for (const giocatore of giocatori) {
            giocatore.schede.forEach((righe, indice) =>
                schede.push(schedaStampata(giocatore.nome, indice + 1, righe)),
            );
        }
        if (schede.length < totale) {
            const avviso = document.createElement("p");
            avviso.className = "avvisoStampa";
            avviso.textContent =
                "Troppe schede per stamparle tutte: si stampano le prime " + schede.length + " di " + totale + ".";
            foglio.appendChild(avviso);
            stato.textContent = avviso.textContent;
        } else {
            stato.textContent = "";
        }
        for (let inizio = 0; inizio < schede.length; inizio += schedePerFoglio) {
            const pagina = document.createElement("section");
            pagina.className = "foglio";
            pagina.append(...schede.slice(inizio, inizio + schedePerFoglio));
            foglio.appendChild(pagina);
        }
    }

    pulsante.addEventListener("click", () => {
        componi();
        window.print();
    });

    return {
        // The game's notifications, as the protocol names them.
        notifiche: {
            domanda({ schermo: chiesto }) {
                schermo = chiesto;
                aggiorna();
            },
            schede({ giocatori: ricevuti, totale: quante }) {
                giocatori = ricevuti;
                totale = quante;
                aggiorna();
            },
        },
        // A new run: no roster yet.
        azzera() {
            giocatori = [];
            totale = 0;
            schermo = null;
            stato.textContent = "";
            foglio.replaceChildren();
            aggiorna();
        },
    };
}
