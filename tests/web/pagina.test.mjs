// The web page in headless Chromium, played as a person plays it: keys pressed on the page, the
// screen read from the terminal's rows. Needs the built site (build-web/sito, or TOMBOLA_SITO)
// and Chromium (/usr/bin/chromium, or TOMBOLA_CHROMIUM); run with `node --test tests/web/`.

import { test } from "node:test";
import assert from "node:assert/strict";
import { aggiungiGiocatori, attendiQuiete, attendiTesto, attesaMs, avviaBrowser, avviaServer, chiudi, menu, premi,
    raccogliErrori, righe, scrivi }
    from "./comune.mjs";


test("una sessione intera nella pagina, poi senza rete", { timeout: 600000 }, async () => {
    const server = await avviaServer();
    const porta = server.address().port;
    const browser = await avviaBrowser();
    let serverAperto = true;
    try {
        const pagina = browser.contesto.pages()[0] || (await browser.contesto.newPage());
        const errori = raccogliErrori(pagina);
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
        await aggiungiGiocatori(pagina, [
            { nome: "Nicolò", schede: 2 },
            { nome: "张伟", schede: 1 },
            { nome: "Anna", schede: 1 },
        ]);

        // The listing shows them as typed.
        await premi(pagina, ["v"], "Giocatore n.3 : Anna");
        const elenco = (await righe(pagina)).join("\n");
        assert.match(elenco, /Giocatore n\.1 : Nicolò/);
        assert.match(elenco, /Giocatore n\.2 : 张伟/);
        await premi(pagina, ["x"], menu);

        // A delete by the name, pasted with its Enter: a paste goes through the same rules as
        // typing.
        await premi(pagina, ["2"], "Inserisci il nome del giocatore da eliminare : ");
        await pagina.evaluate(() => window.tombola.terminale.paste("张伟\r"));
        await attendiTesto(pagina, "Giocatore eliminato");
        await premi(pagina, ["x"], menu);

        // A name typed across a resize of the window, which the font follows.
        await premi(pagina, ["1"], "quanti giocatori vuoi inserire ? : ");
        await premi(pagina, ["1", "Enter"], "Nome : ");
        await scrivi(pagina, "Giu");
        const primaCella = await pagina.evaluate(() => window.tombola.cella().larghezza);
        await pagina.setViewportSize({ width: 700, height: 700 });
        await pagina.waitForFunction((prima) => window.tombola.cella().larghezza < prima, primaCella, {
            timeout: attesaMs,
        });
        assert.ok(await pagina.evaluate(() => window.tombola.terminale.cols >= 80));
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
            await premi(pagina, ["c"]);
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
        await browser.chiudi();
        if (serverAperto) await chiudi(server);
    }
});

// A listing of 200 players, longer than the terminal's first thousand lines: its top is there to
// scroll back to, the first player's heading and cards above the last's.
test("l'elenco di 200 giocatori si scorre fino in cima", { timeout: 600000 }, async () => {
    const server = await avviaServer();
    const browser = await avviaBrowser();
    try {
        const pagina = browser.contesto.pages()[0] || (await browser.contesto.newPage());
        const errori = raccogliErrori(pagina);
        await pagina.goto(`http://127.0.0.1:${server.address().port}/`);
        await attendiTesto(pagina, menu);
        const giocatori = Array.from({ length: 200 }, (_, i) => `Giocatore${i + 1}\r1\r`).join("");
        await pagina.evaluate((testo) => window.tombola.terminale.paste(testo), `1200\r${giocatori}`);
        await attendiQuiete(pagina);
        await attendiTesto(pagina, menu);
        await premi(pagina, ["v"], "Giocatore n.200 : Giocatore200");
        const testo = (await righe(pagina)).filter((riga) => riga.includes("Giocatore n."));
        assert.equal(testo.length, 200);
        assert.equal(testo[0].trim(), "Giocatore n.1 : Giocatore1");
        await premi(pagina, ["x"], menu);
        await pagina.evaluate(() => localStorage.clear());
        assert.deepEqual(errori, []);
    } finally {
        await browser.chiudi();
        await chiudi(server);
    }
});
