// The game's side of its terminal, in a page and under node alike: the bytes typed wait in a
// queue until the game's next read takes them, a block at a time; what the game writes goes to
// `scrivi`. The game calls leggi, scrivi, colonne and notifica (web/libreria.js).
"use strict";

(function (esporta) {
    // The protocol's names and numbers, made by the build from protocollo.json.
    const { attese, risposte, errori, notifiche } =
        typeof module === "object" && module.exports ? require("./protocollo.js").protocollo : self.protocollo;
    // Past this much queued, a source that can wait is asked to.
    const CODA_MASSIMA = 1 << 20;

    function rispostaDiErrore(codice) {
        const indice = errori.indexOf(codice);
        return risposte.primoErrore - (indice < 0 ? 0 : indice);
    }

    // opzioni: scrivi(byte) -> undefined, or throws an error with a code; colonne() -> number
    // (0: unknown); ingressoDaTerminale, uscitaSuTerminale; attesaSequenzaMs: how long the rest
    // of an escape sequence is waited for (null: until it comes, as through a pipe); pausa and
    // ripresa, for a source that can be held back; letti(byte, tasto), told of every block the
    // game reads and whether it starts a key; inAttesa(), when the game waits for a key with
    // nothing queued; processo, a number of the run's own; avvio, the run's start (ms);
    // respiroOgniMs: how long the game may read what is queued without letting the page take its
    // events (a click during a long replay; null: as long as there is something queued);
    // notifiche: what to do with each of the game's notifications, by its name in the protocol.
    function creaPiattaforma(opzioni) {
        const coda = [];
        let inCoda = 0;
        let finito = false;
        let errore = null;
        let ridimensionato = false;
        let sveglia = null;
        let fermaSuUnTasto = false;
        let ultimoRespiro = Date.now();

        function daRespirare() {
            return opzioni.respiroOgniMs != null && Date.now() - ultimoRespiro >= opzioni.respiroOgniMs;
        }

        function svegliaLettura() {
            const chi = sveglia;
            sveglia = null;
            if (chi) chi();
        }

        function attendi(millisecondi) {
            return new Promise((risolvi) => {
                sveglia = risolvi;
                if (millisecondi !== null) setTimeout(svegliaLettura, millisecondi);
            });
        }

        function prendi(quanti) {
            const blocco = new Uint8Array(Math.min(quanti, inCoda));
            let fatti = 0;
            while (fatti < blocco.length) {
                const primo = coda[0];
                const presi = Math.min(primo.length, blocco.length - fatti);
                blocco.set(primo.subarray(0, presi), fatti);
                fatti += presi;
                if (presi === primo.length) coda.shift();
                else coda[0] = primo.subarray(presi);
            }
            inCoda -= blocco.length;
            if (inCoda < CODA_MASSIMA && opzioni.ripresa) opzioni.ripresa();
            return blocco;
        }

        function pronta() {
            return ridimensionato || inCoda > 0 || errore !== null || finito;
        }

        // A read's answer once it may be given: the bytes, kept by whoever keeps the run, and
        // whether they start a key.
        function risposta(quanti, attesa, riponi) {
            if (ridimensionato) {
                ridimensionato = false;
                return risposte.ridimensionato;
            }
            if (inCoda > 0) {
                const blocco = prendi(quanti);
                riponi(blocco);
                if (opzioni.letti) opzioni.letti(blocco, attesa === attese.tasto);
                return blocco.length;
            }
            if (errore !== null) return rispostaDiErrore(errore);
            return finito ? 0 : risposte.nienteEntroLAttesa;
        }

        return {
            ingressoDaTerminale: Boolean(opzioni.ingressoDaTerminale),
            // What sets this run apart from another started at the same time (node's process id).
            processo: Number.isInteger(opzioni.processo) ? opzioni.processo : 0,
            // The run's start, in milliseconds since 1970, kept with the run; its seed comes of it.
            avvio: opzioni.avvio,
            uscitaSuTerminale: Boolean(opzioni.uscitaSuTerminale),

            // What the terminal sent, as UTF-8 bytes.
            accoda(byte) {
                if (finito || byte.length === 0) return;
                coda.push(byte);
                inCoda += byte.length;
                if (inCoda >= CODA_MASSIMA && opzioni.pausa) opzioni.pausa();
                svegliaLettura();
            },
            // The input is over: the game ends once it has read what came before.
            termina() {
                finito = true;
                svegliaLettura();
            },
            // The run is dropped: what is queued is thrown away and the input ends.
            ferma() {
                coda.length = 0;
                inCoda = 0;
                finito = true;
                svegliaLettura();
            },
            fallisci(codice) {
                errore = codice;
                svegliaLettura();
            },
            ridimensiona() {
                ridimensionato = true;
                svegliaLettura();
            },

            // The same answer as leggi where it needs no wait; null where it does.
            leggiSubito(quanti, attesa, riponi) {
                return pronta() && !daRespirare() ? risposta(quanti, attesa, riponi) : null;
            },

            // Puts at most `quanti` bytes through `riponi` and answers how many, or one of the
            // protocol's answers.
            async leggi(quanti, attesa, riponi) {
                if (!pronta()) {
                    if (attesa === attese.pronto) {
                        await new Promise((risolvi) => setTimeout(risolvi, 0));
                    } else if (attesa === attese.sequenza && opzioni.attesaSequenzaMs != null) {
                        await attendi(opzioni.attesaSequenzaMs);
                    } else {
                        fermaSuUnTasto = true;
                        if (opzioni.inAttesa) opzioni.inAttesa();
                        while (!pronta()) await attendi(null);
                        fermaSuUnTasto = false;
                    }
                } else if (daRespirare()) {
                    await new Promise((risolvi) => setTimeout(risolvi, 0));
                }
                ultimoRespiro = Date.now();
                return risposta(quanti, attesa, riponi);
            },

            scrivi(byte) {
                try {
                    opzioni.scrivi(byte);
                    return 0;
                } catch (e) {
                    return rispostaDiErrore(e && e.code);
                }
            },

            // Whatever the page does with a notification, the game goes on.
            notifica(nome, dati) {
                if (!Object.prototype.hasOwnProperty.call(notifiche, nome) || nome === "_") {
                    console.error("notifica sconosciuta: " + nome);
                    return;
                }
                const ascolta = opzioni.notifiche && opzioni.notifiche[nome];
                if (!ascolta) return;
                try {
                    ascolta(dati);
                } catch (e) {
                    console.error(e);
                }
            },

            // During long work: a moment for the page to draw and take its events (a frame, or a
            // short while where no frame comes, in a tab out of sight).
            respira() {
                ultimoRespiro = Date.now();
                if (opzioni.respira) return opzioni.respira();
                return new Promise((risolvi) => setTimeout(risolvi, 0));
            },

            // The game has taken every key typed and waits for the next one.
            inAttesaDiUnTasto() {
                return fermaSuUnTasto && !pronta();
            },

            colonne() {
                const colonne = opzioni.colonne ? opzioni.colonne() : 0;
                return Number.isInteger(colonne) && colonne > 0 ? colonne : 0;
            },
        };
    }

    esporta.creaPiattaforma = creaPiattaforma;
})(typeof module === "object" && module.exports ? module.exports : self);
