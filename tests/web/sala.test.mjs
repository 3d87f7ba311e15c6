// The caller for a room, in headless Chromium with the speech synthesis and the wake lock replaced
// by recorders: the number across the room at a TV's size, the smorfia said and shown, draws that
// come by themselves and stop, every draw for a screen reader, the screen kept awake during a
// match, and a voice that fails leaving the draws going.

import { test } from "node:test";
import assert from "node:assert/strict";
import { attendiQuiete, attendiTesto, attesaMs, conLaPagina, dispositivi, menu, premi, righe }
    from "./comune.mjs";

// The page's speech synthesis and wake lock, recorded; `guasta` makes the voice throw.
function registratori(guasta) {
    window.detto = [];
    window.svegli = [];
    window.SpeechSynthesisUtterance = class {
        constructor(testo) {
            this.text = testo;
        }
    };
    const voci = [{ name: "Prova", lang: "it-IT", voiceURI: "prova", default: true, localService: true }];
    Object.defineProperty(window, "speechSynthesis", {
        configurable: true,
        value: {
            getVoices: () => voci,
            speaking: false,
            speak(frase) {
                if (guasta && frase.text !== "") throw new Error("la sintesi si è rotta");
                window.detto.push(frase.text);
            },
            cancel() {},
            addEventListener() {},
        },
    });
    Object.defineProperty(navigator, "wakeLock", {
        configurable: true,
        value: {
            request: async (tipo) => {
                const blocco = {
                    tipo,
                    rilasciato: false,
                    ascolta: [],
                    addEventListener(_, funzione) {
                        this.ascolta.push(funzione);
                    },
                    async release() {
                        this.rilasciato = true;
                        window.svegli.push("rilasciato");
                        this.ascolta.forEach((funzione) => funzione());
                    },
                };
                window.svegli.push("preso");
                return blocco;
            },
        },
    });
}

// The page on the device, with the recorders in place, two players added and back at the menu:
// `corpo` gets { pagina, errori }.
function conDueGiocatori(dispositivo, corpo, guasta = false) {
    return conLaPagina({ dispositivo }, async ({ pagina, errori, indirizzo }) => {
        await pagina.addInitScript(registratori, guasta);
        await pagina.goto(indirizzo);
        await attendiTesto(pagina, menu);
        await pagina.evaluate(() => window.tombola.terminale.paste("12\rAnna\n3\rBruno\n3\r"));
        await attendiQuiete(pagina);
        await attendiTesto(pagina, menu);
        return corpo({ pagina, errori });
    });
}

// What a screen reader is told of the draw on the terminal: its number, and who holds it on which
// card, as the hit lines say.
function lettoDellEstrazione(testo) {
    const chi = testo
        .map((riga) => riga.match(/^\s+(.+) ha il numero \d+ nella scheda n\. (\d+)$/))
        .filter(Boolean)
        .map(([, nome, scheda]) => ` ${nome}: scheda ${scheda}.`)
        .join("");
    return `Estratto il ${numeroSulTerminale(testo)}.${chi}`;
}

function numeroSulTerminale(testo) {
    const riga = testo.find((r) => r.includes("Numero estratto : "));
    return riga ? Number(riga.trim().replace("Numero estratto : ", "")) : null;
}

test("il tabellone della sala: il numero grande, la smorfia, i precedenti, i 90 numeri", { timeout: 600000 }, () =>
    conDueGiocatori(
        dispositivi.tv,
        async ({ pagina, errori }) => {
            await pagina.click("#voce");
            await pagina.click("#smorfiaAccesa");
            // Over the terminal, which keeps the keys.
            await pagina.click("#tabellone");
            assert.equal(await pagina.isVisible("#sala"), true);
            await premi(pagina, ["3"], "[t] -> termina");
            const numeri = [numeroSulTerminale(await righe(pagina))];
            for (let estrazione = 2; estrazione <= 7; ++estrazione) {
                await premi(pagina, ["c"]);
                numeri.push(numeroSulTerminale(await righe(pagina)));
            }
            const ultimo = numeri[numeri.length - 1];
            assert.equal(await pagina.textContent("#grande"), String(ultimo));
            const riquadro = await pagina.locator("#grande").boundingBox();
            assert.ok(riquadro.height >= 1080 / 5, `the number stands ${riquadro.height} px high`);
            // In view, over the terminal.
            const inCima = await pagina.evaluate(
                ([x, y]) => document.elementFromPoint(x, y).id,
                [riquadro.x + riquadro.width / 2, riquadro.y + riquadro.height / 2],
            );
            assert.equal(inCima, "grande");
            const [italiano, napoletano] = await pagina.evaluate((n) => self.smorfia[n], ultimo);
            assert.equal(await pagina.textContent("#significato"), `${italiano} (${napoletano})`);
            assert.equal(await pagina.textContent("#precedenti"), numeri.slice(-6, -1).reverse().join("  "));
            assert.equal(await pagina.textContent("#conteggio"), "7 di 90");
            const accesi = await pagina.$$eval("#griglia span.estratto", (celle) => celle.map((c) => Number(c.textContent)));
            assert.deepEqual(accesi, [...numeri].sort((a, b) => a - b));
            // The voice says each number with its meaning.
            const detto = await pagina.evaluate(() => window.detto);
            for (const numero of numeri) {
                const significato = await pagina.evaluate((n) => self.smorfia[n][0], numero);
                assert.ok(detto.includes(`${numero}, ${significato}`), `${numero} in ${detto}`);
            }
            // The screen stays awake for the match, and sleeps again at its end.
            assert.deepEqual(await pagina.evaluate(() => window.svegli), ["preso"]);
            await premi(pagina, ["t"], "Partita terminata!!");
            await pagina.waitForFunction(() => window.svegli.includes("rilasciato"), null, { timeout: attesaMs });
            await pagina.screenshot({ path: `${process.env.TMPDIR || "/tmp"}/tombola-sala-tv.png` });
            assert.deepEqual(errori, []);
        },
    ));

test("le estrazioni automatiche arrivano, e smettono quando si spengono", { timeout: 600000 }, () =>
    conDueGiocatori(
        dispositivi.desktop,
        async ({ pagina, errori }) => {
            await pagina.fill("#pausa", "3");
            await pagina.click("#terminale");
            await premi(pagina, ["3"], "[t] -> termina");
            await pagina.click("#automatico");
            const letti = [];
            // Every draw, the one the players asked for and those that come by themselves, is told to
            // a screen reader.
            for (let attese = 0; attese < 3; ++attese) {
                await pagina.waitForFunction((prima) => {
                    const testo = document.getElementById("annunci").textContent;
                    return /^Estratto il \d+\./.test(testo) && testo !== prima;
                }, letti[letti.length - 1] || "", { timeout: attesaMs });
                letti.push(await pagina.textContent("#annunci"));
                assert.equal(letti[letti.length - 1], lettoDellEstrazione(await righe(pagina)));
            }
            await pagina.click("#automatico");
            assert.equal(await pagina.getAttribute("#automatico", "aria-pressed"), "false");
            await attendiQuiete(pagina);
            const fermo = numeroSulTerminale(await righe(pagina));
            await pagina.waitForTimeout(5000); // longer than the pause: no draw may come
            assert.equal(numeroSulTerminale(await righe(pagina)), fermo);
            // v turns them off too.
            await pagina.click("#automatico");
            await pagina.click("#terminale");
            await premi(pagina, ["v"], "Giocatore n.2 : Bruno");
            assert.equal(await pagina.getAttribute("#automatico", "aria-pressed"), "false");
            assert.deepEqual(errori.filter((e) => !e.includes("la voce non parla")), []);
        },
    ));

test("un lettore di schermo sente ogni schermo, e una voce che si rompe non ferma il gioco", { timeout: 600000 }, () =>
    conDueGiocatori(
        dispositivi.desktop,
        async ({ pagina }) => {
            assert.equal(await pagina.textContent("#annunci"), "Menu principale: 1 aggiungi, 2 elimina, 3 partita, v elenco, e esci");
            assert.equal(await pagina.getAttribute(".xterm-helper-textarea", "aria-label"), "Tasti per il gioco");
            const albero = await pagina.locator("body").ariaSnapshot();
            for (const nome of ["Voce", "Smorfia", "Tabellone", "Schermo intero", "Automatico", "Tasti"]) {
                assert.ok(albero.includes(`button "${nome}"`), `${nome} in ${albero}`);
            }
            await pagina.click("#voce");
            await pagina.click("#terminale");
            await premi(pagina, ["3"], "[t] -> termina");
            // The voice threw at the first draw: the control says so, and the draws go on.
            assert.equal(await pagina.textContent("#statoVoce"), "non disponibile: la voce non funziona");
            for (let estrazione = 0; estrazione < 3; ++estrazione) {
                await premi(pagina, ["c"]);
                assert.equal(await pagina.textContent("#annunci"), lettoDellEstrazione(await righe(pagina)));
            }
            await premi(pagina, ["v"], "Giocatore n.2 : Bruno");
            assert.equal(await pagina.textContent("#annunci"), "Premi un tasto per continuare");
            await premi(pagina, ["x", "t"], "Partita terminata!!");
            assert.equal(await pagina.evaluate(() => window.tombola.finita()), false);
        },
        true,
    ));

// A click on the room's view leaves the keys with the game; each prize shows on the view with its
// winners, as the terminal says it, until the next draw.
test("un clic sul tabellone lascia i tasti al gioco, che vi mostra i premi e i vincitori", { timeout: 600000 }, () =>
    conDueGiocatori(dispositivi.desktop, async ({ pagina, errori }) => {
        await premi(pagina, ["3"], "[t] -> termina");
        await pagina.click("#tabellone");
        await pagina.click("#sala", { position: { x: 200, y: 300 } });
        let conPremio = false;
        for (let estrazione = 2; estrazione <= 60; ++estrazione) {
            await premi(pagina, ["c"]);
            await pagina.waitForFunction((n) => document.getElementById("conteggio").textContent === `${n} di 90`,
                estrazione, { timeout: attesaMs });
            // Every prize of the draw on the terminal: its winners under "I giocatori :".
            const testo = await righe(pagina);
            const premiDetti = [];
            let inizio = -1;
            testo.forEach((riga, dove) => {
                if (riga.includes("I giocatori :")) inizio = dove;
                if (!riga.includes("hanno effettuato")) return;
                const vincitori = testo.slice(inizio + 1, dove).map((nome) => nome.trim()).join(", ");
                premiDetti.push(`${riga.trim().replace(/^hanno effettuato +/, "")}: ${vincitori}`);
            });
            const vincite = await pagina.$$eval("#vincite div", (righe) => righe.map((riga) => riga.textContent));
            assert.deepEqual(vincite, premiDetti, `draw ${estrazione}`);
            if (premiDetti.length === 0) {
                if (conPremio) break;
                continue;
            }
            const alto = await pagina.locator("#vincite div").first().boundingBox();
            assert.ok(alto.height >= 800 / 20, `the prize stands ${alto.height} px high`);
            conPremio = true;
        }
        assert.ok(conPremio);
        assert.deepEqual(errori, []);
    }));
