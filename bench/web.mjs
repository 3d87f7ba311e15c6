// The web build's figures in headless Chromium: the first menu after navigation, a draw's screen
// after its key (timed inside the page, from the key to the terminal having drawn the draw), a
// whole match of 90 draws, a million cards in the page beside the native build, and the site's
// weight gzipped. Run after building both: `node bench/web.mjs [build-web/sito] [build/tombola]`.

import { chromium } from "playwright-core";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { serviSito } from "./sito.mjs";
import zlib from "node:zlib";

const sito = path.resolve(process.argv[2] || "build-web/sito");
const nativo = path.resolve(process.argv[3] || "build/tombola");

function file(cartella) {
    return fs.readdirSync(cartella, { withFileTypes: true }).flatMap((voce) => {
        const percorso = path.join(cartella, voce.name);
        return voce.isDirectory() ? file(percorso) : [percorso];
    });
}

const server = await serviSito(sito);
const indirizzo = `http://127.0.0.1:${server.address().port}/`;

const browser = await chromium.launch({ executablePath: process.env.TOMBOLA_CHROMIUM || "/usr/bin/chromium",
    args: ["--disable-gpu", "--disable-background-networking", "--disable-component-update"] });
const pagina = await browser.newPage({ viewport: { width: 1100, height: 900 } });

const attendi = (testo) => pagina.waitForFunction((cercato) => {
    const buffer = window.tombola && window.tombola.terminale.buffer.active;
    if (!buffer) return false;
    for (let i = 0; i < buffer.length; ++i) if (buffer.getLine(i).translateToString(true).includes(cercato)) return true;
    return false;
}, testo, { timeout: 600000 });

const inizio = Date.now();
await pagina.goto(indirizzo);
await attendi("scelta : ");
const primoMenu = Date.now() - inizio;

// Two players of one card each, then a match whose draws are timed in the page: from the key's
// arrival to the terminal's having parsed the write that shows the draw.
for (const tasto of ["1", "2", "Enter", "A", "Enter", "1", "Enter", "B", "Enter", "1", "Enter"]) {
    await pagina.keyboard.press(tasto);
    await pagina.waitForTimeout(20);
}
await attendi("scelta : ");
await pagina.keyboard.press("3");
await attendi("[c] -> continua");
const tempi = await pagina.evaluate(async () => {
    const terminale = window.tombola.terminale;
    const misure = [];
    const partita = performance.now();
    for (let estrazione = 0; estrazione < 95; ++estrazione) {
        const righe = () => { const b = terminale.buffer.active; const t = [];
            for (let i = 0; i < b.length; ++i) t.push(b.getLine(i).translateToString(true)); return t.join("\n"); };
        if (righe().includes("Partita terminata!!")) break;
        const disegnata = new Promise((risolvi) => {
            const attesa = terminale.onWriteParsed(() => {
                if (righe().includes("[c] -> continua") || righe().includes("Partita terminata!!")) { attesa.dispose(); risolvi(); }
            });
        });
        const prima = performance.now();
        terminale.input("c");
        await disegnata;
        misure.push(performance.now() - prima);
    }
    return { misure, partita: performance.now() - partita };
});
tempi.misure.sort((a, b) => a - b);
const mediana = tempi.misure[Math.floor(tempi.misure.length / 2)];
const massimo = tempi.misure[tempi.misure.length - 1];
await pagina.keyboard.press("x");
await attendi("scelta : ");

// A million cards: from the count's Enter to the menu again, in the page and natively.
await pagina.keyboard.press("1");
await attendi("quanti giocatori");
await pagina.keyboard.press("1");
await pagina.keyboard.press("Enter");
await attendi("Nome : ");
await pagina.keyboard.type("Milione");
await pagina.keyboard.press("Enter");
await attendi("Quantita' schede ? : ");
await pagina.keyboard.type("1000000");
await pagina.evaluate(() => window.tombola.terminale.clear());
const prima = Date.now();
await pagina.keyboard.press("Enter");
await attendi("scelta : ");
const milionePagina = Date.now() - prima;
const primaNativo = Date.now();
execFileSync(nativo, { input: "11\rMilione\n1000000\re" });
const milioneNativo = Date.now() - primaNativo;
await browser.close();
server.close();

const peso = file(sito).reduce((totale, f) => totale + zlib.gzipSync(fs.readFileSync(f), { level: 9 }).length, 0);
console.log(`first menu after navigation: ${primoMenu} ms`);
console.log(`a draw's screen after its key: median ${mediana.toFixed(1)} ms, slowest ${massimo.toFixed(1)} ms (${tempi.misure.length} draws)`);
console.log(`a whole match: ${tempi.partita.toFixed(0)} ms`);
console.log(`a million cards: ${milionePagina} ms in the page, ${milioneNativo} ms natively (whole run)`);
console.log(`the site gzipped: ${(peso / 1024).toFixed(0)} KiB`);
