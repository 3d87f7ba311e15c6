// A kept run's replay and a live paste in headless Chromium, each at two lengths, to show that
// their cost follows their length: a kept name of 256 KiB and of 1 MiB, from the reload to the
// replayed game's waiting for a key (and a reload with nothing to replay, for the page's own
// load); a name of 100,000 and 200,000 characters pasted live, from the paste to the game's
// having taken it, with the characters the page wrote to its storage meanwhile. Run after building
// the site: `node bench/web_ripresa.mjs [build-web/sito]`.

import { chromium } from "playwright-core";
import path from "node:path";
import { serviSito } from "./sito.mjs";

const sito = path.resolve(process.argv[2] || "build-web/sito");
const server = await serviSito(sito);
const browser = await chromium.launch({ executablePath: process.env.TOMBOLA_CHROMIUM || "/usr/bin/chromium",
    args: ["--disable-gpu", "--disable-background-networking", "--disable-component-update"] });
const pagina = await browser.newPage({ viewport: { width: 1100, height: 900 } });
const quieta = () => pagina.waitForFunction(() => window.tombola && window.tombola.quieto(), null, { timeout: 600000 });
await pagina.goto(`http://127.0.0.1:${server.address().port}/`);
await quieta();

// From a reload to the game's waiting, with this kept (by the page's own keeper, in its own form).
async function ripresa(byte) {
    await pagina.evaluate((tenuti) => {
        const byte = Uint8Array.from(tenuti, (carattere) => carattere.charCodeAt(0));
        creaCustode(localStorage, self.versioneDelGioco).inizia(Date.now(), byte);
    }, byte);
    const prima = Date.now();
    await pagina.reload();
    await quieta();
    return Date.now() - prima;
}

// From a paste at a name to the game's having taken it; and the characters written to the storage.
async function incolla(quanti) {
    await ripresa("11\r");
    const prima = Date.now();
    await pagina.evaluate((n) => {
        window.scritti = 0;
        const scrivi = Storage.prototype.setItem;
        Storage.prototype.setItem = function (chiave, valore) {
            window.scritti += String(valore).length;
            return scrivi.call(this, chiave, valore);
        };
        window.tombola.terminale.input("b".repeat(n));
    }, quanti);
    await quieta();
    return [Date.now() - prima, await pagina.evaluate(() => window.scritti)];
}

const vuota = await ripresa("");
const riprese = [];
for (const quanti of [1 << 18, 1 << 20]) riprese.push([quanti, await ripresa(`11\r${"a".repeat(quanti)}\r1\r`)]);
const incollati = [];
for (const quanti of [100000, 200000]) incollati.push([quanti, ...(await incolla(quanti))]);
await browser.close();
server.close();

console.log(`a reload with nothing to replay: ${vuota} ms`);
for (const [quanti, ms] of riprese) console.log(`a kept name of ${quanti} bytes, reload to replayed: ${ms} ms`);
for (const [quanti, ms, scritti] of incollati) {
    console.log(`a name of ${quanti} characters pasted live: ${ms} ms, ${scritti} characters written to the storage`);
}
