// The room over HTTPS and WSS, with a certificate made here by the openssl command: the host's
// page and a phone in headless Chromium, the phone at a name of its own (tombola.test, mapped to
// 127.0.0.1), so that its page is a secure context by TLS alone. Its screen is kept awake during
// a match and let go at its end (or, where the browser refuses, nothing breaks); once loaded it
// opens again without a network, with the room as it last heard it.

import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";
import { attendiQuiete, attendiTesto, attesaMs, avviaSala, eseguibileSala, dispositivi, menu, premi, raccogliErrori } from "./comune.mjs";

const eseguibileChromium = process.env.TOMBOLA_CHROMIUM || "/usr/bin/chromium";

function certificato(cartella) {
    const fatto = spawnSync("openssl", ["req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
        "-days", "2", "-subj", "/CN=tombola.test", "-addext", "subjectAltName=DNS:tombola.test,IP:127.0.0.1",
        "-keyout", path.join(cartella, "sala.key"), "-out", path.join(cartella, "sala.crt")], { encoding: "utf8" });
    assert.equal(fatto.status, 0, fatto.stderr);
    return { certificato: path.join(cartella, "sala.crt"), chiave: path.join(cartella, "sala.key") };
}

// The page's wake lock, watched: each request and whether its sentinel was let go. `rifiuta`: the
// browser says no, as one that does not allow it would.
function osservaIlRisveglio(rifiuta) {
    window.risvegli = { disponibile: Boolean(navigator.wakeLock), richieste: [] };
    if (!navigator.wakeLock) return;
    navigator.wakeLock.request = async (tipo) => {
        const richiesta = { tipo, lasciata: false };
        window.risvegli.richieste.push(richiesta);
        if (rifiuta) throw new DOMException("not allowed", "NotAllowedError");
        const sentinella = new EventTarget();
        sentinella.release = async () => {
            richiesta.lasciata = true;
            sentinella.dispatchEvent(new Event("release"));
        };
        return sentinella;
    };
}

const senzaServer = !fs.existsSync(eseguibileSala) && `${eseguibileSala} is not built (Debian packages libboost-dev, libssl-dev)`;
const senzaOpenssl = spawnSync("openssl", ["version"]).status !== 0 && "the openssl command is missing (Debian package openssl)";

test("un telefono in HTTPS resta sveglio in partita e si riapre senza rete", { timeout: 5 * 60 * 1000, skip: senzaServer || senzaOpenssl },
    async () => {
        const cartella = fs.mkdtempSync(path.join(os.tmpdir(), "tombola-tls-"));
        const tls = certificato(cartella);
        const sala = await avviaSala({ altre: ["--certificato", tls.certificato, "--chiave", tls.chiave], schema: "https" });
        const browser = await chromium.launch({ executablePath: eseguibileChromium, headless: true,
            args: ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--ignore-certificate-errors",
                "--host-resolver-rules=MAP tombola.test 127.0.0.1"] });
        try {
            const ospite = await browser.newContext({ ignoreHTTPSErrors: true, viewport: { width: 1100, height: 800 } });
            const pagina = await ospite.newPage();
            const errori = raccogliErrori(pagina);
            await pagina.goto(`https://127.0.0.1:${sala.porta}/`);
            await attendiTesto(pagina, menu);
            await pagina.waitForSelector("#stanza:not([hidden])", { timeout: attesaMs });
            const link = await pagina.textContent("#link");
            const parti = link.match(/^https:\/\/([^/]+):(\d+)\/telefono\.html\?stanza=([0-9a-f]{32})$/);
            assert.ok(parti, link);
            assert.ok(!parti[1].startsWith("127."), link);
            await pagina.evaluate(() => window.tombola.terminale.paste("12\rAnna\n1\rBruno\n1\r"));
            await attendiQuiete(pagina);
            await attendiTesto(pagina, menu);

            // The same link at a name of this test's own, which leads to loopback.
            const linkDelTelefono = link.replace(`//${parti[1]}:`, "//tombola.test:");
            const telefoni = [];
            for (const rifiuta of [false, true]) {
                const contesto = await browser.newContext({ ...dispositivi.telefono, ignoreHTTPSErrors: true });
                const telefono = await contesto.newPage();
                const suoiErrori = raccogliErrori(telefono);
                await telefono.addInitScript(osservaIlRisveglio, rifiuta);
                await telefono.goto(linkDelTelefono);
                assert.equal(await telefono.evaluate(() => window.isSecureContext), true);
                await telefono.getByRole("button", { name: "Anna", exact: true }).tap({ timeout: attesaMs });
                await telefono.tap("#fatto");
                await telefono.getByRole("table", { name: "Anna, scheda n. 1" }).waitFor({ timeout: attesaMs });
                telefoni.push({ contesto, telefono, suoiErrori });
            }
            const [sveglio, rifiutato] = telefoni.map(({ telefono }) => telefono);
            assert.equal(await sveglio.evaluate(() => window.risvegli.disponibile), true, "a secure context has a wake lock");
            assert.deepEqual(await sveglio.evaluate(() => window.risvegli.richieste), [], "none before a match");

            // A match: the screen kept awake once it starts; a few draws reach both phones.
            await premi(pagina, ["3"], "[c] -> continua");
            await premi(pagina, ["c"]);
            await premi(pagina, ["c"]);
            for (const telefono of [sveglio, rifiutato]) {
                await telefono.waitForFunction(() => document.getElementById("quanti").textContent === "3 di 90", null,
                    { timeout: attesaMs });
            }
            assert.deepEqual(await sveglio.evaluate(() => window.risvegli.richieste), [{ tipo: "screen", lasciata: false }]);
            assert.equal(await rifiutato.evaluate(() => window.risvegli.richieste.length), 1, "refused, not asked again");
            // The match ended: let go.
            await premi(pagina, ["t"]);
            await sveglio.waitForFunction(() => window.risvegli.richieste.every((richiesta) => richiesta.lasciata), null,
                { timeout: attesaMs });
            assert.equal(await sveglio.evaluate(() => window.risvegli.richieste.length), 1);

            // Once the service worker holds the site, the phone's view opens again offline, with
            // the room as it last heard it, and comes back to the room with the network.
            const { contesto, telefono } = telefoni[0];
            await telefono.evaluate(() => navigator.serviceWorker.ready.then(() => undefined));
            await telefono.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: attesaMs });
            await contesto.setOffline(true);
            await telefono.reload();
            await telefono.getByRole("table", { name: "Anna, scheda n. 1" }).waitFor({ timeout: attesaMs });
            assert.equal(await telefono.textContent("#quanti"), "3 di 90");
            await contesto.setOffline(false);
            await telefono.waitForFunction(() => document.getElementById("collegamento").textContent === "In sala.", null,
                { timeout: attesaMs });

            // A socket refused while offline is the only error a page may report.
            const senzaRete = (elenco) => elenco.filter((errore) => !/WebSocket connection to .* failed|ERR_INTERNET_DISCONNECTED/.test(errore));
            assert.deepEqual(senzaRete(errori), []);
            for (const { suoiErrori } of telefoni) assert.deepEqual(senzaRete(suoiErrori), []);
        } finally {
            await browser.close();
            sala.processo.kill("SIGKILL");
            fs.rmSync(cartella, { recursive: true, force: true });
        }
    });
