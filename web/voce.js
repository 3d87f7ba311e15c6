"use strict";

// The caller's voice: off until the control turns it on; each number drawn is said in Italian,
// with its smorfia where the page asks for it, and a prize with its winners after the draw that
// awards it. A new draw cuts short what is still being said of the last, so the voice never holds
// the game back nor lags behind the screen. Where the browser has no speech synthesis, or no
// Italian voice, or its speech fails, the control says so and stays off, and the game plays on.
function creaVoce(pulsante, stato, conSmorfia = () => false) {
    const sintesi = window.speechSynthesis;
    let italiana = null;
    let accesa = false;
    let guasta = false;
    let voluta = false; // turned on again by the page: as soon as an Italian voice is there

    function mostra(testo, disponibile) {
        stato.textContent = testo;
        pulsante.disabled = !disponibile;
        pulsante.setAttribute("aria-pressed", String(accesa));
    }

    function cercaVoce() {
        if (guasta) return;
        const voci = sintesi.getVoices();
        italiana = voci.find((v) => /^it([-_]|$)/i.test(v.lang)) || null;
        if (italiana && voluta) accesa = true;
        if (italiana) mostra(accesa ? "accesa" : "spenta", true);
        else if (voci.length > 0) mostra("non disponibile: nessuna voce italiana", false);
        else mostra("non disponibile: nessuna voce", false);
    }

    function guasto(errore) {
        console.warn("la voce non parla:", errore);
        guasta = true;
        accesa = false;
        mostra("non disponibile: la voce non funziona", false);
    }

    function di(testo) {
        try {
            const frase = new SpeechSynthesisUtterance(testo);
            frase.lang = "it-IT";
            frase.voice = italiana;
            sintesi.speak(frase);
        } catch (errore) {
            guasto(errore);
        }
    }

    function taglia() {
        try {
            sintesi.cancel();
        } catch (errore) {
            guasto(errore);
        }
    }

    if (!sintesi || typeof SpeechSynthesisUtterance !== "function") {
        mostra("non disponibile: il browser non parla", false);
    } else {
        try {
            cercaVoce();
            // Voices that load late are announced.
            if (sintesi.addEventListener) sintesi.addEventListener("voiceschanged", cercaVoce);
        } catch (errore) {
            guasto(errore);
        }
    }

    pulsante.addEventListener("click", () => {
        if (!italiana || guasta) return;
        voluta = false;
        accesa = !accesa;
        if (accesa) di(""); // in the tap itself, which is what lets iOS speak afterwards
        else taglia();
        if (!guasta) mostra(accesa ? "accesa" : "spenta", true);
    });

    // The game's notifications, as the protocol names them.
    return {
        estrazione({ numero }) {
            if (!accesa) return;
            taglia();
            const significato = conSmorfia() && self.smorfia ? self.smorfia[numero] : null;
            di(significato ? `${numero}, ${significato[0]}` : String(numero));
        },
        vincita({ premio, vincitori }) {
            if (accesa) di(premio + "! " + vincitori.join(", "));
        },
        // The voice on again, as the page had it before a reload.
        accendi() {
            voluta = true;
            if (!italiana || guasta) return;
            accesa = true;
            mostra("accesa", true);
        },
        // A voice that never finishes, cut short so that the draws go on; the control says so.
        interrompi() {
            taglia();
            if (!guasta) stato.textContent = "bloccata: la voce non finisce di parlare";
        },
        // Whether nothing is being said: the automatic draws wait for it.
        tace() {
            try {
                return !accesa || !sintesi.speaking;
            } catch (errore) {
                return true;
            }
        },
    };
}
