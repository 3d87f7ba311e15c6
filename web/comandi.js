"use strict";

// Keys to tap: a bar of buttons for the keys the game's current screen takes, as the game tells
// the page which read it waits at; a tap sends the key's byte exactly as a typed key. Where the
// game asks for a number or a name, a field of the page's own takes it from the device's own
// keyboard, and its Enter sends the text and a CR. The arrow keys move between the buttons, so
// that a TV's remote plays.
function creaComandi({ barra, tastiera, campo, testo, etichetta, invia, alTerminale, tocco }) {
    const tastiPerSchermo = {
        menu: [["1", "Aggiungi"], ["2", "Elimina"], ["3", "Partita"], ["v", "Elenco"], ["e", "Esci"]],
        tasto: [[" ", "Avanti"]],
        comandi: [["c", "Continua"], ["v", "Schede"], ["t", "Termina"]],
    };
    // What the next screen asks for after a key, so that the field is focused within the tap and
    // the soft keyboard opens: the roster's entry asks a number, the removal a name.
    const campoDopo = { 1: "numero", 2: "nome" };
    let schermo = null;

    function pulsante(tasto, nome) {
        const elemento = document.createElement("button");
        elemento.type = "button";
        elemento.className = "tasto";
        const etichettaTasto = tasto === " " ? nome : tasto + " " + nome;
        elemento.setAttribute("aria-label", etichettaTasto);
        if (tasto !== " ") {
            const chiave = document.createElement("kbd");
            chiave.textContent = tasto;
            elemento.append(chiave, " ");
        }
        elemento.append(nome);
        elemento.addEventListener("click", () => {
            if (campoDopo[tasto] && schermo === "menu") apriCampo(campoDopo[tasto]);
            invia(tasto);
        });
        return elemento;
    }

    function apriCampo(tipo) {
        campo.hidden = false;
        campo.dataset.tipo = tipo;
        etichetta.textContent = tipo === "numero" ? "Numero" : "Nome";
        testo.inputMode = tipo === "numero" ? "numeric" : "text";
        testo.setAttribute("enterkeyhint", "send");
        if (document.activeElement !== testo) testo.focus();
    }

    function chiudiCampo() {
        if (document.activeElement === testo) testo.blur();
        campo.hidden = true;
        testo.value = "";
    }

    // A remote's focus stays in the bar: on the new screen's first key where it was on the last's.
    // A touch screen has no remote: there the focus goes to nothing, so that a physical keyboard's
    // Enter or Space reaches the game instead of pressing the key that would have had it.
    function mostra(chiesto) {
        schermo = chiesto;
        const nellaBarra = barra.contains(document.activeElement);
        const tasti = tastiPerSchermo[chiesto] || [];
        tastiera.replaceChildren(...tasti.map(([tasto, nome]) => pulsante(tasto, nome)));
        if (chiesto === "numero" || chiesto === "nome") {
            apriCampo(chiesto);
            return;
        }
        chiudiCampo();
        const primo = tastiera.querySelector("button");
        if (nellaBarra && primo && !barra.hidden && !tocco) primo.focus();
        else if (nellaBarra && barra.contains(document.activeElement)) document.activeElement.blur();
    }

    campo.addEventListener("submit", (evento) => {
        evento.preventDefault();
        invia(testo.value + "\r");
        testo.value = "";
    });

    // The remote's arrows walk the buttons; Enter, its OK, presses the one with the focus.
    tastiera.addEventListener("keydown", (evento) => {
        const pulsanti = [...tastiera.querySelectorAll("button")];
        const dove = pulsanti.indexOf(document.activeElement);
        if (dove < 0) return;
        const passo = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 }[evento.key];
        if (!passo) return;
        evento.preventDefault();
        pulsanti[(dove + passo + pulsanti.length) % pulsanti.length].focus();
    });

    // A physical keyboard types into whatever has the focus: on a touch screen nothing has it
    // (the terminal's own input would open the soft keyboard), and on a desk a control clicked
    // keeps it. A keydown there can only come from a physical keyboard, so its characters and
    // Enter go to the game; a control keeps the keys it acts on (Enter, Space, the arrows).
    document.addEventListener("keydown", (evento) => {
        if (evento.defaultPrevented || evento.isComposing) return;
        if (evento.ctrlKey || evento.metaKey || evento.altKey) return;
        const dove = evento.target instanceof Element ? evento.target : document.body;
        if (dove.closest("input, textarea, select, [contenteditable]")) return;
        const libero = dove === document.body || dove === document.documentElement;
        const carattere = [...evento.key].length === 1 && (evento.key !== " " || libero);
        const byte = carattere ? evento.key : libero ? { Enter: "\r", Backspace: "\x7f" }[evento.key] : undefined;
        if (byte === undefined) return;
        evento.preventDefault();
        invia(byte);
        alTerminale();
    });

    return {
        // The game's notifications, as the protocol names them.
        notifiche: {
            domanda({ schermo: chiesto }) {
                mostra(chiesto);
            },
        },
        // Whether the bar shows; the game's keys stay the same either way.
        mostraBarra(visibile) {
            barra.hidden = !visibile;
        },
        barraVisibile: () => !barra.hidden,
        // The game is over: no keys to tap.
        fine() {
            mostra(null);
        },
    };
}
