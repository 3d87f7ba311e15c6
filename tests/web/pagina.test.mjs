// The web page in headless Chromium, played as a person plays it: keys pressed on the page, the
// screen read from the terminal's rows. Needs the built site (build-web/sito, or TOMBOLA_SITO)
// and Chromium (/usr/bin/chromium, or TOMBOLA_CHROMIUM); run with `node --test tests/web/`.

import { test } from "node:test";
import assert from "node:assert/strict";
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import os from "node:os";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const radice = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const sito = process.env.TOMBOLA_SITO || path.join(radice, "build-web", "sito");
const eseguibileChromium = process.env.TOMBOLA_CHROMIUM || "/usr/bin/chromium";
const attesaMs = 60000;

const tipi = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".css": "text/css",
    ".wasm": "application/wasm",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".webmanifest": "application/manifest+json",
};

// A static server on loopback, as any web server serves the site.
function avviaServer(porta = 0) {
    const server = http.createServer((richiesta, risposta) => {
        const percorso = decodeURIComponent(new URL(richiesta.url, "http://x").pathname);
        const file = path.join(sito, percorso.endsWith("/") ? percorso + "index.html" : percorso);
        if (!file.startsWith(sito) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
            risposta.writeHead(404).end();
            return;
        }
        risposta.writeHead(200, { "Content-Type": tipi[path.extname(file)] || "application/octet-stream" });
        fs.createReadStream(file).pipe(risposta);
    });
    return new Promise((risolvi) => server.listen(porta, "127.0.0.1", () => risolvi(server)));
}

function chiudi(server) {
    server.closeAllConnections();
    return new Promise((risolvi) => server.close(risolvi));
}

// The terminal's rows as text, trailing blanks dropped.
function righe(pagina) {
    return pagina.evaluate(() => {
        const buffer = window.tombola.terminale.buffer.active;
        const testo = [];
        for (let i = 0; i < buffer.length; ++i) testo.push(buffer.getLine(i).translateToString(true));
        return testo;
    });
}

async function attendiTesto(pagina, testo, volte = 1) {
    await pagina.waitForFunction(
        ([cercato, quante]) => {
            const buffer = window.tombola.terminale.buffer.active;
            let viste = 0;
            for (let i = 0; i < buffer.length; ++i) {
                if (buffer.getLine(i).translateToString(true).includes(cercato)) ++viste;
            }
            return viste >= quante;
        },
        [testo, volte],
        { timeout: attesaMs },
    );
}

// A prompt is at its read a moment after it shows.
async function premi(pagina, tasti, attesa) {
    await pagina.waitForTimeout(50);
    for (const tasto of tasti) await pagina.keyboard.press(tasto);
    if (attesa) await attendiTesto(pagina, attesa);
}

async function scrivi(pagina, testo, attesa) {
    await pagina.waitForTimeout(50);
    await pagina.keyboard.type(testo);
    if (attesa) await attendiTesto(pagina, attesa);
}

const menu = "scelta : ";

test("una sessione intera nella pagina, poi senza rete", { timeout: 600000 }, async () => {
    const server = await avviaServer();
    const porta = server.address().port;
    const cartellaUtente = fs.mkdtempSync(path.join(os.tmpdir(), "tombola-chromium-"));
    const browser = await chromium.launchPersistentContext(cartellaUtente, {
        executablePath: eseguibileChromium,
        headless: true,
        viewport: { width: 1100, height: 800 },
        args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
            "--disable-component-update", "--disable-sync"],
    });
    const errori = [];
    let serverAperto = true;
    try {
        const pagina = browser.pages()[0] || (await browser.newPage());
        pagina.on("pageerror", (errore) => errori.push(String(errore)));
        pagina.on("console", (messaggio) => {
            if (messaggio.type() === "error") errori.push(messaggio.text());
        });
        const indirizzo = `http://127.0.0.1:${porta}/`;
        await pagina.goto(indirizzo);
        assert.equal(await pagina.title(), "Tombola");
        await attendiTesto(pagina, menu);
        const primoMenu = await righe(pagina);

        // Keys with no meaning at the menu change nothing: the listing that v then asks for comes
        // straight after the menu, as if nothing had been pressed before it.
        await premi(pagina, ["ArrowUp", "ArrowLeft", "F1", "Escape", "Alt+v", "Delete", "Home"]);
        assert.deepEqual(await righe(pagina), primoMenu);
        await premi(pagina, ["v"], "Nessun giocatore inserito!!");
        const listaVuota = (await righe(pagina)).filter((riga) => riga !== "");
        assert.equal(listaVuota.length, 2, listaVuota.join("\n"));
        assert.match(listaVuota[0], /^ +TOMBOLA versione \S+$/);
        assert.equal(listaVuota[1], "        Nessun giocatore inserito!!");
        await premi(pagina, ["x"], menu);

        // Three players, two of them named beyond ASCII.
        await premi(pagina, ["1"], "quanti giocatori vuoi inserire ? : ");
        await premi(pagina, ["3", "Enter"], "Nome : ");
        await scrivi(pagina, "Nicolò");
        await premi(pagina, ["Enter"], "Quantita' schede ? : ");
        await premi(pagina, ["2", "Enter"], "Giocatore n.2");
        await scrivi(pagina, "张伟");
        await premi(pagina, ["Enter"]);
        await attendiTesto(pagina, "Quantita' schede ? : ", 2);
        await premi(pagina, ["1", "Enter"], "Giocatore n.3");
        await scrivi(pagina, "Anna");
        await premi(pagina, ["Enter"]);
        await attendiTesto(pagina, "Quantita' schede ? : ", 3);
        await premi(pagina, ["1", "Enter"], menu);

        // The listing shows them as typed.
        await premi(pagina, ["v"], "Giocatore n.3 : Anna");
        const elenco = (await righe(pagina)).join("\n");
        assert.match(elenco, /Giocatore n\.1 : Nicolò/);
        assert.match(elenco, /Giocatore n\.2 : 张伟/);
        await premi(pagina, ["x"], menu);

        // A delete by the name as typed.
        await premi(pagina, ["2"], "Inserisci il nome del giocatore da eliminare : ");
        await scrivi(pagina, "张伟");
        await premi(pagina, ["Enter"], "Giocatore eliminato");
        await premi(pagina, ["x"], menu);

        // A name typed across a resize of the window.
        await premi(pagina, ["1"], "quanti giocatori vuoi inserire ? : ");
        await premi(pagina, ["1", "Enter"], "Nome : ");
        await scrivi(pagina, "Giu");
        await pagina.setViewportSize({ width: 700, height: 700 });
        await pagina.waitForFunction(() => window.tombola.terminale.cols < 80, null, { timeout: attesaMs });
        await scrivi(pagina, "lia");
        await premi(pagina, ["Enter"], "Quantita' schede ? : ");
        await premi(pagina, ["1", "Enter"], menu);
        await premi(pagina, ["v"], "Giocatore n.3 : Giulia");
        await premi(pagina, ["x"], menu);

        // A match to its end, with its listing once.
        await premi(pagina, ["3"], "[c] -> continua");
        await premi(pagina, ["v"], "Giocatore n.1 : Nicolò");
        await premi(pagina, ["x"], "[c] -> continua");
        for (let estrazione = 0; estrazione < 95; ++estrazione) {
            const fine = (await righe(pagina)).some((riga) => riga.includes("Partita terminata!!"));
            if (fine) break;
            await pagina.keyboard.press("c");
            await pagina.waitForTimeout(20);
        }
        await attendiTesto(pagina, "Partita terminata!!");
        assert.match((await righe(pagina)).join("\n"), /hanno effettuato +Tombola|Partita terminata/);
        await premi(pagina, ["x"], menu);

        // e: the last screen stays, and the page offers a new game.
        await premi(pagina, ["e"]);
        await pagina.waitForFunction(() => window.tombola.finita(), null, { timeout: attesaMs });
        assert.equal(await pagina.textContent("#stato"), "Il gioco è finito.");
        assert.equal(await pagina.isVisible("#nuova"), true);
        assert.ok((await righe(pagina)).some((riga) => riga.includes(menu)));
        await pagina.click("#nuova");
        await attendiTesto(pagina, menu);
        assert.equal(await pagina.isVisible("#nuova"), false);

        // A reload, then a reload with no server: the service worker serves the site.
        await pagina.reload();
        await attendiTesto(pagina, menu);
        await pagina.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {
            timeout: attesaMs,
        });
        await chiudi(server);
        serverAperto = false;
        await pagina.reload();
        await attendiTesto(pagina, menu);
        await premi(pagina, ["v"], "Nessun giocatore inserito!!");
        assert.deepEqual(errori, []);
    } finally {
        await browser.close();
        if (serverAperto) await chiudi(server);
        fs.rmSync(cartellaUtente, { recursive: true, force: true });
    }
});
