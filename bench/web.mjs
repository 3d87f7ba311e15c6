// The web build's figures in headless Chromium, beside those of another build of the site when
// one is given (`--prima`), the two measured in turns in the same run so that a change is judged
// by a ratio: on each device, the first menu after navigation with a fresh profile and again from
// the service worker, a match's draws from the key to the draw fully drawn (timed inside the
// page: the frame that shows it painted), and what the page writes to its storage per draw; then,
// on a desktop, a million cards in the page beside the native build, and the site's weight.
//
//   node bench/web.mjs [build-web/sito] [build/tombola] [--prima <another site>] [--volte 3]
//                      [--dispositivi telefono,tablet,desktop,tv]

import { chromium } from "playwright-core";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { parseArgs } from "node:util";
import zlib from "node:zlib";
import { serviSito } from "./sito.mjs";

const { values: opzioni, positionals } = parseArgs({
    allowPositionals: true,
    options: {
        prima: { type: "string" },
        volte: { type: "string", default: "3" },
        dispositivi: { type: "string", default: "telefono,tablet,desktop,tv" },
        "senza-milione": { type: "boolean", default: false },
    },
});
const sito = path.resolve(positionals[0] || "build-web/sito");
const nativo = path.resolve(positionals[1] || "build/tombola");
const volte = Math.max(1, Number(opzioni.volte) || 1);

// The devices a family plays on (tests/web/comune.mjs has the same).
const tuttiIDispositivi = {
    telefono: { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 3 },
    telefonoOrizzontale: { viewport: { width: 844, height: 390 }, isMobile: true, hasTouch: true, deviceScaleFactor: 3 },
    tablet: { viewport: { width: 820, height: 1180 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
    desktop: { viewport: { width: 1280, height: 800 } },
    tv: { viewport: { width: 1920, height: 1080 } },
};
const dispositivi = opzioni.dispositivi.split(",").map((nome) => {
    if (!tuttiIDispositivi[nome]) throw new Error(`unknown device ${nome}`);
    return nome;
});

const browser = await chromium.launch({ executablePath: process.env.TOMBOLA_CHROMIUM || "/usr/bin/chromium",
    args: ["--disable-gpu", "--disable-background-networking", "--disable-component-update", "--no-first-run"] });

// Each site on a server of its own, so that the two never share an origin's storage or worker.
const siti = [{ nome: "this", cartella: sito }];
if (opzioni.prima) siti.push({ nome: "before", cartella: path.resolve(opzioni.prima) });
for (const s of siti) {
    s.server = await serviSito(s.cartella);
    s.indirizzo = `http://127.0.0.1:${s.server.address().port}/`;
}

// Every write to the storage, counted by the page itself before any of its scripts runs.
function contaScritture() {
    const scrivi = Storage.prototype.setItem;
    window.scrittureNellaMemoria = { volte: 0, byte: 0 };
    Storage.prototype.setItem = function (chiave, valore) {
        window.scrittureNellaMemoria.volte += 1;
        window.scrittureNellaMemoria.byte += String(chiave).length + String(valore).length;
        return scrivi.call(this, chiave, valore);
    };
}

// The text is in the terminal's rows as they are drawn (the DOM renderer's own elements), and
// the frame that drew it is over: the time since the navigation started, in ms.
async function attendiDisegnato(pagina, testo) {
    return pagina.waitForFunction((cercato) => {
        const righe = document.querySelector(".xterm-rows");
        if (!righe || !righe.textContent.replace(/\u00a0/g, " ").includes(cercato)) return false;
        return performance.now();
    }, testo, { timeout: 600000, polling: "raf" }).then((valore) => valore.jsonValue());
}

async function attendiNelBuffer(pagina, testo) {
    await pagina.waitForFunction((cercato) => {
        const buffer = window.tombola && window.tombola.terminale.buffer.active;
        if (!buffer) return false;
        for (let i = 0; i < buffer.length; ++i) if (buffer.getLine(i).translateToString(true).includes(cercato)) return true;
        return false;
    }, testo, { timeout: 600000 });
}

async function quieta(pagina) {
    await pagina.waitForFunction(() => window.tombola.quieto(), null, { timeout: 600000 });
}

// Keys go to the terminal as typed there, on a touch screen too, where the page keeps the focus
// off the terminal; each once the game has taken the one before.
async function digita(pagina, tasti) {
    await quieta(pagina);
    await pagina.evaluate((testo) => window.tombola.terminale.input(testo), tasti);
}

// A match's draws, each from its key to the end of the frame that painted it: the terminal has
// drawn its rows (xterm's render event, in the frame's callbacks) and the frame's style, layout
// and paint are done (a message posted then is taken after them).
async function misuraEstrazioni(pagina) {
    return pagina.evaluate(async () => {
        const terminale = window.tombola.terminale;
        const finita = () => {
            const b = terminale.buffer.active;
            for (let i = 0; i < b.length; ++i) if (b.getLine(i).translateToString(true).includes("Partita terminata!!")) return true;
            return false;
        };
        // The line the cursor is on, with those it wraps from (a site of 40 columns wraps it).
        const inAttesa = () => {
            const b = terminale.buffer.active;
            let y = b.baseY + b.cursorY;
            let riga = b.getLine(y).translateToString(true);
            while (y > 0 && b.getLine(y).isWrapped) riga = b.getLine(--y).translateToString() + riga;
            return riga.includes("[c] -> continua") || finita();
        };
        const misure = [];
        const scritture = window.scrittureNellaMemoria;
        const primaDelleScritture = { volte: scritture.volte, byte: scritture.byte };
        for (let estrazione = 0; estrazione < 95 && !finita(); ++estrazione) {
            // Keys at varied moments of the frame, as a person's come.
            await new Promise((risolvi) => setTimeout(risolvi, 40 + (estrazione % 7) * 3));
            const disegnata = new Promise((risolvi) => {
                const scritta = terminale.onWriteParsed(() => {
                    if (!inAttesa()) return;
                    scritta.dispose();
                    const resa = terminale.onRender(() => {
                        resa.dispose();
                        const canale = new MessageChannel();
                        canale.port1.onmessage = () => risolvi(performance.now());
                        canale.port2.postMessage(0);
                    });
                });
            });
            const prima = performance.now();
            terminale.input("c");
            misure.push((await disegnata) - prima);
        }
        return {
            misure,
            scritture: scritture.volte - primaDelleScritture.volte,
            byteScritti: scritture.byte - primaDelleScritture.byte,
        };
    });
}

async function unGiro(s, nomeDispositivo) {
    const contesto = await browser.newContext(tuttiIDispositivi[nomeDispositivo]);
    await contesto.addInitScript(contaScritture);
    const pagina = await contesto.newPage();
    const risultato = {};
    try {
        // Fresh profile: nothing cached, no worker.
        await pagina.goto(s.indirizzo, { waitUntil: "commit" });
        risultato.fresco = await attendiDisegnato(pagina, "scelta : ");
        await pagina.evaluate(async () => {
            if (!("serviceWorker" in navigator)) return;
            await navigator.serviceWorker.ready;
            while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 20));
        });
        // The same from the service worker.
        await pagina.goto(s.indirizzo, { waitUntil: "commit" });
        risultato.daWorker = await attendiDisegnato(pagina, "scelta : ");
        await attendiNelBuffer(pagina, "scelta : ");
        for (const tasto of ["1", "2", "\r", "A", "\r", "1", "\r", "B", "\r", "1", "\r", "3"]) await digita(pagina, tasto);
        await attendiNelBuffer(pagina, "[c] -> continua");
        await quieta(pagina);
        Object.assign(risultato, await misuraEstrazioni(pagina));
    } finally {
        await contesto.close();
    }
    return risultato;
}

const mediana = (valori) => {
    const ordinati = [...valori].sort((a, b) => a - b);
    const meta = Math.floor(ordinati.length / 2);
    return ordinati.length % 2 ? ordinati[meta] : (ordinati[meta - 1] + ordinati[meta]) / 2;
};
const percentile = (valori, p) => {
    const ordinati = [...valori].sort((a, b) => a - b);
    return ordinati[Math.min(ordinati.length - 1, Math.floor((p / 100) * ordinati.length))];
};

const raccolti = new Map(); // site -> device -> [results]
for (const s of siti) raccolti.set(s.nome, new Map(dispositivi.map((d) => [d, []])));
const carico = [os.loadavg()[0]];
for (let giro = 0; giro < volte; ++giro) {
    for (const nomeDispositivo of dispositivi) {
        // The two sites take turns, the first of each pair alternating.
        const ordine = giro % 2 === 0 ? siti : [...siti].reverse();
        for (const s of ordine) raccolti.get(s.nome).get(nomeDispositivo).push(await unGiro(s, nomeDispositivo));
    }
    carico.push(os.loadavg()[0]);
}

// A million cards, from the count's Enter to the menu again, in the page; and natively.
async function milione(s) {
    const contesto = await browser.newContext(tuttiIDispositivi.desktop);
    const pagina = await contesto.newPage();
    try {
        await pagina.goto(s.indirizzo);
        await attendiNelBuffer(pagina, "scelta : ");
        for (const tasti of ["1", "1", "\r", "Milione", "\r", "1000000"]) await digita(pagina, tasti);
        await quieta(pagina);
        await pagina.evaluate(() => window.tombola.terminale.clear());
        const prima = Date.now();
        await pagina.evaluate(() => window.tombola.terminale.input("\r"));
        await attendiNelBuffer(pagina, "scelta : ");
        return Date.now() - prima;
    } finally {
        await contesto.close();
    }
}
const milioni = new Map();
if (!opzioni["senza-milione"]) for (const s of siti) milioni.set(s.nome, await milione(s));
await browser.close();
for (const s of siti) s.server.close();

function file(cartella) {
    return fs.readdirSync(cartella, { withFileTypes: true }).flatMap((voce) => {
        const percorso = path.join(cartella, voce.name);
        return voce.isDirectory() ? file(percorso) : [percorso];
    });
}
const peso = (cartella) =>
    file(cartella).reduce((totale, f) => totale + zlib.gzipSync(fs.readFileSync(f), { level: 9 }).length, 0);

// The figures, each site's beside the other's and their ratio.
const colonne = siti.map((s) => s.nome);
const riga = (etichetta, valori, unita = "ms", decimali = 0) => {
    const testo = valori.map((v) => `${v.toFixed(decimali)} ${unita}`.padStart(12));
    const rapporto = valori.length === 2 && valori[1] > 0 ? `  ${(valori[0] / valori[1]).toFixed(2)}` : "";
    console.log(`${etichetta.padEnd(44)}${testo.join("")}${rapporto}`);
};
console.log(`${volte} run(s) per site and device; load average ${carico.map((c) => c.toFixed(1)).join(" -> ")}` +
    ` on ${os.cpus().length} cores`);
console.log(`${"".padEnd(44)}${colonne.map((c) => c.padStart(12)).join("")}${siti.length === 2 ? "  ratio" : ""}`);
for (const nomeDispositivo of dispositivi) {
    const di = (s) => raccolti.get(s.nome).get(nomeDispositivo);
    const { width, height } = tuttiIDispositivi[nomeDispositivo].viewport;
    console.log(`${nomeDispositivo} ${width}x${height}, medians of the runs:`);
    riga("  first menu, fresh profile", siti.map((s) => mediana(di(s).map((r) => r.fresco))));
    riga("  first menu, from the service worker", siti.map((s) => mediana(di(s).map((r) => r.daWorker))));
    riga("  a draw, p50", siti.map((s) => mediana(di(s).map((r) => percentile(r.misure, 50)))), "ms", 1);
    riga("  a draw, p90", siti.map((s) => mediana(di(s).map((r) => percentile(r.misure, 90)))), "ms", 1);
    riga("  a draw, slowest", siti.map((s) => mediana(di(s).map((r) => Math.max(...r.misure)))), "ms", 1);
    riga("  storage writes per draw", siti.map((s) =>
        mediana(di(s).map((r) => r.scritture / r.misure.length))), "", 2);
    riga("  bytes written to the storage per draw", siti.map((s) =>
        mediana(di(s).map((r) => r.byteScritti / r.misure.length))), "B", 0);
}
if (milioni.size > 0) {
    const primaNativo = Date.now();
    execFileSync(nativo, { input: "11\rMilione\n1000000\re" });
    const milioneNativo = Date.now() - primaNativo;
    riga("a million cards in the page (desktop)", siti.map((s) => milioni.get(s.nome)));
    console.log(`a million cards natively (whole run): ${milioneNativo} ms`);
}
riga("the site, each file gzipped at level 9", siti.map((s) => peso(s.cartella) / 1024), "KiB");
