"use strict";

// The caller's voice: off until the control turns it on; each number drawn is said in Italian,
// and a prize with its winners after the draw that awards it. A new draw cuts short what is still
// being said of the last, so the voice never holds the game back nor lags behind the screen.
// Where the browser has no speech synthesis, or no Italian voice, the control says so and stays
// off.
function creaVoce(pulsante, stato) {
    const sintesi = window.speechSynthesis;
    let italiana = null;
    let accesa = false;

    function mostra(testo, disponibile) {
        stato.textContent = testo;
        pulsante.disabled = !disponibile;
        pulsante.setAttribute("aria-pressed", String(accesa));
    }

    function cercaVoce() {
        const voci = sintesi.getVoices();
        italiana = voci.find((v) => /^it([-_]|$)/i.test(v.lang)) || null;
        if (italiana) mostra(accesa ? "accesa" : "spenta", true);
        else if (voci.length > 0) mostra("non disponibile: nessuna voce italiana", false);
        else mostra("non disponibile: nessuna voce", false);
    }

    if (!sintesi || typeof SpeechSynthesisUtterance !== "function") {
        mostra("non disponibile: il browser non parla", false);
    } else {
        cercaVoce();
        if (sintesi.addEventListener) sintesi.addEventListener("voiceschanged", cercaVoce);
    }

    pulsante.addEventListener("click", () => {
        if (!italiana) return;
        accesa = !accesa;
        if (!accesa) sintesi.cancel();
        mostra(accesa ? "accesa" : "spenta", true);
    });

    function di(testo) {
        const frase = new SpeechSynthesisUtterance(testo);
        frase.lang = "it-IT";
        frase.voice = italiana;
        sintesi.speak(frase);
    }

    // The game's notifications, as the protocol names them.
    return {
        estrazione({ numero }) {
            if (!accesa) return;
            sintesi.cancel();
            di(String(numero));
        },
        vincita({ premio, vincitori }) {
            if (accesa) di(premio + "! " + vincitori.join(", "));
        },
    };
}
