"use strict";

// The site's storage, or null where the browser refuses it: under a privacy setting that blocks
// the site's data, even reading `localStorage` throws.
function memoriaDelSito() {
    try {
        const memoria = window.localStorage;
        memoria.getItem("tombola.partita");
        return memoria;
    } catch (errore) {
        return null;
    }
}

// The page's own state beside the run (its options, the text half typed in its field), kept
// under a key of its own; where the storage fails, it is simply not kept.
function creaRicordo(memoria) {
    const chiave = "tombola.pagina";
    return {
        leggi() {
            try {
                const letto = memoria ? JSON.parse(memoria.getItem(chiave) || "{}") : {};
                return letto && typeof letto === "object" ? letto : {};
            } catch (errore) {
                return {};
            }
        },
        scrivi(stato) {
            try {
                if (memoria) memoria.setItem(chiave, JSON.stringify(stato));
            } catch (errore) {
                // the run's own keeping says why nothing is kept
            }
        },
    };
}

// The game kept as it is played: a run is its start (its seed comes of it) and the bytes it has
// read, in order, so keeping those two in the browser's storage keeps the game, and replaying them
// gives it back after a reload, a closed tab or an update. Kept too: whether the run has ended,
// where its last key began, for taking back a last key pressed by mistake, how many bytes were
// written, so that a run cut short is known, and whether a write was refused, so that a run kept
// only up to an earlier moment is never taken for the current one. `avvisa(testo)` says on the
// page why the run is not being kept (null: it is).
function creaCustode(memoria, versioneDelGioco, avvisa = () => {}) {
    const chiaveStato = "tombola.partita";
    const chiaveByte = "tombola.byte";
    const versione = 1;
    let stato = null;
    let byte = "";
    // Bytes read and not yet stored, in a buffer that grows by doubling.
    let nuovi = new Uint8Array(4096);
    let quantiNuovi = 0;
    let guasto = false;
    let daSalvare = false;
    // Bytes read in all, and how many of the first of them were given back by a replay, and so
    // kept already.
    let posizione = 0;
    let giaTenuti = 0;

    // Bytes as a string of one character each, which the storage keeps as it is.
    function comeTesto(blocco) {
        let testo = "";
        for (let i = 0; i < blocco.length; i += 8192) {
            testo += String.fromCharCode.apply(null, blocco.subarray(i, i + 8192));
        }
        return testo;
    }

    function perche(errore) {
        if (errore && (errore.name === "QuotaExceededError" || errore.code === 22)) {
            return "La partita non viene conservata: lo spazio del browser per i dati del sito è pieno.";
        }
        return "La partita non viene conservata: il browser rifiuta di salvare i dati del sito.";
    }

    // A write refused: what is kept is marked as stopping where its last whole write did, or, where
    // even that cannot be written, dropped, so that a reload never takes it for the current run.
    function segnaIncompleta(scritti) {
        const ultimoTasto = Math.min(stato.ultimoTasto, scritti);
        const segnato = JSON.stringify({ ...stato, ultimoTasto, lunghezza: scritti, incompleta: true });
        try {
            // The bytes as they were, should the refusal have come at the state after them.
            memoria.setItem(chiaveByte, byte.slice(0, scritti));
            memoria.setItem(chiaveStato, segnato);
            return;
        } catch (errore) {
            // no room even for that: below, the bytes make room
        }
        try {
            memoria.removeItem(chiaveByte);
            memoria.setItem(chiaveStato, JSON.stringify({ ...stato, ultimoTasto: 0, lunghezza: 0, incompleta: true }));
        } catch (errore) {
            try {
                memoria.removeItem(chiaveStato);
            } catch (ancora) {
                // nothing more to do: the storage takes nothing
            }
        }
    }

    function salva() {
        daSalvare = false;
        if (!stato) return;
        const scritti = byte.length;
        byte += comeTesto(nuovi.subarray(0, quantiNuovi));
        quantiNuovi = 0;
        if (guasto || !memoria) return;
        try {
            memoria.setItem(chiaveByte, byte);
            memoria.setItem(chiaveStato, JSON.stringify({ ...stato, lunghezza: byte.length }));
        } catch (errore) {
            guasto = true; // the game plays on, unkept
            console.warn("la partita non si conserva:", errore);
            segnaIncompleta(scritti);
            avvisa(perche(errore));
        }
    }

    // The bytes of one turn of the page (a paste read a byte at a time) are stored together, once
    // the game has taken them; and whatever is pending when the page goes away.
    function salvaPresto() {
        if (daSalvare) return;
        daSalvare = true;
        setTimeout(() => daSalvare && salva(), 0);
    }
    // A hidden tab's timers may wait a second or more, and a frozen one's never run: what is
    // pending is stored before either, so that another tab taking the game over finds it.
    const salvaSeInSospeso = () => daSalvare && salva();
    window.addEventListener("pagehide", salvaSeInSospeso);
    document.addEventListener("freeze", salvaSeInSospeso);
    document.addEventListener("visibilitychange", () => document.visibilityState === "hidden" && salvaSeInSospeso());

    function aggiungi(blocco) {
        if (quantiNuovi + blocco.length > nuovi.length) {
            const piuGrande = new Uint8Array(Math.max(nuovi.length * 2, quantiNuovi + blocco.length));
            piuGrande.set(nuovi.subarray(0, quantiNuovi));
            nuovi = piuGrande;
        }
        nuovi.set(blocco, quantiNuovi);
        quantiNuovi += blocco.length;
    }

    // What is kept, read as it was written. A run that cannot be read says why: { illeggibile:
    // "formato" (not the page's), "troncata" (fewer bytes than were written) }.
    function leggi() {
        const scritto = memoria.getItem(chiaveStato);
        if (scritto === null) return null;
        let letto = null;
        try {
            letto = JSON.parse(scritto);
        } catch (errore) {
            return { illeggibile: "formato" };
        }
        const testo = memoria.getItem(chiaveByte) || "";
        const numero = (valore) => Number.isInteger(valore) && valore >= 0;
        if (!letto || typeof letto !== "object" || letto.versione !== versione || typeof letto.avvio !== "number" ||
            !numero(letto.ultimoTasto) || (letto.lunghezza !== undefined && !numero(letto.lunghezza)) ||
            /[^\x00-\xff]/.test(testo)) {
            return { illeggibile: "formato" };
        }
        const lunghezza = letto.lunghezza === undefined ? testo.length : letto.lunghezza;
        if (testo.length < lunghezza || letto.ultimoTasto > lunghezza) return { illeggibile: "troncata" };
        const tutti = new Uint8Array(lunghezza);
        for (let i = 0; i < lunghezza; ++i) tutti[i] = testo.charCodeAt(i);
        return {
            avvio: letto.avvio,
            byte: tutti,
            finita: Boolean(letto.finita),
            incompleta: Boolean(letto.incompleta),
            ultimoTasto: letto.ultimoTasto,
            versioneDelGioco: letto.versioneDelGioco,
        };
    }

    if (!memoria) avvisa("La partita non viene conservata: il browser non permette al sito di salvare i suoi dati.");

    return {
        // The kept run, or null: { avvio, byte (Uint8Array), finita, incompleta, ultimoTasto,
        // versioneDelGioco }, or { illeggibile } where it cannot be read.
        carica() {
            if (!memoria) return null;
            try {
                return leggi();
            } catch (errore) {
                console.warn(errore);
                return null;
            }
        },
        // A run starts: nothing read yet, or the bytes `tenuti` that it replays, kept as they are
        // from the start, so that a reload during the replay loses none of them.
        inizia(avvio, tenuti = null) {
            stato = { versione, versioneDelGioco, avvio, finita: false, ultimoTasto: 0 };
            byte = tenuti ? comeTesto(tenuti) : "";
            posizione = 0;
            giaTenuti = byte.length;
            quantiNuovi = 0;
            guasto = false;
            if (memoria) avvisa(null);
            salva();
        },
        // Bytes the game has read; `tasto` when they start a key.
        letti(blocco, tasto) {
            if (!stato) return;
            if (tasto) stato.ultimoTasto = posizione;
            posizione += blocco.length;
            const nuoviDaQui = posizione - giaTenuti;
            if (nuoviDaQui <= 0) return;
            aggiungi(nuoviDaQui < blocco.length ? blocco.subarray(blocco.length - nuoviDaQui) : blocco);
            salvaPresto();
        },
        fine() {
            if (!stato) return;
            stato.finita = true;
            salva();
        },
        // Another tab asks for the run: what has been read is stored before it is let go.
        cedi() {
            if (daSalvare) salva();
            this.lascia();
        },
        // The run is another tab's now: nothing more is written of it here.
        lascia() {
            stato = null;
            daSalvare = false;
            quantiNuovi = 0;
        },
        // "Nuova partita": nothing kept.
        dimentica() {
            stato = null;
            byte = "";
            quantiNuovi = 0;
            if (!memoria) return;
            try {
                memoria.removeItem(chiaveStato);
                memoria.removeItem(chiaveByte);
            } catch (errore) {
                console.warn(errore);
            }
        },
    };
}
