// The caller's voice in headless Chromium, with the speech synthesis replaced by a recorder: off,
// nothing is said; on, every draw is said once in Italian with its number, and the draw that
// awards a prize says the prize and its winners; the terminal's rows are the same either way.
// Without speech, or without an Italian voice, the control says so and the game plays on.

import { test } from "node:test";
import assert from "node:assert/strict";
import { aggiungiGiocatori, attendiTesto, avviaBrowser, avviaServer, chiudi, menu, premi, raccogliErrori,
    righe }
    from "./comune.mjs";

// What the page's speech synthesis is replaced with: `voci` are the voices it offers, or null
// for a browser without speech synthesis at all.
function registratore(voci) {
    if (voci === null) {
        delete window.speechSynthesis;
        delete window.SpeechSynthesisUtterance;
        Object.defineProperty(window, "speechSynthesis", { value: undefined });
        return;
    }
    window.detto = [];
    window.SpeechSynthesisUtterance = class {
        constructor(testo) {
            this.text = testo;
            this.lang = "";
        }
    };
    const sintesi = {
        getVoices: () => voci,
        speak: (frase) => window.detto.push({ testo: frase.text, lingua: frase.lang, voce: frase.voice && frase.voice.lang }),
        cancel: () => window.detto.push({ taglio: true }),
        addEventListener: () => {},
    };
    Object.defineProperty(window, "speechSynthesis", { value: sintesi, configurable: true });
}

const italiana = [{ name: "Prova", lang: "it-IT", voiceURI: "prova", default: true, localService: true }];
// One clock for every run, so that the seed, and with it every card and draw, is the same.
const orologio = new Date("2026-12-24T20:00:00Z");

// Two players and a whole match, the rows of the terminal after each draw.
async function partita(pagina, conVoce) {
    await attendiTesto(pagina, menu);
    if (conVoce) {
        await pagina.click("#voce");
        assert.equal(await pagina.getAttribute("#voce", "aria-pressed"), "true");
        assert.equal(await pagina.textContent("#statoVoce"), "accesa");
    }
    await aggiungiGiocatori(pagina, [
        { nome: "Anna", schede: 3 },
        { nome: "Bruno", schede: 3 },
    ]);
    await premi(pagina, ["3"], "[c] -> continua");
    const schermi = [await righe(pagina)];
    for (;;) {
        const ultimo = schermi[schermi.length - 1];
        if (ultimo.some((riga) => riga.includes("Partita terminata!!"))) break;
        await premi(pagina, ["c"]);
        // The Tombola's draw still shows the commands; its c then ends the match on the same page.
        const schermo = await righe(pagina);
        if (numeroDi(schermo) === numeroDi(ultimo)) schermi.pop();
        schermi.push(schermo);
    }
    return schermi;
}

async function giocaCon(browser, server, voci, conVoce) {
    const pagina = await browser.contesto.newPage();
    const errori = raccogliErrori(pagina);
    await pagina.addInitScript(registratore, voci);
    await pagina.clock.setFixedTime(orologio);
    await pagina.goto(`http://127.0.0.1:${server.address().port}/`);
    const schermi = await partita(pagina, conVoce);
    const detto = await pagina.evaluate(() => window.detto || []);
    const stato = await pagina.textContent("#statoVoce");
    // The next run is a new one, not this one given back.
    await pagina.evaluate(() => localStorage.clear());
    await pagina.close();
    assert.deepEqual(errori, []);
    return { schermi, detto, stato };
}

function numeroDi(schermo) {
    const riga = schermo.find((r) => r.includes("Numero estratto : "));
    return riga ? riga.trim().replace("Numero estratto : ", "") : null;
}

test("la voce chiama i numeri e i premi senza cambiare lo schermo", { timeout: 600000 }, async () => {
    const server = await avviaServer();
    const browser = await avviaBrowser();
    try {
        const spenta = await giocaCon(browser, server, italiana, false);
        const accesa = await giocaCon(browser, server, italiana, true);
        assert.deepEqual(spenta.detto, []);
        assert.equal(spenta.stato, "spenta");
        assert.deepEqual(accesa.schermi, spenta.schermi);

        // The tap that turns the voice on says nothing, which lets iOS speak afterwards. Each
        // draw: what was still being said is cut short, then its number, once, in Italian; after a
        // draw that awards a prize, the prize and its winners.
        const attese = [{ testo: "", lingua: "it-IT", voce: "it-IT" }];
        for (const schermo of accesa.schermi) {
            const numero = numeroDi(schermo);
            if (numero === null) continue;
            attese.push({ taglio: true }, { testo: numero, lingua: "it-IT", voce: "it-IT" });
            const premio = schermo.find((riga) => riga.includes("hanno effettuato"));
            if (premio) {
                const inizio = schermo.findIndex((riga) => riga.includes("I giocatori :"));
                const fine = schermo.findIndex((riga) => riga.includes("hanno effettuato"));
                const vincitori = schermo.slice(inizio + 1, fine).map((riga) => riga.trim());
                attese.push({ testo: `${premio.trim().replace(/^hanno effettuato +/, "")}! ${vincitori.join(", ")}`,
                    lingua: "it-IT", voce: "it-IT" });
            }
        }
        assert.ok(attese.some((frase) => frase.testo && frase.testo.startsWith("Tombola! ")));
        assert.deepEqual(accesa.detto, attese);
    } finally {
        await browser.chiudi();
        await chiudi(server);
    }
});

test("senza voce italiana, o senza sintesi, il controllo lo dice e il gioco va avanti", { timeout: 600000 }, async () => {
    const server = await avviaServer();
    const browser = await avviaBrowser();
    try {
        const inglese = [{ name: "Test", lang: "en-US", voiceURI: "test", default: true, localService: true }];
        for (const [voci, atteso] of [[inglese, "non disponibile: nessuna voce italiana"],
            [null, "non disponibile: il browser non parla"]]) {
            const pagina = await browser.contesto.newPage();
            const errori = raccogliErrori(pagina);
            await pagina.addInitScript(registratore, voci);
            await pagina.goto(`http://127.0.0.1:${server.address().port}/`);
            await attendiTesto(pagina, menu);
            assert.equal(await pagina.textContent("#statoVoce"), atteso);
            assert.equal(await pagina.isDisabled("#voce"), true);
            await premi(pagina, ["v"], "Nessun giocatore inserito!!");
            assert.deepEqual(await pagina.evaluate(() => window.detto || []), []);
            assert.deepEqual(errori, []);
            await pagina.evaluate(() => localStorage.clear());
            await pagina.close();
        }
    } finally {
        await browser.chiudi();
        await chiudi(server);
    }
});

// A voice whose speech never ends, under Automatico: each draw waits for it the pause and a few
// seconds more at most, then cuts it short and goes on; the control says the voice is stuck.
test("una voce che non finisce mai non ferma le estrazioni automatiche", { timeout: 600000 }, async () => {
    const server = await avviaServer();
    const browser = await avviaBrowser();
    try {
        const pagina = await browser.contesto.newPage();
        const errori = raccogliErrori(pagina);
        await pagina.addInitScript(registratore, italiana);
        await pagina.addInitScript(() => {
            Object.defineProperty(window.speechSynthesis, "speaking", { get: () => true });
        });
        await pagina.goto(`http://127.0.0.1:${server.address().port}/`);
        await attendiTesto(pagina, menu);
        await pagina.click("#voce");
        await aggiungiGiocatori(pagina, [
            { nome: "Anna", schede: 1 },
            { nome: "Bruno", schede: 1 },
        ]);
        await premi(pagina, ["3"], "[c] -> continua");
        await pagina.fill("#pausa", "3");
        await pagina.click("#automatico");
        await pagina.waitForFunction(() => document.getElementById("conteggio").textContent === "3 di 90", null,
            { timeout: 60000 });
        assert.equal(await pagina.textContent("#statoVoce"), "bloccata: la voce non finisce di parlare");
        assert.equal(await pagina.getAttribute("#automatico", "aria-pressed"), "true");
        await pagina.click("#automatico");
        assert.deepEqual(errori, []);
        await pagina.evaluate(() => localStorage.clear());
    } finally {
        await browser.chiudi();
        await chiudi(server);
    }
});
