// Nothing lost on the page, in headless Chromium: a reload in the middle of a match, a tab closed
// and opened again, and an e pressed by mistake each give the game back as it was; "Nuova
// partita" alone forgets it.

import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { aggiungiGiocatori, attendiQuiete, attendiTesto, attesaMs, cartellaDelSito, conLaPagina, menu, premi,
    raccogliErrori, righe }
    from "./comune.mjs";

const comandi = "[t] -> termina";

// The rows of the screen from the board's title to the commands, or from the title to the end.
function schermo(testo, da) {
    const inizio = testo.findIndex((riga) => riga.includes(da));
    const fine = testo.findLastIndex((riga) => riga !== "");
    return testo.slice(inizio, fine + 1);
}

// The roster's listing, from the first player on.
async function elenco(pagina, ultimo) {
    await premi(pagina, ["v"], ultimo);
    const testo = schermo(await righe(pagina), "Giocatore n.1");
    return testo.slice(0, testo.findIndex((riga) => riga.includes(ultimo)) + 40);
}

// What the room's view shows: the number just drawn, the five before it, the count, the lit numbers.
function vistaDellaSala(pagina) {
    return pagina.evaluate(() => ({
        grande: document.getElementById("grande").textContent,
        precedenti: document.getElementById("precedenti").textContent,
        conteggio: document.getElementById("conteggio").textContent,
        accesi: [...document.querySelectorAll("#griglia .estratto")].map((cella) => cella.textContent),
    }));
}

// Once the page has given the kept game back, as a person would see it: replayed, drawn, quiet.
async function ripresa(pagina) {
    await pagina.waitForFunction(() => window.tombola && !window.tombola.inRipresa(), null, { timeout: attesaMs });
    await attendiQuiete(pagina);
}

test("una ricarica nella quinta estrazione ridà lo stesso schermo e le stesse schede", { timeout: 600000 }, () =>
    conLaPagina({}, async ({ pagina, errori, indirizzo }) => {
        await pagina.goto(indirizzo);
        await attendiTesto(pagina, menu);
        await aggiungiGiocatori(pagina, [
            { nome: "Nicolò", schede: 3 },
            { nome: "Bruno", schede: 2 },
        ]);
        const schede = await elenco(pagina, "Giocatore n.2 : Bruno");
        await premi(pagina, ["x"], menu);
        await premi(pagina, ["3"], comandi);
        for (let estrazione = 2; estrazione <= 5; ++estrazione) await premi(pagina, ["c"], comandi);
        const quinta = schermo(await righe(pagina), "Tabellone da 90 numeri");
        assert.ok(quinta.some((riga) => riga.includes("Numero estratto : ")));
        const sala = await vistaDellaSala(pagina);
        assert.equal(sala.conteggio, "5 di 90");

        await pagina.reload();
        await ripresa(pagina);
        assert.deepEqual(schermo(await righe(pagina), "Tabellone da 90 numeri"), quinta);
        // The room's view is the match's as it stood, and the draws by themselves go on from it.
        assert.deepEqual(await vistaDellaSala(pagina), sala);
        await pagina.fill("#pausa", "3");
        await pagina.click("#automatico");
        await pagina.waitForFunction(() => document.getElementById("conteggio").textContent === "6 di 90", null,
            { timeout: attesaMs });
        await pagina.click("#automatico");
        await attendiQuiete(pagina);
        // The same match goes on: v lists the same cards, then the next draw.
        assert.deepEqual(await elenco(pagina, "Giocatore n.2 : Bruno"), schede);
        await premi(pagina, ["x"], comandi);
        assert.notDeepEqual(schermo(await righe(pagina), "Tabellone da 90 numeri"), quinta);
        assert.deepEqual(errori, []);
    }));

test("una scheda chiusa e riaperta tiene i giocatori; e poi Riprendi pure; Nuova partita no", { timeout: 600000 }, () =>
    conLaPagina({}, async ({ pagina: primaPagina, indirizzo, browser }) => {
        // The first tab, closed once the players are in.
        let pagina = primaPagina;
        await pagina.goto(indirizzo);
        await attendiTesto(pagina, menu);
        await aggiungiGiocatori(pagina, [
            { nome: "Anna", schede: 1 },
            { nome: "张伟", schede: 2 },
        ]);
        const schede = await elenco(pagina, "Giocatore n.2 : 张伟");
        await premi(pagina, ["x"], menu);
        await pagina.close();

        pagina = await browser.contesto.newPage();
        const errori = raccogliErrori(pagina);
        await pagina.goto(indirizzo);
        await ripresa(pagina);
        await attendiTesto(pagina, menu);
        assert.deepEqual(await elenco(pagina, "Giocatore n.2 : 张伟"), schede);
        await premi(pagina, ["x"], menu);

        // e by mistake: the game ends, and Riprendi gives it back as it was before the e.
        await premi(pagina, ["e"]);
        await pagina.waitForFunction(() => window.tombola.finita(), null, { timeout: attesaMs });
        assert.equal(await pagina.isVisible("#riprendi"), true);
        assert.equal(await pagina.isVisible("#nuova"), true);
        // An ended game is kept too: after a reload the page offers both again.
        await pagina.reload();
        await pagina.waitForSelector("#riprendi", { state: "visible", timeout: attesaMs });
        await pagina.click("#riprendi");
        await ripresa(pagina);
        await attendiTesto(pagina, menu);
        assert.equal(await pagina.isVisible("#riprendi"), false);
        assert.deepEqual(await elenco(pagina, "Giocatore n.2 : 张伟"), schede);
        await premi(pagina, ["x"], menu);

        // Nuova partita: a new run, nothing kept, after a reload too.
        await premi(pagina, ["e"]);
        await pagina.waitForFunction(() => window.tombola.finita(), null, { timeout: attesaMs });
        await pagina.click("#nuova");
        await attendiTesto(pagina, menu);
        await premi(pagina, ["v"], "Nessun giocatore inserito!!");
        await premi(pagina, ["x"], menu);
        await pagina.reload();
        await ripresa(pagina);
        await premi(pagina, ["v"], "Nessun giocatore inserito!!");
        assert.deepEqual(errori, []);
    }));

// A new version of the site, over files an HTTP cache would keep for an hour: it is offered while
// the old one plays on, taken at "Aggiorna" as one whole set, and the kept game comes back.
test("una nuova versione si offre, si prende intera con Aggiorna, e il gioco torna", { timeout: 600000 }, async () => {
    const radice = fs.mkdtempSync(path.join(os.tmpdir(), "tombola-sito-"));
    fs.cpSync(cartellaDelSito, radice, { recursive: true });
    const server = { radice, intestazioni: { "Cache-Control": "max-age=3600" } };
    try {
        await conLaPagina({ server }, async ({ pagina, errori, indirizzo }) => {
            await pagina.goto(indirizzo);
            await attendiTesto(pagina, menu);
            await pagina.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: attesaMs });
            await aggiungiGiocatori(pagina, [
                { nome: "Anna", schede: 1 },
                { nome: "Bruno", schede: 1 },
            ]);
            const schede = await elenco(pagina, "Giocatore n.2 : Bruno");
            await premi(pagina, ["x"], menu);

            // The new version: a changed style and its service worker.
            fs.appendFileSync(path.join(radice, "pagina.css"), "\n/* versione nuova */\n");
            const lavoratore = path.join(radice, "sw.js");
            fs.writeFileSync(lavoratore, fs.readFileSync(lavoratore, "utf8").replace(/const CACHE = "([^"]+)"/, 'const CACHE = "$1-nuova"'));
            await pagina.evaluate(() => window.tombola.registrazione.update());
            await pagina.waitForSelector("#nuovaVersione", { state: "visible", timeout: attesaMs });
            assert.equal(await pagina.textContent("#nuovaVersione"), "È disponibile una nuova versione Aggiorna");
            // Until the player's word the old version plays on, its files its own.
            assert.deepEqual(await elenco(pagina, "Giocatore n.2 : Bruno"), schede);
            await premi(pagina, ["x"], menu);
            assert.ok(!(await pagina.evaluate(() => fetch("pagina.css").then((r) => r.text()))).includes("versione nuova"));

            await Promise.all([pagina.waitForEvent("load", { timeout: attesaMs }), pagina.click("#aggiorna")]);
            await ripresa(pagina);
            await attendiTesto(pagina, menu);
            assert.ok((await pagina.evaluate(() => fetch("pagina.css").then((r) => r.text()))).includes("versione nuova"));
            // One version's cache is left, the new one's.
            const cache = await pagina.evaluate(() => caches.keys());
            assert.equal(cache.length, 1);
            assert.ok(cache[0].endsWith("-nuova"), cache[0]);
            assert.equal(await pagina.isVisible("#nuovaVersione"), false);
            assert.deepEqual(await elenco(pagina, "Giocatore n.2 : Bruno"), schede);
            assert.deepEqual(errori, []);
        });
    } finally {
        fs.rmSync(radice, { recursive: true, force: true });
    }
});

// Five million cards on the last of two players: the match's copy is refused in the page, the
// roster stays, and the game goes on; no error, no hang.
test("cinque milioni di schede sull'ultimo giocatore: la copia è rifiutata e il gioco continua", { timeout: 900000 }, () =>
    conLaPagina({}, async ({ pagina, errori, indirizzo }) => {
        await pagina.goto(indirizzo);
        await attendiTesto(pagina, menu);
        await aggiungiGiocatori(pagina, [
            { nome: "Anna", schede: 1 },
            { nome: "Bruno", schede: 5000000 },
        ]);
        await premi(pagina, ["3"]);
        await pagina.waitForFunction(
            () => {
                const buffer = window.tombola.terminale.buffer.active;
                for (let i = 0; i < buffer.length; ++i) {
                    if (buffer.getLine(i).translateToString(true).includes("memoria insufficiente!!")) return true;
                }
                return false;
            },
            null,
            { timeout: 600000 },
        );
        await premi(pagina, ["x"], menu);
        assert.equal(await pagina.evaluate(() => window.tombola.finita()), false);
        await premi(pagina, ["2"], "Inserisci il nome del giocatore da eliminare : ");
        await pagina.keyboard.type("Bruno");
        await premi(pagina, ["Enter"], "Giocatore eliminato");
        assert.deepEqual(errori, []);
    }));

// A new version whose game differs, offered in the middle of a run: the offer says that the run
// would start again, and waits, if asked, until the run ends; the run then kept is said to be of
// another version.
test("una versione nuova del gioco lo dice prima, e può aspettare la fine della partita", { timeout: 600000 }, async () => {
    const radice = fs.mkdtempSync(path.join(os.tmpdir(), "tombola-sito-"));
    fs.cpSync(cartellaDelSito, radice, { recursive: true });
    try {
        await conLaPagina({ server: { radice } }, async ({ pagina, errori, indirizzo }) => {
            await pagina.goto(indirizzo);
            await attendiTesto(pagina, menu);
            await pagina.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: attesaMs });
            await aggiungiGiocatori(pagina, [{ nome: "Anna", schede: 1 }]);

            for (const [file, da, a] of [["sw.js", /const CACHE = "tombola-[^-"]+/, 'const CACHE = "tombola-9.9.9'],
                ["protocollo.js", /versioneDelGioco = "[^"]*"/, 'versioneDelGioco = "9.9.9"']]) {
                const percorso = path.join(radice, file);
                fs.writeFileSync(percorso, fs.readFileSync(percorso, "utf8").replace(da, a));
            }
            await pagina.evaluate(() => window.tombola.registrazione.update());
            await pagina.waitForSelector("#versioneDiversa", { state: "visible", timeout: attesaMs });
            assert.equal(await pagina.isVisible("#nuovaVersione"), true);
            assert.equal(await pagina.textContent("#versioneDiversa"),
                "La nuova versione cambia il gioco: la partita in corso ricomincerebbe da capo. Aspetta la fine della partita");
            await pagina.click("#aspetta");
            assert.equal(await pagina.isVisible("#nuovaVersione"), false);
            await premi(pagina, ["v"], "Giocatore n.1 : Anna");
            await premi(pagina, ["x"], menu);
            assert.equal(await pagina.isVisible("#nuovaVersione"), false);

            // The run's end: the offer again, with nothing left to lose.
            await premi(pagina, ["e"]);
            await pagina.waitForSelector("#nuovaVersione", { state: "visible", timeout: attesaMs });
            await pagina.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: attesaMs });
            assert.equal(await pagina.isVisible("#versioneDiversa"), false);
            await Promise.all([pagina.waitForEvent("load", { timeout: attesaMs }), pagina.click("#aggiorna")]);
            await pagina.waitForSelector("#nuova", { state: "visible", timeout: attesaMs });
            assert.equal(await pagina.textContent("#stato"),
                "La partita conservata non si può riprendere: è di un'altra versione del gioco. «Nuova partita» la sostituisce.");
            assert.deepEqual(errori, []);
        });
    } finally {
        fs.rmSync(radice, { recursive: true, force: true });
    }
});
