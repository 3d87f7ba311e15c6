// The cards on paper, in headless Chromium: at the main menu the page prints every player's
// cards as the game's listing shows them, six to an A4 sheet, and nothing of the terminal.

import { test } from "node:test";
import assert from "node:assert/strict";
import { aggiungiGiocatori, attendiQuiete, attendiTesto, conLaPagina, menu, premi, righe }
    from "./comune.mjs";

// The cards of a listing on the terminal's rows: for each player its name and its cards, each
// card three rows of numbers.
function schedeDellElenco(testo) {
    const giocatori = [];
    let scheda = null;
    for (const riga of testo) {
        const giocatore = riga.match(/^ +Giocatore n\.\d+ : (.*)$/);
        if (giocatore) {
            giocatori.push({ nome: giocatore[1], schede: [] });
            scheda = null;
        } else if (/^ +scheda n\. \d+$/.test(riga)) {
            scheda = [];
            giocatori[giocatori.length - 1].schede.push(scheda);
        } else if (scheda && scheda.length < 3 && /^[\d ]+$/.test(riga) && riga.trim() !== "") {
            scheda.push(riga.trim().split(/ +/).map(Number));
        }
    }
    return giocatori;
}

// What the print holds: each card's heading and rows, in order.
function schedeStampate(pagina) {
    return pagina.$$eval("#stampa .scheda", (schede) =>
        schede.map((scheda) => ({
            titolo: scheda.querySelector("h2").textContent,
            righe: [...scheda.querySelectorAll("tr")].map((riga) =>
                [...riga.querySelectorAll("td")].map((cella) => Number(cella.textContent)),
            ),
        })),
    );
}

function pagineDelPdf(pdf) {
    return (pdf.toString("latin1").match(/\/Type\s*\/Page[^s]/g) || []).length;
}

async function stampa(pagina) {
    await pagina.evaluate(() => {
        window.stampe = 0;
        window.print = () => ++window.stampe;
    });
    await pagina.click("#stampaSchede");
    assert.equal(await pagina.evaluate(() => window.stampe), 1);
}

test("le schede si stampano come l'elenco, sei per foglio A4", { timeout: 600000 }, () =>
    conLaPagina({}, async ({ pagina, errori, indirizzo }) => {
        await pagina.goto(indirizzo);
        await attendiTesto(pagina, menu);
        // No players: nothing to print.
        assert.equal(await pagina.isVisible("#stampaSchede"), false);

        await aggiungiGiocatori(pagina, [
            { nome: "Nicolò", schede: 3 },
            { nome: "张伟", schede: 2 },
            { nome: "Anna", schede: 2 },
        ]);
        await pagina.waitForSelector("#stampaSchede", { state: "visible" });

        // Away from the main menu the control is gone, and it comes back with the menu.
        await premi(pagina, ["2"], "Inserisci il nome del giocatore da eliminare : ");
        assert.equal(await pagina.isVisible("#stampaSchede"), false);
        await pagina.keyboard.type("Zeno");
        await premi(pagina, ["Enter"], "Il giocatore Zeno non e' nell'elenco!!");
        assert.equal(await pagina.isVisible("#stampaSchede"), false);
        await premi(pagina, ["x"], menu);
        await pagina.waitForSelector("#stampaSchede", { state: "visible" });

        await premi(pagina, ["v"], "Giocatore n.3 : Anna");
        const elenco = schedeDellElenco(await righe(pagina));
        await premi(pagina, ["x"], menu);
        assert.deepEqual(elenco.map((g) => [g.nome, g.schede.length]), [["Nicolò", 3], ["张伟", 2], ["Anna", 2]]);

        await stampa(pagina);
        const attese = elenco.flatMap((g) => g.schede.map((righe, i) => ({ titolo: `${g.nome}, scheda n. ${i + 1}`, righe })));
        assert.deepEqual(await schedeStampate(pagina), attese);

        // On paper: the cards, not the terminal nor the controls; seven cards on two sheets.
        await pagina.emulateMedia({ media: "print" });
        assert.equal(await pagina.isVisible("#stampa .scheda"), true);
        assert.equal(await pagina.isVisible("#terminale"), false);
        assert.equal(await pagina.isVisible("header"), false);
        const testo = await pagina.innerText("#stampa");
        for (const scheda of attese) {
            assert.ok(testo.includes(scheda.titolo), scheda.titolo);
        }
        const pdf = await pagina.pdf({ format: "A4", preferCSSPageSize: true });
        assert.equal(pagineDelPdf(pdf), 2);
        await pagina.emulateMedia({ media: "screen" });
        assert.equal(await pagina.isVisible("#stampa"), false);
        // The emulated print hid the terminal, and with it the keys' focus: a click gives it back.
        await pagina.click("#terminale");

        // After a player is removed, the print follows the roster.
        await premi(pagina, ["2"], "Inserisci il nome del giocatore da eliminare : ");
        await pagina.keyboard.type("Nicolò");
        await premi(pagina, ["Enter"], "Giocatore eliminato");
        await premi(pagina, ["x"], menu);
        await stampa(pagina);
        assert.deepEqual(await schedeStampate(pagina), attese.slice(3));
        assert.deepEqual(errori, []);
    }));

test("un elenco troppo grande per la carta lo dice e stampa le prime schede", { timeout: 600000 }, () =>
    conLaPagina({}, async ({ pagina, errori, indirizzo }) => {
        await pagina.goto(indirizzo);
        await attendiTesto(pagina, menu);
        await aggiungiGiocatori(pagina, [
            { nome: "Anna", schede: 599 },
            { nome: "Bruno", schede: 3 },
        ]);
        await pagina.waitForSelector("#stampaSchede", { state: "visible" });
        await stampa(pagina);
        const stampate = await schedeStampate(pagina);
        assert.equal(stampate.length, 600);
        assert.equal(stampate[599].titolo, "Bruno, scheda n. 1");
        const avviso = "Troppe schede per stamparle tutte: si stampano le prime 600 di 602.";
        assert.equal(await pagina.textContent("#statoStampa"), avviso);
        assert.equal(await pagina.textContent("#stampa .avvisoStampa"), avviso);
        assert.equal(await pagina.$$eval("#stampa .foglio", (fogli) => fogli.length), 100);
        assert.deepEqual(errori, []);
    }));

// Long names on paper: each title two lines at most, the card's number after it, the numbers in
// their card, six cards to every sheet; a name the game cut for the page ends with "…".
test("nomi lunghi sulla carta: due righe al più, i numeri nella scheda, sei per foglio", { timeout: 600000 }, () =>
    conLaPagina({}, async ({ pagina, errori, indirizzo }) => {
        await pagina.goto(indirizzo);
        await attendiTesto(pagina, menu);
        const nomi = [
            "MariaAntonietta-".repeat(13).slice(0, 200),
            "W".repeat(200),
            "Giuseppe".repeat(40),
            "Anna",
            "Bartolomeo_".repeat(19).slice(0, 200),
            "张伟".repeat(60),
            "Z".repeat(200),
        ];
        const righeDelRoster = nomi.map((nome) => `${nome}\r1\r`).join("");
        await pagina.evaluate((testo) => window.tombola.terminale.paste(testo), `1${nomi.length}\r${righeDelRoster}`);
        await attendiQuiete(pagina);
        await pagina.waitForSelector("#stampaSchede", { state: "visible" });
        await stampa(pagina);
        const titoli = (await schedeStampate(pagina)).map((scheda) => scheda.titolo);
        assert.equal(titoli[3], "Anna, scheda n. 1");
        assert.equal(titoli[0], `${nomi[0]}, scheda n. 1`);
        // 320 bytes: cut by the game, and said to be.
        assert.ok(titoli[2].endsWith("…, scheda n. 1"), titoli[2]);
        assert.ok(titoli[5].endsWith("…, scheda n. 1"), titoli[5]);

        await pagina.emulateMedia({ media: "print" });
        const misure = await pagina.$$eval("#stampa .scheda", (schede) => schede.map((scheda) => {
            const riquadro = scheda.getBoundingClientRect();
            const nome = scheda.querySelector(".nomeStampato");
            const numero = scheda.querySelector(".numeroStampato").getBoundingClientRect();
            const tabella = scheda.querySelector("table").getBoundingClientRect();
            const riga = Number.parseFloat(getComputedStyle(nome).lineHeight);
            return {
                righeDelNome: Math.round(nome.getBoundingClientRect().height / riga),
                numeroDentro: numero.right <= riquadro.right + 0.5 && numero.bottom <= tabella.top,
                tabellaDentro: tabella.bottom <= riquadro.bottom + 0.5 && tabella.right <= riquadro.right + 0.5,
            };
        }));
        for (const [indice, misura] of misure.entries()) {
            assert.ok(misura.righeDelNome <= 2, `card ${indice + 1}: ${JSON.stringify(misura)}`);
            assert.ok(misura.numeroDentro && misura.tabellaDentro, `card ${indice + 1}: ${JSON.stringify(misura)}`);
        }
        await pagina.screenshot({ path: `${process.env.TMPDIR || "/tmp"}/tombola-stampa-nomi-lunghi.png`, fullPage: true });
        const pdf = await pagina.pdf({ format: "A4", preferCSSPageSize: true });
        assert.equal(pagineDelPdf(pdf), 2);
        await pagina.emulateMedia({ media: "screen" });
        assert.deepEqual(errori, []);
    }));
