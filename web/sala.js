"use strict";

// The caller for a room, from the game's own notifications (a match's start and end, each draw,
// each prize, the read it waits at), never from the screen: the room's view with the number just
// drawn across the room, its smorfia, the five before it and the 90 numbers lit as they come;
// the screen kept awake while a match runs; draws that come by themselves; and a screen reader's
// channel that says each screen's essentials.
function creaSala({ vista, grande, significato, precedenti, conteggio, griglia, annunci, urgenti, voce,
    conSmorfia, automatico, pausa, invia }) {
    const estratti = [];
    let schermo = null;
    let inPartita = false;
    let blocco = null;
    let prossimaPressione = null;
    // While a kept run is replayed the notifications only keep the state, said and drawn after.
    let quieta = false;

    const celle = [];
    for (let numero = 1; numero <= 90; ++numero) {
        const cella = document.createElement("span");
        cella.textContent = String(numero);
        celle.push(cella);
    }
    griglia.replaceChildren(...celle);
    // The prizes of the last draw, each with its winners, on the view beside the lit numbers.
    const vincite = vista.querySelector("#vincite");
    const premiDellEstrazione = [];

    const letture = {
        menu: "Menu principale: 1 aggiungi, 2 elimina, 3 partita, v elenco, e esci",
        numero: "Scrivi un numero e premi Invio",
        nome: "Scrivi un nome e premi Invio",
        tasto: "Premi un tasto per continuare",
        comandi: "c continua, v schede, t termina",
    };

    function annuncia(testo, urgente = false) {
        if (quieta) return;
        (urgente ? urgenti : annunci).textContent = testo;
    }

    function significatoDi(numero) {
        return conSmorfia() && self.smorfia ? self.smorfia[numero] : null;
    }

    // Only the cells whose light changes are touched.
    const accese = new Array(90).fill(false);
    function disegna() {
        if (quieta) return;
        const ultimo = estratti[estratti.length - 1];
        grande.textContent = ultimo ? String(ultimo) : "";
        const detto = ultimo ? significatoDi(ultimo) : null;
        significato.textContent = detto ? `${detto[0]} (${detto[1]})` : "";
        precedenti.textContent = estratti.slice(-6, -1).reverse().join("  ");
        conteggio.textContent = `${estratti.length} di 90`;
        if (vincite) {
            vincite.replaceChildren(...premiDellEstrazione.map(({ premio, vincitori }) => {
                const riga = document.createElement("div");
                riga.textContent = `${premio}: ${vincitori.join(", ")}`;
                return riga;
            }));
        }
        const adesso = new Array(90).fill(false);
        for (const numero of estratti) adesso[numero - 1] = true;
        adesso.forEach((accesa, indice) => {
            if (accesa !== accese[indice]) celle[indice].classList.toggle("estratto", accesa);
            accese[indice] = accesa;
        });
    }

    // The screen stays awake while a match runs, taken again when the page comes back into view.
    async function tieniSveglio() {
        if (quieta || !inPartita || blocco || !navigator.wakeLock || document.visibilityState !== "visible") return;
        try {
            blocco = await navigator.wakeLock.request("screen");
            blocco.addEventListener("release", () => {
                blocco = null;
            });
        } catch (errore) {
            blocco = null;
        }
    }

    function lasciaDormire() {
        if (blocco) blocco.release().catch(() => {});
        blocco = null;
    }

    document.addEventListener("visibilitychange", tieniSveglio);

    // Draws by themselves: at a match's commands, after the pause and once the voice has said its
    // piece, the page presses c for the players; one key at a time. Any other screen (v, t, the
    // match's end) turns them off.
    function fermaAutomatico() {
        clearTimeout(prossimaPressione);
        prossimaPressione = null;
        automatico.setAttribute("aria-pressed", "false");
    }

    function automaticoAcceso() {
        return automatico.getAttribute("aria-pressed") === "true";
    }

    const attesaMassimaDellaVoce = 5;

    function programma() {
        clearTimeout(prossimaPressione);
        if (quieta || !automaticoAcceso() || schermo !== "comandi") return;
        const secondi = Math.min(30, Math.max(3, Number(pausa.value) || 8));
        // The voice is waited for a few seconds past the pause at most: one that never ends is cut.
        const limite = Date.now() + (secondi + attesaMassimaDellaVoce) * 1000;
        const premi = () => {
            prossimaPressione = null;
            if (!automaticoAcceso() || schermo !== "comandi") return;
            if (!voce.tace() && Date.now() < limite) {
                prossimaPressione = setTimeout(premi, 200);
                return;
            }
            if (!voce.tace()) voce.interrompi();
            invia("c");
        };
        prossimaPressione = setTimeout(premi, secondi * 1000);
    }

    automatico.addEventListener("click", () => {
        if (automaticoAcceso()) fermaAutomatico();
        else {
            automatico.setAttribute("aria-pressed", "true");
            programma();
        }
    });

    return {
        // The game's notifications, as the protocol names them.
        notifiche: {
            inizioPartita() {
                inPartita = true;
                estratti.length = 0;
                premiDellEstrazione.length = 0;
                disegna();
                tieniSveglio();
            },
            estrazione({ numero, titolari = [] }) {
                estratti.push(numero);
                premiDellEstrazione.length = 0;
                disegna();
                const detto = significatoDi(numero);
                const chi = titolari.map(({ nome, scheda }) => ` ${nome}: scheda ${scheda}.`).join("");
                annuncia(`Estratto il ${numero}${detto ? ", " + detto[0] : ""}.${chi}`);
                programma();
            },
            vincita({ premio, vincitori }) {
                premiDellEstrazione.push({ premio, vincitori });
                disegna();
                annuncia(`${premio}! ${vincitori.join(", ")}`, true);
            },
            finePartita() {
                inPartita = false;
                lasciaDormire();
                if (!quieta) fermaAutomatico();
                annuncia("Partita terminata.");
            },
            domanda({ schermo: chiesto }) {
                const prima = schermo;
                schermo = chiesto;
                // A replay leaves the control as the page kept it.
                if (!quieta && chiesto !== "comandi" && prima === "comandi") fermaAutomatico();
                if (chiesto === "comandi") programma();
                // A draw says its number; the commands that follow it add nothing to say.
                if (chiesto !== "comandi" && letture[chiesto]) annuncia(letture[chiesto]);
            },
        },
        // A kept run replayed from its start: `attiva` while it is, and once it is over the view is
        // drawn as the match stands and the screen kept awake if one runs.
        inRipresa(attiva) {
            quieta = attiva;
            if (attiva) {
                estratti.length = 0;
                premiDellEstrazione.length = 0;
                schermo = null;
                inPartita = false;
                return;
            }
            disegna();
            tieniSveglio();
            programma();
        },
        mostraVista(visibile) {
            vista.hidden = !visibile;
        },
        vistaVisibile: () => !vista.hidden,
        fine() {
            schermo = null;
            inPartita = false;
            lasciaDormire();
            fermaAutomatico();
        },
        sveglio: () => blocco !== null,
    };
}
