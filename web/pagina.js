// The page: the terminal fills the window at a font that fits the game's 80 columns, hands the
// game what is typed, tapped or entered in the page's field, and scrolls by a swipe; when the game
// ends its last screen stays and a new game can be started.
"use strict";

(function () {
    const contenitore = document.getElementById("terminale");
    const stato = document.getElementById("stato");
    const nuova = document.getElementById("nuova");
    const gira = document.getElementById("gira");
    const mostraTasti = document.getElementById("mostraTasti");

    // The options stay open where there is room for them, folded on a small screen.
    const opzioni = document.getElementById("opzioni");
    const spazioPerLeOpzioni = window.matchMedia("(min-width: 1000px) and (min-height: 600px)");
    const apriOpzioni = () => {
        if (spazioPerLeOpzioni.matches) opzioni.open = true;
    };
    apriOpzioni();
    spazioPerLeOpzioni.addEventListener("change", apriOpzioni);
    const pulsanteSmorfia = document.getElementById("smorfiaAccesa");
    const conSmorfia = () => pulsanteSmorfia.getAttribute("aria-pressed") === "true";
    const voce = creaVoce(document.getElementById("voce"), document.getElementById("statoVoce"), conSmorfia);
    const stampa = creaStampa(
        document.getElementById("stampaSchede"),
        document.getElementById("stampa"),
        document.getElementById("statoStampa"),
    );
    const larghezze = creaLarghezze();
    const conservazione = document.getElementById("conservazione");
    const custode = creaCustode(memoriaDelSito(), self.versioneDelGioco, (testo) => {
        conservazione.hidden = testo === null;
        conservazione.textContent = testo || "";
    });
    const riprendi = document.getElementById("riprendi");

    const terminale = new Terminal({
        allowProposedApi: true, // the game's own widths (unicode.register)
        convertEol: true, // a newline returns to the first column, as a terminal's own output does
        cursorBlink: true,
        fontSize: 16,
        scrollback: 1000,
    });
    terminale.unicode.register(larghezze.fornitore);
    terminale.unicode.activeVersion = larghezze.fornitore.version;
    const adattatore = new FitAddon.FitAddon();
    terminale.loadAddon(adattatore);
    // Tab is the page's, to reach its controls: it never stays trapped in the terminal.
    terminale.attachCustomKeyEventHandler((evento) => evento.key !== "Tab");
    const geometria = creaGeometria(terminale, adattatore, contenitore);

    // The game's code is compiled once, from the page's first moment on (index.html starts it),
    // while the page makes its terminal: every run, a new one too, is an instance of it. Where
    // that start failed (a server that gives it another type), it is fetched again whole.
    let moduloDelGioco = null;
    function compilaIlGioco() {
        if (!moduloDelGioco) {
            const scarica = () => fetch("gioco.wasm", { credentials: "same-origin" });
            const intero = () => scarica().then((r) => r.arrayBuffer()).then(WebAssembly.compile);
            const inArrivo = self.giocoInArrivo || Promise.resolve(null);
            self.giocoInArrivo = null;
            moduloDelGioco = inArrivo.then((modulo) => modulo || intero()).catch((errore) => {
                moduloDelGioco = null; // the next run tries again
                throw errore;
            });
        }
        return moduloDelGioco;
    }
    compilaIlGioco();

    const codifica = new TextEncoder();
    let piattaforma = null;
    let inCorso = false;
    let scrittureInCorso = 0;

    function invia(testo) {
        if (piattaforma && inCorso) piattaforma.accoda(codifica.encode(testo));
    }

    const sala = creaSala({
        vista: document.getElementById("sala"),
        grande: document.getElementById("grande"),
        significato: document.getElementById("significato"),
        precedenti: document.getElementById("precedenti"),
        conteggio: document.getElementById("conteggio"),
        griglia: document.getElementById("griglia"),
        annunci: document.getElementById("annunci"),
        urgenti: document.getElementById("urgenti"),
        voce,
        conSmorfia,
        automatico: document.getElementById("automatico"),
        pausa: document.getElementById("pausa"),
        invia,
    });
    const stanza = creaStanza({
        pannello: document.getElementById("stanza"),
        link: document.getElementById("link"),
        qr: document.getElementById("qr"),
        telefoni: document.getElementById("telefoni"),
        richieste: document.getElementById("richieste"),
        vistaSala: document.getElementById("stanzaSala"),
        linkSala: document.getElementById("linkSala"),
        qrSala: document.getElementById("qrSala"),
        telefoniSala: document.getElementById("telefoniSala"),
        invia,
        memoria: memoriaDelSito(),
    });
    // A click or a tap on the room's view (a desk's mouse, a TV's pointer) leaves the keys with
    // the game: the view takes no focus, and gives it to the terminal.
    const vistaDellaSala = document.getElementById("sala");
    vistaDellaSala.addEventListener("mousedown", (evento) => evento.preventDefault());
    vistaDellaSala.addEventListener("click", () => {
        if (!comandi.barraVisibile()) terminale.focus();
    });
    const tabellone = document.getElementById("tabellone");
    tabellone.addEventListener("click", () => {
        sala.mostraVista(!sala.vistaVisibile());
        tabellone.setAttribute("aria-pressed", String(sala.vistaVisibile()));
    });
    pulsanteSmorfia.addEventListener("click", () =>
        pulsanteSmorfia.setAttribute("aria-pressed", String(!conSmorfia())),
    );
    document.getElementById("schermoIntero").addEventListener("click", () => {
        const radice = document.documentElement;
        if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
        else if (radice.requestFullscreen) radice.requestFullscreen().catch(() => {});
    });

    const tocco = window.matchMedia("(pointer: coarse)").matches || navigator.maxTouchPoints > 0;
    const comandi = creaComandi({
        barra: document.getElementById("barra"),
        tastiera: document.getElementById("tastiera"),
        campo: document.getElementById("campo"),
        testo: document.getElementById("testo"),
        etichetta: document.getElementById("etichetta"),
        invia,
        tocco,
        // Where no bar shows, the terminal takes the keys that follow.
        alTerminale: () => {
            if (!comandi.barraVisibile()) terminale.focus();
        },
    });

    // The terminal keeps as many lines as the roster's listing takes, its longest screen, so that
    // its top can be scrolled to: each card's seven lines, each player's heading and name; at
    // least the thousand it starts with, at most a hundred thousand (about 100 MB of the page's).
    function tieniLElenco({ giocatori, totale }) {
        let righe = 8 * totale + 100;
        for (const { nome } of giocatori) righe += 4 + Math.ceil(nome.length / 40);
        const volute = Math.min(100000, Math.max(1000, righe));
        if (terminale.options.scrollback < volute) terminale.options.scrollback = volute;
    }

    // Where characters would be under 7 pixels wide (a phone held upright), the page says so.
    const larghezzaLeggibile = 7;

    function adatta() {
        const prima = terminale.cols;
        geometria.adatta(larghezzaLeggibile);
        gira.hidden = geometria.cella().larghezza >= larghezzaLeggibile;
        if (piattaforma && terminale.cols !== prima) piattaforma.ridimensiona();
        terminale.scrollToBottom();
    }
    new ResizeObserver(adatta).observe(contenitore);
    window.addEventListener("resize", adatta);
    if (window.visualViewport) window.visualViewport.addEventListener("resize", adatta);

    // On a touch screen the keys are tapped, and the terminal's own input, which would open the
    // soft keyboard, is left alone; a control shows or hides the bar on any screen.
    function barra(visibile) {
        comandi.mostraBarra(visibile);
        mostraTasti.setAttribute("aria-pressed", String(visibile));
        document.body.classList.toggle("conBarra", visibile);
    }
    barra(tocco);
    mostraTasti.addEventListener("click", () => barra(!comandi.barraVisibile()));

    terminale.onData(invia);
    contenitore.addEventListener("click", () => {
        if (!comandi.barraVisibile()) terminale.focus();
    });

    // A swipe scrolls the terminal's lines, a row for each row's height the finger moves.
    let ultimaY = null;
    let scorso = 0;
    contenitore.addEventListener(
        "touchstart",
        (evento) => {
            ultimaY = evento.touches.length === 1 ? evento.touches[0].clientY : null;
            scorso = 0;
        },
        { passive: true },
    );
    contenitore.addEventListener(
        "touchmove",
        (evento) => {
            if (ultimaY === null || evento.touches.length !== 1) return;
            evento.preventDefault();
            const y = evento.touches[0].clientY;
            scorso += ultimaY - y;
            ultimaY = y;
            const altezza = geometria.cella().altezza;
            const righe = Math.trunc(scorso / altezza);
            if (righe !== 0) {
                terminale.scrollLines(righe);
                scorso -= righe * altezza;
            }
        },
        { passive: false },
    );

    function finita(codice) {
        ripresaFinita(); // a replay that reaches the game's end shows its last screen
        inCorso = false;
        custode.fine();
        riprendi.hidden = false;
        stampa.notifiche.domanda({ schermo: null });
        comandi.fine();
        sala.fine();
        stanza.fine();
        stato.textContent =
            codice === 0 ? "Il gioco è finito." : "Il gioco si è interrotto (stato " + codice + ").";
        nuova.hidden = false;
        nuova.focus();
        offriDopoLaFine();
    }

    // Long work lets the page draw: a frame, or a short while where no frame comes.
    function respira() {
        return new Promise((risolvi) => {
            const fatto = () => risolvi();
            requestAnimationFrame(() => setTimeout(fatto, 0));
            setTimeout(fatto, 100);
        });
    }

    // While a kept run is replayed nothing is drawn or said: its last screen, all the game wrote
    // since its last clear, is drawn once the replay is over.
    const pulizia = "\x1b[H\x1b[2J\x1b[3J";
    let inRipresa = false;
    let testoRicordato = ""; // the field's text as the page had it, until the replay reaches the field
    let ultimoSchermo = [];

    let codaScritta = "";
    let giaScritti = 0; // of the kept screen's pieces, those drawn during the replay's long work

    function testoDeiByte(byte) {
        let testo = "";
        for (let i = 0; i < byte.length; i += 8192) testo += String.fromCharCode.apply(null, byte.subarray(i, i + 8192));
        return testo;
    }

    // Each write is looked at once: only its own text, and the few bytes before it that a clear
    // split between two writes would start with, are searched, so a replay costs its length.
    function tieniUltimoSchermo(byte) {
        const nuovo = testoDeiByte(byte);
        const coda = codaScritta;
        codaScritta = (coda + nuovo).slice(-(pulizia.length - 1));
        const dove = (coda + nuovo).lastIndexOf(pulizia);
        if (dove < 0) {
            ultimoSchermo.push(nuovo);
            return;
        }
        if (dove < coda.length) ultimoSchermo = [pulizia + nuovo.slice(dove + pulizia.length - coda.length)];
        else ultimoSchermo = [nuovo.slice(dove - coda.length)];
        giaScritti = 0;
    }

    // What the replay has written since the screen's last clear and is not drawn yet.
    function disegnaUltimoSchermo() {
        const schermo = ultimoSchermo.slice(giaScritti).join("");
        giaScritti = ultimoSchermo.length;
        if (schermo) scrivi(Uint8Array.from(schermo, (carattere) => carattere.charCodeAt(0)));
    }

    let terminaleUsato = false; // a fresh terminal needs no reset: it lays out its buffers again
    function scrivi(byte) {
        terminaleUsato = true;
        ++scrittureInCorso;
        terminale.write(new Uint8Array(byte), () => --scrittureInCorso);
    }

    function ripresaFinita() {
        if (!inRipresa) return;
        inRipresa = false;
        disegnaUltimoSchermo();
        ultimoSchermo = [];
        nuova.hidden = true;
        stato.textContent = "Si gioca.";
        ridaiIlTesto();
        sala.inRipresa(false);
        stanza.inRipresa(false);
    }

    // A new run, or a kept one given back: { avvio, byte } to replay. A run dropped for another
    // (a "Nuova partita" during a replay) has its input ended, and nothing of it reaches the page.
    let generazione = 0;
    function avvia(ripresa = null) {
        const mia = ++generazione;
        const corrente = () => mia === generazione;
        const solo = (fai) => (...argomenti) => (corrente() ? fai(...argomenti) : undefined);
        if (piattaforma && inCorso) {
            piattaforma.ferma();
            sala.fine();
            comandi.fine();
        }
        nuova.hidden = true;
        riprendi.hidden = true;
        stampa.azzera();
        if (terminaleUsato) terminale.reset();
        const avvio = ripresa ? ripresa.avvio : Date.now();
        if (!ripresa) testoRicordato = "";
        custode.inizia(avvio, ripresa && ripresa.byte);
        inRipresa = Boolean(ripresa && ripresa.byte.length > 0);
        sala.inRipresa(inRipresa);
        stanza.azzera();
        stanza.inRipresa(inRipresa);
        ultimoSchermo = [];
        codaScritta = "";
        giaScritti = 0;
        stato.textContent = inRipresa ? "Ripresa della partita…" : "Si gioca.";
        // No kept run can hold the page: a new one is at hand while it is replayed.
        nuova.hidden = !inRipresa;
        piattaforma = creaPiattaforma({
            scrivi: solo((byte) => (inRipresa ? tieniUltimoSchermo(byte) : scrivi(byte))),
            letti: solo((byte, tasto) => custode.letti(byte, tasto)),
            inAttesa: solo(() => {
                ripresaFinita();
                primoSchermo();
            }),
            avvio,
            colonne: () => terminale.cols,
            ingressoDaTerminale: true,
            uscitaSuTerminale: true,
            attesaSequenzaMs: 50,
            respiroOgniMs: 50,
            // Long work replayed shows as it goes, as it does live (a generation's progress line).
            respira: () => {
                if (corrente() && inRipresa) disegnaUltimoSchermo();
                return respira();
            },
            notifiche: {
                inizioPartita: solo((dati) => {
                    sala.notifiche.inizioPartita(dati);
                    stanza.notifiche.inizioPartita(dati);
                }),
                finePartita: solo((dati) => {
                    sala.notifiche.finePartita(dati);
                    stanza.notifiche.finePartita(dati);
                }),
                estrazione: solo((dati) => {
                    sala.notifiche.estrazione(dati);
                    stanza.notifiche.estrazione(dati);
                    if (!inRipresa) voce.estrazione(dati);
                }),
                vincita: solo((dati) => {
                    sala.notifiche.vincita(dati);
                    stanza.notifiche.vincita(dati);
                    if (!inRipresa) voce.vincita(dati);
                }),
                domanda: solo((dati) => {
                    stampa.notifiche.domanda(dati);
                    comandi.notifiche.domanda(dati);
                    sala.notifiche.domanda(dati);
                    stanza.notifiche.domanda(dati);
                    if (!inRipresa) ricorda(); // the field, closed or opened for another read
                }),
                schede: solo((dati) => {
                    stampa.notifiche.schede(dati);
                    stanza.notifiche.schede(dati);
                    tieniLElenco(dati);
                }),
            },
        });
        inCorso = true;
        if (inRipresa) piattaforma.accoda(ripresa.byte);
        const nonPartita = solo((errore) => {
            console.error(errore);
            finita(-1);
        });
        creaTombola({
            tombola: piattaforma,
            printErr: (testo) => console.error(testo),
            onExit: solo(finita),
            onAbort: solo(() => finita(-1)),
            instantiateWasm(importazioni, ricevi) {
                compilaIlGioco()
                    .then((modulo) => WebAssembly.instantiate(modulo, importazioni).then((istanza) => ricevi(istanza, modulo)))
                    .catch(nonPartita);
                return {};
            },
        })
            .then(solo((modulo) => larghezze.gioco(modulo)))
            .catch(nonPartita);
        if (!comandi.barraVisibile()) terminale.focus();
    }

    // The runtime ends a run by throwing its exit status through the game's last await: that is
    // the end of the game, not an error of the page.
    window.addEventListener("unhandledrejection", (evento) => {
        if (evento.reason && evento.reason.name === "ExitStatus") evento.preventDefault();
    });
    window.addEventListener("error", (evento) => {
        if (evento.error && evento.error.name === "ExitStatus") evento.preventDefault();
    });

    // After a control, the keys go to the terminal again, where they are typed there.
    for (const controllo of ["voce", "stampaSchede", "mostraTasti", "tabellone", "smorfiaAccesa", "automatico"]) {
        document.getElementById(controllo).addEventListener("click", () => {
            if (!comandi.barraVisibile()) terminale.focus();
        });
    }

    // A new run forgets the kept one; "Riprendi" gives the ended one back as it was before its
    // last key (an e pressed by mistake), and one kept only in part as far as it goes.
    nuova.addEventListener("click", () => {
        custode.dimentica();
        avvia();
    });
    riprendi.addEventListener("click", () => {
        const tenuta = custode.carica();
        if (!tenuta || tenuta.illeggibile) return;
        const fin = tenuta.incompleta ? tenuta.byte.length : tenuta.ultimoTasto;
        avvia({ avvio: tenuta.avvio, byte: tenuta.byte.subarray(0, fin) });
    });

    // For the tests: the terminal, to read its rows, its cells' size, and whether the game has
    // taken every key and its screen is all drawn, so that a test's next key comes when a
    // person's would.
    window.tombola = {
        terminale,
        cella: () => geometria.cella(),
        sveglio: () => sala.sveglio(),
        finita: () => !inCorso,
        inRipresa: () => inRipresa,
        inSala: () => stanza.inSala(),
        quieto: () =>
            scrittureInCorso === 0 &&
            !inRipresa &&
            (!inCorso || (piattaforma !== null && piattaforma.inAttesaDiUnTasto())),
    };

    // A new version waiting is offered; at the player's word it takes over and the page reloads,
    // the kept game coming back. Until then this version plays on.
    const avviso = document.getElementById("nuovaVersione");
    const versioneDiversa = document.getElementById("versioneDiversa");
    let aspettaLaFine = false;
    // The game of the version waiting, where it is not this one's: its cache holds its protocol.
    async function giocoDellAggiornamento() {
        for (const nome of await caches.keys()) {
            const risposta = await (await caches.open(nome)).match("protocollo.js");
            const trovata = risposta && /versioneDelGioco = "([^"]*)"/.exec(await risposta.text());
            if (trovata && trovata[1] !== self.versioneDelGioco) return trovata[1];
        }
        return null;
    }
    // A new version whose game differs would start the run in progress again: the offer says so
    // before the press, and can wait for the run's end.
    function offri(registrazione) {
        if (!registrazione.waiting || !navigator.serviceWorker.controller || aspettaLaFine) return;
        avviso.hidden = false;
        giocoDellAggiornamento()
            .then((altro) => {
                versioneDiversa.hidden = !(altro && inCorso);
            })
            .catch((errore) => console.warn(errore));
    }
    document.getElementById("aspetta").addEventListener("click", () => {
        aspettaLaFine = true;
        avviso.hidden = true;
        versioneDiversa.hidden = true;
        if (!comandi.barraVisibile()) terminale.focus();
    });
    function offriDopoLaFine() {
        if (!aspettaLaFine) return;
        aspettaLaFine = false;
        if (window.tombola.registrazione) offri(window.tombola.registrazione);
    }
    // The worker, which on a first visit fetches the whole site again for its cache, is
    // registered once the first screen is drawn, or the page's first offer made: not beside the
    // page's own start.
    let primoSchermo = null;
    const dopoIlPrimoSchermo = new Promise((risolvi) => {
        primoSchermo = () => {
            primoSchermo = () => {};
            requestAnimationFrame(() => setTimeout(risolvi, 0));
        };
        setTimeout(risolvi, 3000);
    });
    if ("serviceWorker" in navigator) {
        let aggiornando = false;
        navigator.serviceWorker.addEventListener("controllerchange", () => {
            if (aggiornando) window.location.reload();
        });
        dopoIlPrimoSchermo
            .then(() => navigator.serviceWorker.register("sw.js"))
            .then((registrazione) => {
                offri(registrazione);
                registrazione.addEventListener("updatefound", () => {
                    const nuovo = registrazione.installing;
                    if (nuovo) nuovo.addEventListener("statechange", () => offri(registrazione));
                });
                document.getElementById("aggiorna").addEventListener("click", () => {
                    if (!registrazione.waiting) return;
                    aggiornando = true;
                    registrazione.waiting.postMessage("aggiorna");
                });
                window.tombola.registrazione = registrazione;
            })
            .catch((errore) => console.warn(errore));
    }
    // The page's own state comes back with the run: its options, and the text half typed in its
    // field, given back once the replay has reached the field again.
    const ricordo = creaRicordo(memoriaDelSito());
    const campoDiTesto = document.getElementById("testo");
    const pausa = document.getElementById("pausa");
    const premuto = (id) => document.getElementById(id).getAttribute("aria-pressed") === "true";
    const opzioniRicordate = ["voce", "smorfiaAccesa", "tabellone", "automatico", "mostraTasti"];
    // Written where it changed: each screen of the game asks for it, most of them changing nothing.
    let ricordato = null;
    function ricorda() {
        if (!document.getElementById("giocaQui").hidden) return; // another tab's game
        const stato = { pausa: pausa.value, testo: campoDiTesto.value };
        for (const id of opzioniRicordate) stato[id] = premuto(id);
        const scritto = JSON.stringify(stato);
        if (scritto === ricordato) return;
        ricordato = scritto;
        ricordo.scrivi(stato);
    }
    function ridaiIlTesto() {
        if (testoRicordato && !document.getElementById("campo").hidden) campoDiTesto.value = testoRicordato;
        testoRicordato = "";
    }
    function ridaiLeOpzioni(stato) {
        if (typeof stato.pausa === "string") pausa.value = stato.pausa;
        if (stato.voce) voce.accendi();
        pulsanteSmorfia.setAttribute("aria-pressed", String(Boolean(stato.smorfiaAccesa)));
        sala.mostraVista(Boolean(stato.tabellone));
        tabellone.setAttribute("aria-pressed", String(Boolean(stato.tabellone)));
        automatico.setAttribute("aria-pressed", String(Boolean(stato.automatico)));
        if (typeof stato.mostraTasti === "boolean") barra(stato.mostraTasti);
        testoRicordato = typeof stato.testo === "string" ? stato.testo : "";
    }
    const automatico = document.getElementById("automatico");
    ridaiLeOpzioni(ricordo.leggi());
    const osservatore = new MutationObserver(ricorda);
    for (const id of opzioniRicordate) {
        osservatore.observe(document.getElementById(id), { attributes: true, attributeFilter: ["aria-pressed"] });
    }
    pausa.addEventListener("input", ricorda);
    campoDiTesto.addEventListener("input", ricorda);
    document.getElementById("campo").addEventListener("submit", ricorda);
    window.addEventListener("pagehide", ricorda);

    // The terminal opens once the page around it is laid out (its bar, its room's view), at the
    // font chosen for that room: opened at another, it would measure and draw itself twice.
    geometria.primaDiAprire(larghezzaLeggibile);
    terminale.open(contenitore);
    terminale.textarea.setAttribute("aria-label", "Tasti per il gioco");
    adatta();
    // A kept run that had not ended comes back as it was; one that had ended, or was kept only in
    // part, waits for the player's word; one that cannot be given back is said to be so, and is
    // written over only at "Nuova partita".
    function offriScelta(testo, conRiprendi) {
        primoSchermo();
        stato.textContent = testo;
        nuova.hidden = false;
        riprendi.hidden = !conRiprendi;
        nuova.focus();
    }
    const illeggibile = {
        formato: "non è nel formato di questa pagina",
        troncata: "è troncata",
    };
    function inizia() {
        const tenuta = custode.carica();
        if (tenuta && tenuta.illeggibile) {
            offriScelta(`La partita conservata non si può riprendere: ${illeggibile[tenuta.illeggibile]}. ` +
                "«Nuova partita» la sostituisce.", false);
        } else if (tenuta && tenuta.versioneDelGioco !== self.versioneDelGioco) {
            // Kept by a version whose rules may differ: a replay could give another game.
            offriScelta("La partita conservata non si può riprendere: è di un'altra versione del gioco. " +
                "«Nuova partita» la sostituisce.", false);
        } else if (tenuta && tenuta.incompleta && tenuta.byte.length === 0) {
            offriScelta("La partita conservata non si può riprendere: il browser non ha potuto salvarla. " +
                "«Nuova partita» la sostituisce.", false);
        } else if (tenuta && tenuta.incompleta) {
            offriScelta("La partita conservata si ferma prima della fine: il browser non ha potuto salvarla tutta. " +
                "«Riprendi» la ridà fin dove arriva.", true);
        } else if (tenuta && tenuta.finita) {
            offriScelta("Il gioco è finito.", true);
        } else {
            avvia(tenuta && { avvio: tenuta.avvio, byte: tenuta.byte });
        }
    }

    // One tab plays at a time: the one that holds the site's lock. Another says so and offers to
    // take the run over; the tab it is taken from stops, writes nothing more of the run, and says
    // where the game went.
    const giocaQui = document.getElementById("giocaQui");
    let giocoQui = false;
    function prendiIlGioco(ruba) {
        return new Promise((preso) => {
            const opzioniDelLucchetto = ruba ? { steal: true } : { ifAvailable: true };
            navigator.locks
                .request("tombola.partita", opzioniDelLucchetto, (lucchetto) => {
                    giocoQui = lucchetto !== null;
                    preso(giocoQui);
                    return lucchetto ? new Promise(() => {}) : undefined; // held while the page lives
                })
                .catch((errore) => {
                    if (errore && errore.name === "AbortError") {
                        perso(false);
                    } else {
                        giocoQui = true; // no lock to be had (the site's data blocked): play here
                        preso(true);
                    }
                });
        });
    }
    function altrove(testo) {
        primoSchermo();
        ricordato = null; // the other tab writes its own
        stato.textContent = testo;
        nuova.hidden = true;
        riprendi.hidden = true;
        giocaQui.hidden = false;
        giocaQui.focus();
    }
    // `cedendo`: asked for by the other tab, which waits for what this one has read to be stored.
    function perso(cedendo) {
        if (!giocoQui) return;
        giocoQui = false;
        ++generazione; // nothing more of this tab's run reaches the page
        if (piattaforma) piattaforma.ferma();
        if (cedendo) custode.cedi();
        else custode.lascia();
        inCorso = false;
        inRipresa = false;
        comandi.fine();
        sala.fine();
        altrove("Il gioco è passato a un'altra scheda.");
    }
    // The tab taking the game over first asks the one holding it to store what it has read and
    // stop; one that does not answer in time (frozen, or hung) has the lock taken all the same.
    const canale = typeof BroadcastChannel === "function" ? new BroadcastChannel("tombola.partita") : null;
    if (canale) {
        canale.addEventListener("message", (evento) => {
            const richiesta = evento.data;
            if (!richiesta || typeof richiesta.cedi !== "string" || !giocoQui) return;
            perso(true);
            canale.postMessage({ ceduto: richiesta.cedi });
        });
    }
    function chiediDiCedere() {
        if (!canale) return Promise.resolve();
        const richiesta = `${Date.now()}-${Math.random()}`;
        return new Promise((fatto) => {
            const ascolta = (evento) => evento.data && evento.data.ceduto === richiesta && fine();
            const attesa = setTimeout(fine, 2000);
            function fine() {
                clearTimeout(attesa);
                canale.removeEventListener("message", ascolta);
                fatto();
            }
            canale.addEventListener("message", ascolta);
            canale.postMessage({ cedi: richiesta });
        });
    }
    giocaQui.addEventListener("click", () => {
        giocaQui.hidden = true;
        chiediDiCedere()
            .then(() => prendiIlGioco(true))
            .then(inizia);
    });
    if (navigator.locks) {
        prendiIlGioco(false).then((preso) => (preso ? inizia() : altrove("Il gioco è aperto in un'altra scheda.")));
    } else {
        inizia();
    }
})();
