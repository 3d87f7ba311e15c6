"use strict";

// The game kept as it is played: a run is its start (its seed comes of it) and the bytes it has
// read, in order, so keeping those two in the browser's storage keeps the game, and replaying them
// gives it back after a reload, a closed tab or an update. Kept too: whether the run has ended,
// and where its last key began, for taking back a last key pressed by mistake.
function creaCustode(memoria, versioneDelGioco) {
    const chiaveStato = "tombola.partita";
    const chiaveByte = "tombola.byte";
    const versione = 1;
    let stato = null;
    let byte = "";
    let guasto = false;
    let daSalvare = false;

    // Bytes as a string of one character each, which the storage keeps as it is.
    function comeTesto(blocco) {
        let testo = "";
        for (let i = 0; i < blocco.length; i += 8192) {
            testo += String.fromCharCode.apply(null, blocco.subarray(i, i + 8192));
        }
        return testo;
    }

    function salva() {
        daSalvare = false;
        if (guasto || !stato) return;
        try {
            memoria.setItem(chiaveStato, JSON.stringify(stato));
            memoria.setItem(chiaveByte, byte);
        } catch (errore) {
            guasto = true; // the storage is full or refused: the game plays on, unkept
            console.warn("la partita non si conserva:", errore);
        }
    }

    // The bytes of one turn of the page (a paste read a byte at a time) are stored together, once
    // the game has taken them; and whatever is pending when the page goes away.
    function salvaPresto() {
        if (daSalvare) return;
        daSalvare = true;
        setTimeout(() => daSalvare && salva(), 0);
    }
    window.addEventListener("pagehide", () => daSalvare && salva());

    return {
        // The kept run, or null: { avvio, byte (Uint8Array), finita, ultimoTasto, versioneDelGioco }.
        carica() {
            try {
                const letto = JSON.parse(memoria.getItem(chiaveStato) || "null");
                const testo = memoria.getItem(chiaveByte) || "";
                if (!letto || letto.versione !== versione || typeof letto.avvio !== "number") return null;
                const tutti = Uint8Array.from(testo, (carattere) => carattere.charCodeAt(0));
                return {
                    avvio: letto.avvio,
                    byte: tutti,
                    finita: Boolean(letto.finita),
                    ultimoTasto: letto.ultimoTasto,
                    versioneDelGioco: letto.versioneDelGioco,
                };
            } catch (errore) {
                return null;
            }
        },
        // A run starts: nothing read yet.
        inizia(avvio) {
            stato = { versione, versioneDelGioco, avvio, finita: false, ultimoTasto: 0 };
            byte = "";
            guasto = false;
            salva();
        },
        // Bytes the game has read; `tasto` when they start a key.
        letti(blocco, tasto) {
            if (!stato) return;
            if (tasto) stato.ultimoTasto = byte.length;
            byte += comeTesto(blocco);
            salvaPresto();
        },
        fine() {
            if (!stato) return;
            stato.finita = true;
            salva();
        },
        // "Nuova partita": nothing kept.
        dimentica() {
            stato = null;
            byte = "";
            try {
                memoria.removeItem(chiaveStato);
                memoria.removeItem(chiaveByte);
            } catch (errore) {
                console.warn(errore);
            }
        },
    };
}
