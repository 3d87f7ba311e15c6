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
// gives it back after a reload, a closed tab or an update. The bytes are a journal in blocks of
// `blocco` characters under numbered keys, appended to: a turn rewrites only the last block, and
// the blocks it fills after it, so keeping a run costs writes in proportion to its length. The
// state is written after the blocks, and says how many bytes they hold: a write cut short leaves
// either a state behind its blocks or blocks past it, and so a run known to stop early, never an
// earlier moment taken for the current one. Kept too: whether the run has ended, where its last
// key began, for taking back a last key pressed by mistake, and whether a write was refused.
// `avvisa(testo)` says on the page why the run is not being kept (null: it is).
function creaCustode(memoria, versioneDelGioco, avvisa = () => {}) {
    const chiaveStato = "tombola.partita";
    const chiaveBlocco = (indice) => "tombola.byte." + indice;
    // The form kept before the blocks, still read: every byte in one string.
    const chiaveVecchia = "tombola.byte";
    const versioneVecchia = 1;
    const versione = 2;
    const blocco = 1024;
    let stato = null;
    // Bytes read and not yet stored, in a buffer that grows by doubling.
    let nuovi = new Uint8Array(4096);
    let quantiNuovi = 0;
    let guasto = false;
    let daSalvare = false;
    // Bytes the state says are kept, and those of them in the last block, not yet full.
    let scritti = 0;
    let coda = "";
    // The state as this keeper last wrote it: found otherwise, the run is another's (a tab that
    // took it over), and nothing more of it is written here.
    let statoScritto = null;
    // Bytes read in all, and how many of the first of them were given back by a replay, and so
    // kept already.
    let posizione = 0;
    let giaTenuti = 0;

    // Bytes as a string of one character each, which the storage keeps as it is.
    function comeTesto(parte) {
        let testo = "";
        for (let i = 0; i < parte.length; i += 8192) {
            testo += String.fromCharCode.apply(null, parte.subarray(i, i + 8192));
        }
        return testo;
    }

    function perche(errore) {
        if (errore && (errore.name === "QuotaExceededError" || errore.code === 22)) {
            return "La partita non viene conservata: lo spazio del browser per i dati del sito è pieno.";
        }
        return "La partita non viene conservata: il browser rifiuta di salvare i dati del sito.";
    }

    function scriviStato(lunghezza, altro = {}) {
        const testo = JSON.stringify({ ...stato, blocco, lunghezza, ...altro });
        memoria.setItem(chiaveStato, testo);
        statoScritto = testo;
    }

    // The blocks from `primo` on, removed from the last back, so that none is left past a gap.
    function togliBlocchi(primo) {
        let fine = primo;
        while (memoria.getItem(chiaveBlocco(fine)) !== null) ++fine;
        for (let indice = fine - 1; indice >= primo; --indice) memoria.removeItem(chiaveBlocco(indice));
    }

    // Bytes after those kept: the last block rewritten with them, the blocks they fill after it,
    // then the state, which alone makes them kept.
    function scriviDopo(testo) {
        const primo = Math.floor(scritti / blocco);
        const daScrivere = coda + testo;
        if (testo.length > 0) {
            for (let da = 0; da < daScrivere.length; da += blocco) {
                memoria.setItem(chiaveBlocco(primo + da / blocco), daScrivere.slice(da, da + blocco));
            }
        }
        const lunghezza = scritti + testo.length;
        scriviStato(lunghezza);
        scritti = lunghezza;
        coda = daScrivere.slice(daScrivere.length - (lunghezza % blocco));
    }

    // A run's bytes from its start, over blocks that may hold the same bytes (a replay's, or the
    // start of them) or another run's: those already right are left as they are, and the state
    // first says no more than them, so that a cut meanwhile leaves a run known to stop early.
    function riscrivi(testo) {
        let uguali = 0;
        while (uguali * blocco < testo.length &&
            memoria.getItem(chiaveBlocco(uguali)) === testo.slice(uguali * blocco, (uguali + 1) * blocco)) {
            ++uguali;
        }
        scritti = Math.min(uguali * blocco, testo.length);
        coda = testo.slice(scritti - (scritti % blocco), scritti);
        scriviStato(scritti);
        togliBlocchi(Math.ceil(testo.length / blocco));
        scriviDopo(testo.slice(scritti));
        memoria.removeItem(chiaveVecchia);
    }

    // A write refused: what is kept is marked as stopping where its last whole write did, room
    // made for that where needed, or, where even that cannot be written, dropped, so that a reload
    // never takes it for the current run.
    function segnaIncompleta() {
        const incompleta = (lunghezza) =>
            scriviStato(lunghezza, { ultimoTasto: Math.min(stato.ultimoTasto, lunghezza), incompleta: true });
        try {
            incompleta(scritti);
            return;
        } catch (errore) {
            // no room even for that: below, the blocks past those kept make room
        }
        try {
            togliBlocchi(Math.ceil(scritti / blocco));
            if (coda.length > 0) memoria.setItem(chiaveBlocco(Math.floor(scritti / blocco)), coda);
            incompleta(scritti);
            return;
        } catch (errore) {
            // still none: below, all the bytes do
        }
        try {
            togliBlocchi(0);
            memoria.removeItem(chiaveVecchia);
            incompleta(0);
        } catch (errore) {
            try {
                memoria.removeItem(chiaveStato);
            } catch (ancora) {
                // nothing more to do: the storage takes nothing
            }
        }
    }

    function rifiutata(errore) {
        guasto = true; // the game plays on, unkept
        console.warn("la partita non si conserva:", errore);
        segnaIncompleta();
        avvisa(perche(errore));
    }

    function salva() {
        daSalvare = false;
        if (!stato) return;
        const parte = nuovi.subarray(0, quantiNuovi);
        quantiNuovi = 0;
        if (guasto || !memoria) return;
        try {
            if (memoria.getItem(chiaveStato) !== statoScritto) {
                console.warn("la partita è di un'altra scheda: qui non si scrive più");
                stato = null;
                return;
            }
            scriviDopo(comeTesto(parte));
        } catch (errore) {
            rifiutata(errore);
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

    function aggiungi(parte) {
        if (quantiNuovi + parte.length > nuovi.length) {
            const piuGrande = new Uint8Array(Math.max(nuovi.length * 2, quantiNuovi + parte.length));
            piuGrande.set(nuovi.subarray(0, quantiNuovi));
            nuovi = piuGrande;
        }
        nuovi.set(parte, quantiNuovi);
        quantiNuovi += parte.length;
    }

    const numero = (valore) => Number.isInteger(valore) && valore >= 0;

    // The journal's first `lunghezza` bytes, in blocks of `dimensione`: { testo, oltre } (bytes
    // written past them, by a write cut before its state), or a reason it cannot be read.
    function leggiBlocchi(lunghezza, dimensione) {
        const quanti = Math.ceil(lunghezza / dimensione);
        const parti = [];
        for (let indice = 0; indice < quanti; ++indice) {
            const parte = memoria.getItem(chiaveBlocco(indice));
            const attesa = Math.min(dimensione, lunghezza - indice * dimensione);
            if (parte === null || parte.length < attesa) return { illeggibile: "troncata" };
            if (parte.length > dimensione || (parte.length > attesa && indice < quanti - 1)) {
                return { illeggibile: "formato" };
            }
            parti.push(parte);
        }
        const ultima = parti.length > 0 ? parti[parti.length - 1].length : 0;
        const oltre = ultima > lunghezza - (quanti - 1) * dimensione || memoria.getItem(chiaveBlocco(quanti)) !== null;
        return { testo: parti.join("").slice(0, lunghezza), oltre };
    }

    // The form kept before the blocks: its bytes written again as blocks, the state then, the old
    // string last. Where there is no room for both at once, the old form stays, as it is read too.
    function converti(letto, testo) {
        try {
            for (let da = 0; da < testo.length; da += blocco) {
                memoria.setItem(chiaveBlocco(da / blocco), testo.slice(da, da + blocco));
            }
            togliBlocchi(Math.ceil(testo.length / blocco));
            memoria.setItem(chiaveStato, JSON.stringify({ ...letto, versione, blocco, lunghezza: testo.length }));
            memoria.removeItem(chiaveVecchia);
        } catch (errore) {
            console.warn("la partita conservata resta nella forma di prima:", errore);
            try {
                togliBlocchi(0);
            } catch (ancora) {
                // the blocks are past no state of their own form: they are never read
            }
        }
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
        if (!letto || typeof letto !== "object" || typeof letto.avvio !== "number" || !numero(letto.ultimoTasto)) {
            return { illeggibile: "formato" };
        }
        let testo = "";
        let oltre = false;
        if (letto.versione === versione) {
            if (!numero(letto.lunghezza) || !Number.isInteger(letto.blocco) || letto.blocco < 1) {
                return { illeggibile: "formato" };
            }
            const letti = leggiBlocchi(letto.lunghezza, letto.blocco);
            if (letti.illeggibile) return letti;
            ({ testo, oltre } = letti);
        } else if (letto.versione === versioneVecchia) {
            if (letto.lunghezza !== undefined && !numero(letto.lunghezza)) return { illeggibile: "formato" };
            testo = memoria.getItem(chiaveVecchia) || "";
            if (testo.length < (letto.lunghezza === undefined ? testo.length : letto.lunghezza)) {
                return { illeggibile: "troncata" };
            }
            if (letto.lunghezza !== undefined) testo = testo.slice(0, letto.lunghezza);
        } else {
            return { illeggibile: "formato" };
        }
        if (/[^\x00-\xff]/.test(testo)) return { illeggibile: "formato" };
        if (letto.ultimoTasto > testo.length) return { illeggibile: "troncata" };
        if (letto.versione === versioneVecchia) converti(letto, testo);
        const tutti = new Uint8Array(testo.length);
        for (let i = 0; i < testo.length; ++i) tutti[i] = testo.charCodeAt(i);
        return {
            avvio: letto.avvio,
            byte: tutti,
            finita: Boolean(letto.finita),
            incompleta: Boolean(letto.incompleta) || oltre,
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
            const testo = tenuti ? comeTesto(tenuti) : "";
            posizione = 0;
            giaTenuti = testo.length;
            quantiNuovi = 0;
            daSalvare = false;
            guasto = false;
            scritti = 0;
            coda = "";
            statoScritto = null;
            if (!memoria) return;
            avvisa(null);
            try {
                riscrivi(testo);
            } catch (errore) {
                rifiutata(errore);
            }
        },
        // Bytes the game has read; `tasto` when they start a key.
        letti(parte, tasto) {
            if (!stato) return;
            if (tasto) stato.ultimoTasto = posizione;
            posizione += parte.length;
            const nuoviDaQui = posizione - giaTenuti;
            if (nuoviDaQui <= 0 || guasto) return;
            aggiungi(nuoviDaQui < parte.length ? parte.subarray(parte.length - nuoviDaQui) : parte);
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
        // "Nuova partita": nothing kept, the state first, so that no state is left without its
        // blocks.
        dimentica() {
            stato = null;
            quantiNuovi = 0;
            if (!memoria) return;
            try {
                memoria.removeItem(chiaveStato);
                togliBlocchi(0);
                memoria.removeItem(chiaveVecchia);
            } catch (errore) {
                console.warn(errore);
            }
        },
    };
}
