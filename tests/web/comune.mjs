// What the page's tests share: the built site on a server of their own on loopback, Chromium
// started as the tests want it, and the terminal's rows read and waited for.

import { spawn } from "node:child_process";
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import os from "node:os";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const radice = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const sito = process.env.TOMBOLA_SITO || path.join(radice, "build-web", "sito");
const eseguibileChromium = process.env.TOMBOLA_CHROMIUM || "/usr/bin/chromium";
export const attesaMs = 60000;

const tipi = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".css": "text/css",
    ".wasm": "application/wasm",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".webmanifest": "application/manifest+json",
};

export const cartellaDelSito = sito;
export const eseguibileSala = process.env.TOMBOLA_SALA || path.join(radice, "build", "tombola-sala");

// tombola-sala serving the built site on every interface of a port (a free one when 0), which the
// tests reach on 127.0.0.1 only, with `altre` options; resolves once it has said where the phones
// find it (over `schema`, http or https), with what it said.
export function avviaSala({ porta = 0, altre = [], schema = "http" } = {}) {
    const processo = spawn(eseguibileSala, ["--porta", String(porta), "--sito", sito, ...altre], {
        stdio: ["ignore", "pipe", "ignore"],
    });
    const indirizzo = new RegExp(`${schema}://127\\.0\\.0\\.1:(\\d+)/`);
    return new Promise((risolvi, rifiuta) => {
        let uscita = "";
        processo.on("error", rifiuta);
        processo.on("exit", (codice) => rifiuta(new Error(`tombola-sala ended: ${codice}\n${uscita}`)));
        processo.stdout.on("data", (blocco) => {
            uscita += blocco;
            const trovata = uscita.match(indirizzo);
            if (trovata && uscita.includes("Il link dell'ospite")) {
                processo.removeAllListeners("exit");
                risolvi({ processo, porta: Number(trovata[1]), avvio: uscita });
            }
        });
    });
}

// A static server on loopback, as any web server serves the site: by default the built site, with
// no caching headers; `intestazioni` are added to every answer.
export function avviaServer(porta = 0, { radice = sito, intestazioni = {} } = {}) {
    const server = http.createServer((richiesta, risposta) => {
        const percorso = decodeURIComponent(new URL(richiesta.url, "http://x").pathname);
        const file = path.join(radice, percorso.endsWith("/") ? percorso + "index.html" : percorso);
        if (!file.startsWith(radice) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
            risposta.writeHead(404).end();
            return;
        }
        risposta.writeHead(200, {
            "Content-Type": tipi[path.extname(file)] || "application/octet-stream",
            ...intestazioni,
        });
        fs.createReadStream(file).pipe(risposta);
    });
    return new Promise((risolvi) => server.listen(porta, "127.0.0.1", () => risolvi(server)));
}

export function chiudi(server) {
    server.closeAllConnections();
    return new Promise((risolvi) => server.close(risolvi));
}

// The terminal's rows as text, trailing blanks dropped.
export function righe(pagina) {
    return pagina.evaluate(() => {
        const buffer = window.tombola.terminale.buffer.active;
        const testo = [];
        for (let i = 0; i < buffer.length; ++i) testo.push(buffer.getLine(i).translateToString(true));
        return testo;
    });
}

export async function attendiTesto(pagina, testo, volte = 1) {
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

// The game has taken every key sent so far, its screen is all drawn, and it waits for the next
// key: a person's next key comes then.
export async function attendiQuiete(pagina) {
    await pagina.waitForFunction(() => window.tombola.quieto(), null, { timeout: attesaMs });
}

// Each key once the game has taken the one before: an Escape, say, is then never taken for the
// start of the next key's sequence.
export async function premi(pagina, tasti, attesa) {
    for (const tasto of tasti) {
        await attendiQuiete(pagina);
        await pagina.keyboard.press(tasto);
    }
    await attendiQuiete(pagina);
    if (attesa) await attendiTesto(pagina, attesa);
}

export async function scrivi(pagina, testo, attesa) {
    await attendiQuiete(pagina);
    await pagina.keyboard.type(testo);
    await attendiQuiete(pagina);
    if (attesa) await attendiTesto(pagina, attesa);
}

export const menu = "scelta : ";

// From the main menu: the players, each { nome, schede }, added as the game asks for them, and
// back at the menu.
export async function aggiungiGiocatori(pagina, giocatori) {
    await premi(pagina, ["1"], "quanti giocatori vuoi inserire ? : ");
    await premi(pagina, [...String(giocatori.length), "Enter"], "Nome : ");
    for (const [indice, giocatore] of giocatori.entries()) {
        await attendiTesto(pagina, `Giocatore n.${indice + 1}`);
        await scrivi(pagina, giocatore.nome);
        await premi(pagina, ["Enter"]);
        // The screen is not cleared between players: each asks for its cards below the last.
        await attendiTesto(pagina, "Quantita' schede ? : ", indice + 1);
        await premi(pagina, [...String(giocatore.schede), "Enter"]);
    }
    await attendiTesto(pagina, menu);
}

const argomentiChromium = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"];

// The devices a family plays on, as Chromium emulates them.
export const dispositivi = {
    telefono: { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 3 },
    telefonoOrizzontale: { viewport: { width: 844, height: 390 }, isMobile: true, hasTouch: true, deviceScaleFactor: 3 },
    tablet: { viewport: { width: 820, height: 1180 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
    desktop: { viewport: { width: 1280, height: 800 } },
    tv: { viewport: { width: 1920, height: 1080 } },
};

// Chromium with one page as the device shows it.
export async function avviaDispositivo(dispositivo) {
    const browser = await chromium.launch({ executablePath: eseguibileChromium, headless: true, args: argomentiChromium });
    const contesto = await browser.newContext(dispositivo);
    const pagina = await contesto.newPage();
    return { pagina, chiudi: () => browser.close() };
}

// A tap on the game's key named `etichetta`, once the game waits for it.
export async function tocca(pagina, etichetta, attesa) {
    await attendiQuiete(pagina);
    await pagina.tap(`#tastiera button[aria-label="${etichetta}"]`, { timeout: attesaMs });
    await attendiQuiete(pagina);
    if (attesa) await attendiTesto(pagina, attesa);
}

// A number or a name entered in the page's own field, as a soft keyboard enters it, and sent.
export async function inserisci(pagina, testo, attesa) {
    await attendiQuiete(pagina);
    await pagina.waitForSelector("#campo:not([hidden])", { timeout: attesaMs });
    await pagina.fill("#testo", testo);
    await pagina.tap("#campo button[type=submit]");
    await attendiQuiete(pagina);
    if (attesa) await attendiTesto(pagina, attesa);
}

// Chromium with a profile of its own, which is removed with it.
export async function avviaBrowser() {
    const cartellaUtente = fs.mkdtempSync(path.join(os.tmpdir(), "tombola-chromium-"));
    const contesto = await chromium.launchPersistentContext(cartellaUtente, {
        executablePath: eseguibileChromium,
        headless: true,
        viewport: { width: 1100, height: 800 },
        args: argomentiChromium,
    });
    return {
        contesto,
        async chiudi() {
            await contesto.close();
            fs.rmSync(cartellaUtente, { recursive: true, force: true });
        },
    };
}

// Every error the page reports, kept for the test to check that there is none.
export function raccogliErrori(pagina) {
    const errori = [];
    pagina.on("pageerror", (errore) => errori.push(String(errore)));
    pagina.on("console", (messaggio) => {
        if (messaggio.type() === "error") errori.push(messaggio.text());
    });
    return errori;
}

// A browser of its own (the device emulated, or a desktop with a profile of its own) and a server
// of its own for one test: `corpo` gets { pagina, errori, indirizzo, browser }, and both are
// closed however it ends.
export async function conLaPagina({ dispositivo = null, server: opzioniServer = {} } = {}, corpo) {
    const server = await avviaServer(0, opzioniServer);
    const browser = dispositivo ? await avviaDispositivo(dispositivo) : await avviaBrowser();
    try {
        const pagina = dispositivo ? browser.pagina : browser.contesto.pages()[0] || (await browser.contesto.newPage());
        const errori = raccogliErrori(pagina);
        return await corpo({ pagina, errori, indirizzo: `http://127.0.0.1:${server.address().port}/`, browser });
    } finally {
        await browser.chiudi();
        await chiudi(server);
    }
}
