// The kept run where the browser's storage fails it, or what is kept cannot be given back, in
// headless Chromium: the game always plays, and the page says what is not kept and why; a kept
// run that cannot be read is never dropped in silence; a replay of any length leaves "Nuova
// partita" at hand.

import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";
import { aggiungiGiocatori, attendiQuiete, attendiTesto, attesaMs, avviaServer, chiudi, conLaPagina, dispositivi,
    inserisci, menu, premi, righe, scrivi, tocca } from "./comune.mjs";

const avvisoConservazione = (pagina) => pagina.textContent("#conservazione");

async function ripresa(pagina) {
    await pagina.waitForFunction(() => window.tombola && !window.tombola.inRipresa(), null, { timeout: attesaMs });
    await attendiQuiete(pagina);
}

// "Gioca qui", and the game runs in this tab, given back up to its last key.
async function giocaQui(pagina) {
    await pagina.click("#giocaQui");
    await pagina.waitForFunction(() => !window.tombola.finita(), null, { timeout: attesaMs });
    await ripresa(pagina);
}

// What is kept, written as the page would find it after a reload: the state (a string is written
// as it is) after the bytes, in blocks of the state's size, or in the `blocchi` given; `vecchia`,
// the bytes in the one string of the form kept before the blocks.
function tieni(pagina, stato, byte, { blocchi = null, vecchia = false } = {}) {
    return pagina.evaluate(([s, b, parti, comeVecchia]) => {
        for (const chiave of Object.keys(localStorage)) {
            if (chiave.startsWith("tombola.byte")) localStorage.removeItem(chiave);
        }
        if (comeVecchia) {
            localStorage.setItem("tombola.byte", b);
        } else {
            const dimensione = (typeof s === "object" && s.blocco) || b.length || 1;
            const divisi = [];
            for (let da = 0; da < b.length; da += dimensione) divisi.push(b.slice(da, da + dimensione));
            (parti || divisi).forEach((parte, indice) => localStorage.setItem("tombola.byte." + indice, parte));
        }
        localStorage.setItem("tombola.partita", typeof s === "string" ? s : JSON.stringify(s));
    }, [stato, byte, blocchi, vecchia]);
}

// What is kept, as it stands in the storage: the state, the blocks in order and their bytes, and
// the old form's string.
function tenuto(pagina) {
    return pagina.evaluate(() => {
        const blocchi = [];
        while (localStorage.getItem("tombola.byte." + blocchi.length) !== null) {
            blocchi.push(localStorage.getItem("tombola.byte." + blocchi.length));
        }
        return { stato: localStorage.getItem("tombola.partita"), blocchi, byte: blocchi.join(""),
            vecchia: localStorage.getItem("tombola.byte") };
    });
}

// Until what the page keeps meets `condizione`.
async function attendiTenuto(pagina, condizione) {
    const scadenza = Date.now() + attesaMs;
    while (!condizione(await tenuto(pagina))) {
        assert.ok(Date.now() < scadenza, "the page never kept it");
        await new Promise((risolvi) => setTimeout(risolvi, 20));
    }
}

function statoTenuto(pagina) {
    return pagina.evaluate(() => JSON.parse(localStorage.getItem("tombola.partita")));
}

// A kept run of the page's own, with these bytes read.
async function runDellaPagina(pagina, byte, altro = {}) {
    const stato = await statoTenuto(pagina);
    return { ...stato, finita: false, ultimoTasto: 0, lunghezza: byte.length, ...altro };
}

// In the page, for keepers of the test's own: `memoriaDiProva({ rifiuta, taglia })`, a storage
// that counts the characters written to it, refuses a write where `rifiuta(chiave, valore,
// memoria)` says so (as a full storage does), and keeps in `copia` the storage as it was just
// before the write where `taglia` says so (the page gone there); `turno(custode, testo)`, bytes
// read as one key and stored as a page's turn stores them.
function strumentiNellaPagina() {
    const daMappa = (scritto) => {
        const memoria = {
            scritti: 0,
            copia: null,
            usati: () => [...scritto.values()].reduce((somma, valore) => somma + valore.length, 0),
            getItem: (chiave) => (scritto.has(chiave) ? scritto.get(chiave) : null),
            removeItem: (chiave) => scritto.delete(chiave),
            setItem(chiave, valore) {
                const testo = String(valore);
                if (!memoria.copia && memoria.taglia(chiave, testo, memoria)) memoria.copia = daMappa(new Map(scritto));
                if (memoria.rifiuta(chiave, testo, memoria)) throw new DOMException("piena", "QuotaExceededError");
                memoria.scritti += testo.length;
                scritto.set(chiave, testo);
            },
            rifiuta: () => false,
            taglia: () => false,
        };
        return memoria;
    };
    window.memoriaDiProva = ({ rifiuta, taglia } = {}) => Object.assign(daMappa(new Map()),
        rifiuta ? { rifiuta } : {}, taglia ? { taglia } : {});
    window.turno = (custode, testo) => {
        custode.letti(Uint8Array.from(testo, (carattere) => carattere.charCodeAt(0)), true);
        document.dispatchEvent(new Event("freeze"));
    };
    window.comeTesto = (byte) => Array.from(byte, (b) => String.fromCharCode(b)).join("");
}

// Chromium whose profile blocks every site's data, as its cookies setting does.
test("un browser che blocca i dati del sito: si gioca, e la pagina dice che non si conserva", { timeout: 300000 },
    async () => {
        const cartella = fs.mkdtempSync(path.join(os.tmpdir(), "tombola-bloccato-"));
        fs.mkdirSync(path.join(cartella, "Default"));
        fs.writeFileSync(path.join(cartella, "Default", "Preferences"),
            JSON.stringify({ profile: { default_content_setting_values: { cookies: 2 } } }));
        const server = await avviaServer(0);
        const contesto = await chromium.launchPersistentContext(cartella, {
            executablePath: process.env.TOMBOLA_CHROMIUM || "/usr/bin/chromium",
            headless: true,
            args: ["--disable-gpu", "--no-first-run", "--disable-background-networking"],
        });
        try {
            const pagina = contesto.pages()[0] || (await contesto.newPage());
            await pagina.goto(`http://127.0.0.1:${server.address().port}/`);
            assert.equal(await pagina.evaluate(() => {
                try {
                    return typeof window.localStorage;
                } catch (errore) {
                    return errore.name;
                }
            }), "SecurityError");
            await attendiTesto(pagina, menu);
            assert.match(await avvisoConservazione(pagina), /^La partita non viene conservata: il browser non permette/);
            await aggiungiGiocatori(pagina, [{ nome: "Anna", schede: 1 }]);
            await premi(pagina, ["v"], "Giocatore n.1 : Anna");
        } finally {
            await contesto.close();
            await chiudi(server);
            fs.rmSync(cartella, { recursive: true, force: true });
        }
    });

// Every write refused, and a storage filled first with room left for a few hundred characters:
// the game plays on and the page says why it is not kept; what a reload finds is never an
// earlier moment taken for the current one.
test("una memoria che rifiuta o si riempie: si gioca, si dice, e nulla di vecchio passa per attuale", { timeout: 300000 },
    () => conLaPagina({}, async ({ pagina, errori, indirizzo }) => {
        // Refused: every setItem throws.
        await pagina.addInitScript(() => {
            if (sessionStorage.getItem("rifiuta") === "1") {
                Storage.prototype.setItem = function () {
                    throw new DOMException("rifiutato", "SecurityError");
                };
            }
        });
        await pagina.goto(indirizzo);
        await attendiTesto(pagina, menu);
        await pagina.evaluate(() => {
            localStorage.clear();
            sessionStorage.setItem("rifiuta", "1");
        });
        await pagina.reload();
        await attendiTesto(pagina, menu);
        assert.equal(await avvisoConservazione(pagina),
            "La partita non viene conservata: il browser rifiuta di salvare i dati del sito.");
        await aggiungiGiocatori(pagina, [{ nome: "Anna", schede: 1 }]);
        await premi(pagina, ["v"], "Giocatore n.1 : Anna");

        // Full: the storage filled, then room made for two thousand characters; a long name
        // overflows it.
        await pagina.evaluate(() => sessionStorage.removeItem("rifiuta"));
        await pagina.reload();
        await attendiTesto(pagina, menu);
        await pagina.evaluate(() => {
            localStorage.clear();
            let pezzo = "x".repeat(1 << 20);
            let n = 0;
            while (pezzo.length > 0) {
                try {
                    localStorage.setItem("riempi" + n++, pezzo);
                } catch (errore) {
                    pezzo = pezzo.slice(0, pezzo.length >> 1);
                }
            }
            localStorage.removeItem("riempi0");
            localStorage.setItem("riempi0", "x".repeat((1 << 20) - 2000));
        });
        await pagina.reload();
        await attendiTesto(pagina, menu);
        assert.equal(await pagina.isHidden("#conservazione"), true);
        await aggiungiGiocatori(pagina, [{ nome: "Bruno", schede: 1 }]);
        await premi(pagina, ["1", "1", "Enter"], "Nome : ");
        await scrivi(pagina, "Carla");
        // The name's keys are stored in a task after the game takes them, which a busy page may
        // run after the next input: the long text comes once they are, so that it overflows alone.
        await attendiTenuto(pagina, ({ byte }) => byte.endsWith("Carla"));
        await attendiQuiete(pagina);
        await pagina.keyboard.insertText("C".repeat(2500));
        await pagina.waitForSelector("#conservazione:not([hidden])", { timeout: attesaMs });
        assert.equal(await avvisoConservazione(pagina),
            "La partita non viene conservata: lo spazio del browser per i dati del sito è pieno.");
        await premi(pagina, ["Enter"], "Quantita' schede ? : ");
        await premi(pagina, ["1", "Enter"], menu);

        // After a reload the run kept in part is offered as such, and given back as far as it goes.
        await pagina.reload();
        await pagina.waitForSelector("#riprendi", { state: "visible", timeout: attesaMs });
        assert.match(await pagina.textContent("#stato"), /^La partita conservata si ferma prima della fine/);
        assert.equal(await pagina.isVisible("#nuova"), true);
        await pagina.click("#riprendi");
        await ripresa(pagina);
        await attendiTesto(pagina, "Nome : Carla");
        await premi(pagina, ["Enter"], "Quantita' schede ? : ");
        await premi(pagina, ["1", "Enter"], menu);
        await premi(pagina, ["v"], "Giocatore n.2 : Carla");
        await pagina.evaluate(() => localStorage.clear());
        assert.deepEqual(errori.filter((e) => !e.includes("memoria insufficiente")), []);
    }));

// A kept run of each kind that cannot be given back: the page says so, starts nothing, and writes
// over it only at "Nuova partita".
test("una partita conservata illeggibile si dice, e si sostituisce solo con Nuova partita", { timeout: 300000 }, () =>
    conLaPagina({}, async ({ pagina, errori, indirizzo }) => {
        await pagina.goto(indirizzo);
        await attendiTesto(pagina, menu);
        const byte = "11\rAnna\r1\r";
        const formato = "non è nel formato di questa pagina";
        const casi = [
            ["non è JSON", "{non json", byte, {}, formato],
            ["un altro formato", await runDellaPagina(pagina, byte, { versione: 99 }), byte, {}, formato],
            ["byte che non sono byte", await runDellaPagina(pagina, "11\rA😀\r1\r"), "11\rA😀\r1\r", {}, formato],
            ["troncata", await runDellaPagina(pagina, byte), byte.slice(0, 5), {}, "è troncata"],
            ["un blocco corto in mezzo", await runDellaPagina(pagina, byte, { blocco: 4 }), byte,
                { blocchi: ["11\rA", "nn", "a\r1\r"] }, "è troncata"],
            ["un blocco più lungo del suo formato", await runDellaPagina(pagina, byte, { blocco: 4 }), byte,
                { blocchi: ["11\rAnna\r", "1\r"] }, formato],
            ["troncata, nella forma di prima", await runDellaPagina(pagina, byte, { versione: 1, blocco: undefined }),
                byte.slice(0, 5), { vecchia: true }, "è troncata"],
            ["un'altra versione del gioco", await runDellaPagina(pagina, byte, { versioneDelGioco: "0.0.0-altra" }),
                byte, {}, "è di un'altra versione del gioco"],
        ];
        for (const [caso, stato, tenuti, come, motivo] of casi) {
            await tieni(pagina, stato, tenuti, come);
            const prima = await tenuto(pagina);
            await pagina.reload();
            await pagina.waitForSelector("#nuova", { state: "visible", timeout: attesaMs });
            assert.equal(await pagina.textContent("#stato"),
                `La partita conservata non si può riprendere: ${motivo}. «Nuova partita» la sostituisce.`, caso);
            assert.equal(await pagina.isVisible("#riprendi"), false, caso);
            assert.equal(await pagina.evaluate(() => window.tombola.finita()), true, caso);
            assert.deepEqual(await tenuto(pagina), prima, caso);
        }
        await pagina.click("#nuova");
        await attendiTesto(pagina, menu);
        const dopo = await tenuto(pagina);
        assert.deepEqual([dopo.blocchi, dopo.vecchia, JSON.parse(dopo.stato).lunghezza], [[], null, 0]);
        assert.deepEqual(errori, []);
    }));

// A run cut by the page's going away between its blocks and its state is offered as stopping
// early and given back as far as its state says; one of the form kept before the blocks comes
// back as it was, and is kept in blocks from then on.
test("una partita tagliata tra blocchi e stato si dice incompleta; una della forma di prima torna in blocchi",
    { timeout: 300000 }, () => conLaPagina({}, async ({ pagina, errori, indirizzo }) => {
        await pagina.goto(indirizzo);
        await attendiTesto(pagina, menu);
        const byte = "11\rAnna\r1\r";
        const casi = [
            ["un blocco scritto oltre lo stato", await runDellaPagina(pagina, byte), { blocchi: [byte + "11\rBru"] },
                true],
            ["un blocco scritto dopo l'ultimo dello stato", await runDellaPagina(pagina, byte, { blocco: 5 }),
                { blocchi: ["11\rAn", "na\r1\r", "11\rB"] }, true],
            ["la forma di prima", await runDellaPagina(pagina, byte, { versione: 1, blocco: undefined }),
                { vecchia: true }, false],
            ["la forma di prima, senza lunghezza",
                await runDellaPagina(pagina, byte, { versione: 1, blocco: undefined, lunghezza: undefined }),
                { vecchia: true }, false],
        ];
        for (const [caso, stato, come, incompleta] of casi) {
            await tieni(pagina, stato, byte, come);
            await pagina.reload();
            if (incompleta) {
                await pagina.waitForSelector("#riprendi", { state: "visible", timeout: attesaMs });
                assert.match(await pagina.textContent("#stato"), /^La partita conservata si ferma prima della fine/,
                    caso);
                await pagina.click("#riprendi");
            }
            await ripresa(pagina);
            await premi(pagina, ["v"], "Giocatore n.1 : Anna");
            assert.ok(!(await righe(pagina)).some((riga) => riga.includes("Giocatore n.2")), caso);
            await pagina.waitForFunction((attesi) => {
                let letti = "";
                for (let i = 0; localStorage.getItem("tombola.byte." + i) !== null; ++i) {
                    letti += localStorage.getItem("tombola.byte." + i);
                }
                return letti === attesi;
            }, byte + "v", { timeout: attesaMs });
            const dopo = await tenuto(pagina);
            assert.equal(dopo.vecchia, null, caso);
            assert.deepEqual([JSON.parse(dopo.stato).versione, JSON.parse(dopo.stato).lunghezza], [2, byte.length + 1],
                caso);
        }
        assert.deepEqual(errori, []);
    }));

// A kept run whose replay ends the game: its last screen, and the ended game's offers.
test("una ripresa che arriva alla fine del gioco ne mostra l'ultimo schermo", { timeout: 300000 }, () =>
    conLaPagina({}, async ({ pagina, errori, indirizzo }) => {
        await pagina.goto(indirizzo);
        await attendiTesto(pagina, menu);
        const byte = "11\rAnna\r1\rvxe";
        await tieni(pagina, await runDellaPagina(pagina, byte), byte);
        await pagina.reload();
        await pagina.waitForSelector("#riprendi", { state: "visible", timeout: attesaMs });
        assert.equal(await pagina.textContent("#stato"), "Il gioco è finito.");
        assert.equal(await pagina.evaluate(() => window.tombola.inRipresa()), false);
        assert.ok((await righe(pagina)).some((riga) => riga.includes(menu)));
        assert.deepEqual(errori, []);
    }));

// A replayed generation of three million cards shows its progress line as it goes, "Nuova
// partita" is at hand all along, and it drops the replay for a new run at once.
test("durante una ripresa lunga si vede l'avanzamento e Nuova partita la interrompe", { timeout: 300000 }, () =>
    conLaPagina({}, async ({ pagina, errori, indirizzo }) => {
        await pagina.goto(indirizzo);
        await attendiTesto(pagina, menu);
        const byte = "11\rAnna\r3000000\r";
        await tieni(pagina, await runDellaPagina(pagina, byte), byte);
        await pagina.reload();
        await attendiTesto(pagina, "generazione schede");
        assert.equal(await pagina.isVisible("#nuova"), true);
        // Pressed in the same turn of the page's loop in which the replay is seen going on: a
        // machine that generates faster than the test looks cannot end the replay in between.
        const duranteLaRipresa = await pagina.evaluate(() => {
            const ancora = window.tombola.inRipresa();
            document.getElementById("nuova").click();
            return ancora;
        });
        assert.equal(duranteLaRipresa, true);
        await attendiTesto(pagina, menu);
        assert.equal(await pagina.evaluate(() => window.tombola.inRipresa()), false);
        await premi(pagina, ["v"], "Nessun giocatore inserito!!");
        assert.equal((await tenuto(pagina)).byte, "v");
        assert.deepEqual(errori, []);
    }));

// A kept name of a mebibyte is given back whole (its time is measured by bench/web_ripresa.mjs).
test("un nome conservato di un mebibyte torna intero", { timeout: 300000 }, () =>
    conLaPagina({}, async ({ pagina, errori, indirizzo }) => {
        await pagina.goto(indirizzo);
        await attendiTesto(pagina, menu);
        const nome = "ab".repeat(1 << 19);
        const byte = `11\r${nome}\r1\r`;
        await tieni(pagina, await runDellaPagina(pagina, byte), byte);
        await pagina.reload();
        await ripresa(pagina);
        await attendiTesto(pagina, menu);
        await premi(pagina, ["v"], "abababababab");
        assert.equal((await tenuto(pagina)).byte.length, byte.length + 1);
        assert.deepEqual(errori, []);
    }));

// On a tablet, by touch: a name half typed in the page's field, and the options, come back after
// a reload; draws by themselves go on after it.
test("il testo a metà nel campo e le opzioni tornano dopo una ricarica", { timeout: 300000 }, () =>
    conLaPagina({ dispositivo: dispositivi.tablet }, async ({ pagina, errori, indirizzo }) => {
        await pagina.goto(indirizzo);
        await attendiTesto(pagina, menu);
        await tocca(pagina, "1 Aggiungi", "quanti giocatori vuoi inserire ? : ");
        await inserisci(pagina, "2", "Nome : ");
        await inserisci(pagina, "Anna", "Quantita' schede ? : ");
        await inserisci(pagina, "1", "Giocatore n.2");
        await pagina.fill("#testo", "Bru");
        await pagina.tap("#opzioni summary");
        await pagina.tap("#smorfiaAccesa");
        await pagina.fill("#pausa", "3");
        const opzioni = () => pagina.evaluate(() => ({
            smorfia: document.getElementById("smorfiaAccesa").getAttribute("aria-pressed"),
            tabellone: document.getElementById("tabellone").getAttribute("aria-pressed"),
            sala: !document.getElementById("sala").hidden,
            automatico: document.getElementById("automatico").getAttribute("aria-pressed"),
            pausa: document.getElementById("pausa").value,
            tasti: !document.getElementById("barra").hidden,
        }));
        const prima = await opzioni();
        await pagina.reload();
        await ripresa(pagina);
        await attendiTesto(pagina, "Giocatore n.2");
        assert.equal(await pagina.inputValue("#testo"), "Bru");
        assert.deepEqual(await opzioni(), prima);
        await inserisci(pagina, "Bruno", "Quantita' schede ? : ");
        await inserisci(pagina, "1", menu);

        // Automatico and the room's view at a match's commands, on across a reload.
        await tocca(pagina, "3 Partita", "[t] -> termina");
        await pagina.tap("#opzioni summary");
        await pagina.tap("#tabellone");
        await pagina.tap("#automatico");
        await pagina.waitForFunction(() => document.getElementById("conteggio").textContent === "2 di 90", null,
            { timeout: attesaMs });
        const conAutomatico = await opzioni();
        assert.equal(conAutomatico.automatico, "true");
        assert.equal(conAutomatico.sala, true);
        await pagina.reload();
        await ripresa(pagina);
        assert.deepEqual(await opzioni(), conAutomatico);
        const contati = Number.parseInt(await pagina.textContent("#conteggio"), 10);
        await pagina.waitForFunction((n) => Number.parseInt(document.getElementById("conteggio").textContent, 10) > n,
            contati, { timeout: attesaMs });
        assert.equal(await pagina.inputValue("#testo"), "");
        assert.deepEqual(errori, []);
    }));

// Two tabs of one browser, playing in turn: the second says the game is open in the first and
// takes it over at "Gioca qui"; the first then takes no keys, writes nothing, and can take the
// game back, with what the second added.
test("due schede giocano a turno, e nessuna cancella quello che ha fatto l'altra", { timeout: 300000 }, () =>
    conLaPagina({}, async ({ pagina: prima, errori, indirizzo, browser }) => {
        await prima.goto(indirizzo);
        await attendiTesto(prima, menu);
        await aggiungiGiocatori(prima, [{ nome: "Anna", schede: 1 }]);

        const seconda = await browser.contesto.newPage();
        await seconda.goto(indirizzo);
        await seconda.waitForSelector("#giocaQui", { state: "visible", timeout: attesaMs });
        assert.equal(await seconda.textContent("#stato"), "Il gioco è aperto in un'altra scheda.");
        await giocaQui(seconda);
        await prima.waitForSelector("#giocaQui", { state: "visible", timeout: attesaMs });
        assert.equal(await prima.textContent("#stato"), "Il gioco è passato a un'altra scheda.");
        const tenuti = (await tenuto(prima)).byte;
        await prima.click("#terminale");
        await prima.keyboard.type("v");
        await aggiungiGiocatori(seconda, [{ nome: "Bruno", schede: 1 }]);
        assert.ok((await tenuto(prima)).byte.startsWith(tenuti));

        await giocaQui(prima);
        await seconda.waitForSelector("#giocaQui", { state: "visible", timeout: attesaMs });
        await premi(prima, ["v"], "Giocatore n.2 : Bruno");
        assert.ok((await righe(prima)).some((riga) => riga.includes("Giocatore n.1 : Anna")));
        await premi(prima, ["x"], menu);

        // A tab frozen by the browser answers nothing: the game is taken from it all the same,
        // with what it had read before it froze.
        await giocaQui(seconda);
        await aggiungiGiocatori(seconda, [{ nome: "Carla", schede: 1 }]);
        const cdp = await browser.contesto.newCDPSession(seconda);
        await cdp.send("Page.setWebLifecycleState", { state: "frozen" });
        await giocaQui(prima);
        await premi(prima, ["v"], "Giocatore n.3 : Carla");
        await cdp.send("Page.setWebLifecycleState", { state: "active" });
        await seconda.waitForSelector("#giocaQui", { state: "visible", timeout: attesaMs });
        assert.equal(await seconda.textContent("#stato"), "Il gioco è passato a un'altra scheda.");
        assert.deepEqual(errori, []);
    }));

// What a tab has read and not yet stored (its keys of this very turn): stored when another tab
// asks for the game, when the tab is hidden or frozen, and never once the game was taken from it.
test("le schede passano il gioco con ogni tasto letto", { timeout: 300000 }, () =>
    conLaPagina({}, async ({ pagina, indirizzo }) => {
        await pagina.goto(indirizzo);
        await attendiTesto(pagina, menu);
        const casi = [
            { come: "cedi", attesi: "12" },
            { come: "lascia", attesi: "" },
            { come: "freeze", attesi: "12" },
            { come: "nascosta", attesi: "12" },
            { come: "presa da un'altra", attesi: "xy" },
        ];
        await pagina.evaluate(strumentiNellaPagina);
        for (const { come, attesi } of casi) {
            const tenuti = await pagina.evaluate(async (modo) => {
                const memoria = memoriaDiProva();
                const custode = creaCustode(memoria, "prova");
                const letti = () => comeTesto(creaCustode(memoria, "prova").carica().byte);
                custode.inizia(7);
                custode.letti(new Uint8Array([0x31]), true);
                custode.letti(new Uint8Array([0x32]), true);
                if (modo === "cedi") custode.cedi();
                if (modo === "lascia") custode.lascia();
                // Taken over by another tab, whose own keys follow, before this one's are stored.
                if (modo === "presa da un'altra") {
                    creaCustode(memoria, "prova").inizia(8, new Uint8Array([0x78, 0x79]));
                    document.dispatchEvent(new Event("freeze"));
                }
                if (modo === "freeze") document.dispatchEvent(new Event("freeze"));
                if (modo === "nascosta") {
                    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
                    document.dispatchEvent(new Event("visibilitychange"));
                    delete document.visibilityState;
                }
                const subito = letti();
                await new Promise((fatto) => setTimeout(fatto, 50));
                return modo === "lascia" ? letti() : subito;
            }, come);
            assert.equal(tenuti, attesi, come);
        }
    }));

// A write refused or cut short at each step of an append, or of a replay's run written over
// another's: what a reload finds is the run known to stop early, as far as its last whole write,
// and never bytes of another run.
test("una scrittura rifiutata o tagliata a metà lascia una partita che si sa incompleta", { timeout: 300000 }, () =>
    conLaPagina({}, async ({ pagina, indirizzo }) => {
        await pagina.goto(indirizzo);
        await attendiTesto(pagina, menu);
        await pagina.evaluate(strumentiNellaPagina);
        const primi = "11\r" + "A".repeat(94) + "\r1\r";
        const casi = [
            // [case, the fault, bytes found after a reload (null: the whole run, complete)]
            ["nessun guasto", "nessuno", null],
            ["rifiutato il secondo blocco", "rifiuta il blocco 1", primi],
            ["rifiutato lo stato dopo i blocchi", "rifiuta lo stato", primi],
            ["piena dopo il primo blocco", "piena dopo il blocco 0", primi],
            ["piena prima del primo blocco", "piena", ""],
            ["tagliata tra il blocco e lo stato", "taglia allo stato", primi],
            ["tagliata tra un blocco e l'altro", "taglia al blocco 1", primi],
            ["tagliata mentre una ripresa scrive su un'altra partita", "taglia la ripresa", ""],
        ];
        for (const [caso, guasto, attesi] of casi) {
            const trovata = await pagina.evaluate(([modo, inizio]) => {
                const dopo = "11\r" + "B".repeat(3000) + "\r";
                let armata = false;
                let limite = Infinity;
                const nuovaLunghezza = (chiave, valore) =>
                    chiave === "tombola.partita" && JSON.parse(valore).lunghezza > inizio.length;
                const alBlocco1 = (chiave) => chiave === "tombola.byte.1";
                // A write that would take the storage past its limit.
                const oltreIlLimite = (chiave, valore, m) =>
                    m.usati() - (m.getItem(chiave) || "").length + valore.length > limite;
                const rifiuti = { "rifiuta il blocco 1": alBlocco1, "rifiuta lo stato": nuovaLunghezza };
                const tagli = { "taglia allo stato": nuovaLunghezza, "taglia al blocco 1": alBlocco1,
                    "taglia la ripresa": alBlocco1 };
                const mai = () => false;
                const memoria = memoriaDiProva({
                    rifiuta: (...scrittura) =>
                        armata && ((rifiuti[modo] || mai)(...scrittura) || oltreIlLimite(...scrittura)),
                    taglia: (...scrittura) => armata && (tagli[modo] || mai)(...scrittura),
                });
                const avvisi = [];
                const custode = creaCustode(memoria, "prova", (testo) => testo && avvisi.push(testo));
                custode.inizia(7);
                turno(custode, inizio);
                const blocco = JSON.parse(memoria.getItem("tombola.partita")).blocco;
                if (modo === "piena dopo il blocco 0") limite = memoria.usati() + blocco - inizio.length + 5;
                if (modo === "piena") limite = memoria.usati() + 5;
                armata = true;
                if (modo === "taglia la ripresa") {
                    creaCustode(memoria, "prova").inizia(8, Uint8Array.from(dopo, (c) => c.charCodeAt(0)));
                } else {
                    turno(custode, dopo);
                }
                const letta = creaCustode(memoria.copia || memoria, "prova").carica();
                return { byte: comeTesto(letta.byte), incompleta: letta.incompleta, avvio: letta.avvio,
                    avvisata: avvisi.length > 0, tutti: inizio + dopo };
            }, [guasto, primi]);
            const rifiutata = guasto.startsWith("rifiuta") || guasto.startsWith("piena");
            assert.deepEqual(trovata, {
                byte: attesi === null ? trovata.tutti : attesi,
                incompleta: attesi !== null,
                avvio: guasto === "taglia la ripresa" ? 8 : 7,
                avvisata: rifiutata,
                tutti: trovata.tutti,
            }, caso);
        }
    }));

// An evening of single keys, each stored in its own turn: the characters written to the storage
// grow with the run's length, not with its square, and the run reads back whole.
test("una partita lunga costa scritture in proporzione ai suoi byte", { timeout: 300000 }, () =>
    conLaPagina({}, async ({ pagina, indirizzo }) => {
        await pagina.goto(indirizzo);
        await attendiTesto(pagina, menu);
        await pagina.evaluate(strumentiNellaPagina);
        const misure = await pagina.evaluate(() => {
            const misura = (quanti) => {
                const memoria = memoriaDiProva();
                const custode = creaCustode(memoria, "prova");
                custode.inizia(7);
                const tasti = "cv".repeat(quanti / 2);
                for (const tasto of tasti) turno(custode, tasto);
                const letta = creaCustode(memoria, "prova").carica();
                return { scritti: memoria.scritti, intera: comeTesto(letta.byte) === tasti && !letta.incompleta };
            };
            const memoria = memoriaDiProva();
            creaCustode(memoria, "prova").inizia(7);
            const blocco = JSON.parse(memoria.getItem("tombola.partita")).blocco;
            return [misura(4 * blocco), misura(16 * blocco)];
        });
        const [corta, lunga] = misure;
        assert.deepEqual([corta.intera, lunga.intera], [true, true]);
        // Four times the keys: about four times the writes; a journal rewritten whole writes sixteen.
        assert.ok(lunga.scritti < 6 * corta.scritti, `${corta.scritti} then ${lunga.scritti}`);
    }));
