// The room on everyone's phone, end to end: tombola-sala on loopback, the host's page in headless
// Chromium and three phones emulated upright. A roster of three players, one of them asking from
// a phone; a match to its Tombola, with a phone reloaded and the server killed and started again
// in the middle; every phone's marks are the draws on its own cards, as the host's screen showed
// them, and every prize reaches every phone.

import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { attendiQuiete, attendiTesto, attesaMs, avviaSala, eseguibileSala, avviaBrowser, dispositivi, menu, premi, raccogliErrori, righe,
    scrivi }
    from "./comune.mjs";

const radice = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const eseguibileChromium = process.env.TOMBOLA_CHROMIUM || "/usr/bin/chromium";

function ferma({ processo }) {
    return new Promise((risolvi) => {
        if (processo.exitCode !== null || processo.signalCode !== null) return risolvi();
        processo.on("exit", () => risolvi());
        processo.kill("SIGKILL");
    });
}

// This machine's IPv4 addresses on its networks, as the operating system lists them.
function indirizziDiRete() {
    return Object.values(os.networkInterfaces())
        .flat()
        .filter((voce) => voce.family === "IPv4" && !voce.internal)
        .map((voce) => voce.address);
}

function numeroSulloSchermo(schermo) {
    const riga = schermo.find((r) => r.includes("Numero estratto : "));
    return riga ? Number(riga.trim().replace("Numero estratto : ", "")) : null;
}

// The prizes a draw's screen announces: each with its winners, as the lines under "I giocatori :".
function premiSulloSchermo(schermo) {
    const premi = [];
    for (let i = 0; i < schermo.length; ++i) {
        if (schermo[i].trim() !== "I giocatori :") continue;
        const vincitori = [];
        let j = i + 1;
        for (; j < schermo.length && !schermo[j].includes("hanno effettuato"); ++j) vincitori.push(schermo[j].trim());
        if (j < schermo.length) premi.push({ premio: schermo[j].trim().split(/\s+/).pop(), vincitori });
    }
    return premi;
}

// A phone's view: each card's numbers, the marked ones, the count, the prizes and the cheer.
function vistaDelTelefono(pagina) {
    return pagina.evaluate(() => ({
        schede: [...document.querySelectorAll("#schede table")].map((tabella) => ({
            nome: tabella.caption.textContent,
            numeri: [...tabella.querySelectorAll("td")].map((cella) => Number(cella.textContent)),
            segnati: [...tabella.querySelectorAll("td.estratto")].map((cella) => Number(cella.textContent)),
            nomiAccessibili: [...tabella.querySelectorAll("td.estratto")].map((cella) => cella.getAttribute("aria-label")),
            righe: tabella.querySelectorAll("tr").length,
        })),
        quanti: document.getElementById("quanti").textContent,
        ultimo: document.getElementById("ultimo").textContent,
        premi: [...document.querySelectorAll("#premi li")].map((voce) => voce.textContent),
        festa: document.getElementById("festa").textContent,
        vibrazioni: window.vibrazioni || [],
    }));
}

// A phone that has all `quanti` draws on its view.
async function attendiEstratti(pagina, quanti) {
    await pagina.waitForFunction((n) => document.getElementById("quanti").textContent === `${n} di 90`, quanti, {
        timeout: attesaMs,
    });
}

function registraVibrazioni() {
    window.vibrazioni = [];
    navigator.vibrate = (durata) => {
        window.vibrazioni.push(durata);
        return true;
    };
}

const senzaServer = !fs.existsSync(eseguibileSala) && `${eseguibileSala} is not built (Debian package libboost-dev)`;

test("tre telefoni seguono la partita della sala fino alla Tombola", { timeout: 15 * 60 * 1000, skip: senzaServer }, async () => {
    let sala = await avviaSala();
    const ospite = await avviaBrowser();
    const browserTelefoni = await chromium.launch({ executablePath: eseguibileChromium, headless: true,
        args: ["--disable-gpu", "--no-first-run", "--disable-background-networking"] });
    try {
        const pagina = ospite.contesto.pages()[0] || (await ospite.contesto.newPage());
        const errori = raccogliErrori(pagina);
        await pagina.addInitScript(() => {
            window.print = () => {};
        });
        await pagina.goto(`http://127.0.0.1:${sala.porta}/`);
        await attendiTesto(pagina, menu);

        // The room's link at the main menu: this machine's address on its network, never a
        // loopback one, and its QR code says the same.
        await pagina.waitForSelector("#stanza:not([hidden])", { timeout: attesaMs });
        const link = await pagina.textContent("#link");
        const parti = link.match(/^http:\/\/(\d+\.\d+\.\d+\.\d+):(\d+)\/telefono\.html\?stanza=([a-z0-9]+)$/);
        assert.ok(parti, link);
        assert.ok(!parti[1].startsWith("127."), link);
        assert.ok(indirizziDiRete().includes(parti[1]), `${parti[1]} among ${indirizziDiRete()}`);
        assert.equal(Number(parti[2]), sala.porta);
        assert.ok(sala.avvio.includes(`I telefoni la trovano su http://${parti[1]}:${sala.porta}/`), sala.avvio);
        if (spawnSync("zbarimg", ["--version"]).status !== 0) {
            console.log("zbarimg is missing (Debian package zbar-tools): the QR code is not read back");
        } else {
            const immagine = path.join(os.tmpdir(), `tombola-qr-${process.pid}.png`);
            await pagina.locator("#qr svg").screenshot({ path: immagine });
            const letto = spawnSync("zbarimg", ["-q", "--raw", immagine], { encoding: "utf8" });
            fs.rmSync(immagine, { force: true });
            assert.equal(letto.stdout.trim(), link, letto.stderr);
        }
        // A phone in the test opens the same link with 127.0.0.1 in the place of the network's address.
        const linkLocale = link.replace(`//${parti[1]}:`, "//127.0.0.1:");

        await pagina.evaluate(() => window.tombola.terminale.paste("12\rAnna\n2\rBruno\n1\r"));
        await attendiQuiete(pagina);
        await attendiTesto(pagina, menu);

        const telefoni = [];
        for (let i = 0; i < 3; ++i) {
            const contesto = await browserTelefoni.newContext(dispositivi.telefono);
            const telefono = await contesto.newPage();
            const suoiErrori = raccogliErrori(telefono);
            await telefono.addInitScript(registraVibrazioni);
            await telefono.goto(linkLocale);
            telefoni.push({ telefono, suoiErrori });
        }
        const [anna, bruno, marco] = telefoni.map(({ telefono }) => telefono);
        for (const [telefono, nome] of [[anna, "Anna"], [bruno, "Bruno"]]) {
            await telefono.getByRole("button", { name: nome, exact: true }).tap({ timeout: attesaMs });
            await telefono.tap("#fatto");
            await telefono.getByRole("table", { name: `${nome}, scheda n. 1` }).waitFor({ timeout: attesaMs });
        }
        await pagina.waitForFunction(() => document.getElementById("telefoni").textContent === "3 telefoni collegati",
            null, { timeout: attesaMs });

        // Marco asks from his phone; the host accepts, and the page types him in at the menu.
        await marco.getByLabel("Nome").fill("Marco");
        await marco.getByLabel("Schede").fill("2");
        await marco.getByRole("button", { name: "Chiedi di giocare" }).tap();
        const richiesta = pagina.locator("#richieste li", { hasText: "Marco chiede di giocare (2 schede)" });
        await richiesta.waitFor({ timeout: attesaMs });
        await richiesta.getByRole("button", { name: "Accetta" }).click();
        await marco.getByRole("table", { name: "Marco, scheda n. 2" }).waitFor({ timeout: attesaMs });
        await attendiQuiete(pagina);
        await attendiTesto(pagina, menu);
        // The room's view shows the code too, a good part of the screen high, with the phones in.
        await pagina.click("#tabellone");
        const codiceInSala = await pagina.locator("#qrSala svg").boundingBox();
        assert.ok(codiceInSala && codiceInSala.height >= 0.3 * pagina.viewportSize().height, JSON.stringify(codiceInSala));
        assert.equal(await pagina.textContent("#telefoniSala"), "3 telefoni collegati");
        assert.equal(await pagina.isVisible("#stanza"), false);
        await pagina.click("#tabellone");
        assert.equal(await pagina.isVisible("#stanza"), true);
        // The roster on the host's cards for print, which the game's own notification gave.
        await pagina.click("#stampaSchede");
        await pagina.evaluate(() => window.tombola.terminale.focus());
        const schedeDellOspite = await pagina.evaluate(() =>
            [...document.querySelectorAll("#stampa .scheda")].map((scheda) => ({
                nome: scheda.querySelector("h2").textContent,
                numeri: [...scheda.querySelectorAll("td")].map((cella) => Number(cella.textContent)),
            })),
        );
        assert.equal(schedeDellOspite.length, 5);

        // The match, a draw at a time, the number and the prizes read from the host's screen.
        await premi(pagina, ["3"], "[c] -> continua");
        const estratti = [];
        const premiVisti = [];
        let schermo = await righe(pagina);
        let ritorno = null;
        let chiestoInPartita = false;
        for (let primo = true; !schermo.some((riga) => riga.includes("Partita terminata!!")); primo = false) {
            if (!primo) {
                await premi(pagina, ["c"]);
                schermo = await righe(pagina);
            }
            const numero = numeroSulloSchermo(schermo);
            if (numero !== null && numero !== estratti[estratti.length - 1]) {
                estratti.push(numero);
                premiVisti.push(...premiSulloSchermo(schermo));
            }
            if (estratti.length === 5 && !chiestoInPartita) {
                // A request accepted during a match waits for the main menu: the match goes on.
                chiestoInPartita = true;
                await marco.getByRole("button", { name: "Cambia giocatori" }).tap();
                await marco.getByLabel("Nome").fill("Nico");
                await marco.getByLabel("Schede").fill("1");
                await marco.getByRole("button", { name: "Chiedi di giocare" }).tap();
                await marco.getByText("Richiesta inviata: aspetta l'ospite.").waitFor({ timeout: attesaMs });
                await marco.getByRole("button", { name: "Fatto" }).tap();
                const nico = pagina.locator("#richieste li", { hasText: "Nico chiede di giocare (1 scheda)" });
                await nico.waitFor({ timeout: attesaMs });
                await nico.getByRole("button", { name: "Accetta" }).click();
                await pagina.evaluate(() => window.tombola.terminale.focus());
            }
            if (estratti.length === 30 && ritorno === "server") {
                // The host's page reloaded: its kept run replayed, it gives the room its state again.
                ritorno = "ospite";
                // Each phone has had every draw as it came, so each vibration is counted.
                await Promise.all(telefoni.map(({ telefono }) => attendiEstratti(telefono, 30)));
                await pagina.reload();
                await pagina.waitForFunction(() => window.tombola && !window.tombola.inRipresa() && window.tombola.inSala(),
                    null, { timeout: attesaMs });
                await attendiQuiete(pagina);
                await pagina.evaluate(() => window.tombola.terminale.focus());
                await Promise.all(telefoni.map(({ telefono }) => telefono.waitForFunction(() =>
                    document.getElementById("collegamento").textContent === "In sala." &&
                    document.getElementById("quanti").textContent === "30 di 90", null, { timeout: attesaMs })));
            }
            if (estratti.length === 10 && !ritorno) {
                // A phone reloaded mid-match comes back to its player and the room's state.
                ritorno = "telefono";
                await bruno.reload();
                await attendiEstratti(bruno, 10);
                await bruno.getByRole("table", { name: "Bruno, scheda n. 1" }).waitFor({ timeout: attesaMs });
            }
            if (estratti.length === 20 && ritorno === "telefono") {
                // The server killed and started again on its port: the host's page and the phones
                // find it again by themselves, and the room's state with them.
                ritorno = "server";
                // Each phone has had every draw as it came, so each vibration is counted.
                await Promise.all(telefoni.map(({ telefono }) => attendiEstratti(telefono, 20)));
                await ferma(sala);
                sala = await avviaSala({ porta: sala.porta });
                const dallAvvio = Date.now();
                await Promise.all(telefoni.map(({ telefono }) => telefono.waitForFunction(() =>
                    window.telefono.collegato() && document.getElementById("collegamento").textContent === "In sala." &&
                    document.getElementById("quanti").textContent === "20 di 90", null, { timeout: attesaMs })));
                console.log(`the phones had the room's state again ${Date.now() - dallAvvio} ms after the restart`);
                await pagina.waitForFunction(() => document.getElementById("telefoni").textContent === "3 telefoni collegati",
                    null, { timeout: attesaMs });
            }
        }
        assert.equal(ritorno, "ospite");
        assert.equal(premiVisti[premiVisti.length - 1].premio, "Tombola");

        const nomiDi = { Anna: anna, Bruno: bruno, Marco: marco };
        for (const [nome, telefono] of Object.entries(nomiDi)) {
            await attendiEstratti(telefono, estratti.length);
            await telefono.waitForFunction((n) => document.querySelectorAll("#premi li").length === n, premiVisti.length,
                { timeout: attesaMs });
            const vista = await vistaDelTelefono(telefono);
            // Its own cards, as the game told the host; 3 rows of 5; marked where drawn, and said so.
            const sue = schedeDellOspite.filter((scheda) => scheda.nome.startsWith(`${nome}, `));
            assert.deepEqual(vista.schede.map(({ nome: n, numeri }) => ({ nome: n, numeri })), sue, nome);
            for (const scheda of vista.schede) {
                assert.equal(scheda.righe, 3);
                assert.equal(scheda.numeri.length, 15);
                const attesi = scheda.numeri.filter((numero) => estratti.includes(numero));
                assert.deepEqual(scheda.segnati, attesi, scheda.nome);
                assert.deepEqual(scheda.nomiAccessibili, attesi.map((numero) => `${numero}, estratto`));
            }
            assert.equal(vista.ultimo, String(estratti[estratti.length - 1]));
            assert.deepEqual(vista.premi, premiVisti.map(({ premio, vincitori }) => `${premio}: ${vincitori.join(", ")}`));
            const mio = [...premiVisti].reverse().find(({ vincitori }) => vincitori.includes(nome));
            assert.equal(vista.festa, mio ? `Hai fatto ${mio.premio}!` : "", nome);
            if (nome === "Anna") {
                // Never reloaded: one short vibration for each draw on one of its cards.
                const suoi = new Set(vista.schede.flatMap((scheda) => scheda.numeri));
                assert.equal(vista.vibrazioni.length, estratti.filter((numero) => suoi.has(numero)).length);
            }
        }

        // Back at the menu, Nico, accepted during the match, is typed in and followed by Marco's
        // phone; Bruno removed, his phone says so and shows the names again.
        await premi(pagina, ["Enter"], menu);
        await marco.getByRole("table", { name: "Nico, scheda n. 1" }).waitFor({ timeout: attesaMs });
        await marco.getByRole("table", { name: "Marco, scheda n. 2" }).waitFor({ timeout: attesaMs });
        await attendiQuiete(pagina);
        await premi(pagina, ["2"], "da eliminare : ");
        await scrivi(pagina, "Bruno");
        await premi(pagina, ["Enter"], "Giocatore eliminato");
        await premi(pagina, ["Enter"], menu);
        await bruno.getByText("Bruno non è più tra i giocatori.").waitFor({ timeout: attesaMs });
        assert.equal(await bruno.isVisible("#scelta"), true);
        assert.deepEqual(await bruno.locator("#nomi button").allTextContents(), ["Anna", "Marco", "Nico"]);

        // The phone's view, upright and on its side, for a person to look at.
        await anna.screenshot({ path: path.join(radice, "build-web", "telefono-verticale.png") });
        await anna.setViewportSize({ width: 844, height: 390 });
        await anna.screenshot({ path: path.join(radice, "build-web", "telefono-orizzontale.png") });

        // A socket refused while the server was down is the only error a page may report.
        const senzaRiprova = (elenco) => elenco.filter((errore) => !/WebSocket connection to .* failed/.test(errore));
        assert.deepEqual(senzaRiprova(errori), []);
        for (const { suoiErrori } of telefoni) assert.deepEqual(senzaRiprova(suoiErrori), []);
    } finally {
        await browserTelefoni.close();
        await ospite.chiudi();
        await ferma(sala);
    }
});
