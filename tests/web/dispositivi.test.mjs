// The page on the devices families gather around, in headless Chromium with each device
// emulated: every screen fits whole at 80 columns, an evening plays by touch alone on a phone and
// a tablet and by a remote's keys on a TV, the terminal measures characters as the game does,
// and long work shows its progress line.

import { test } from "node:test";
import assert from "node:assert/strict";
import { attendiQuiete, attendiTesto, attesaMs, conLaPagina, dispositivi, inserisci, menu, premi, righe, scrivi,
    tocca }
    from "./comune.mjs";

const comandiDellaPartita = "[t] -> termina";

// The roster's four players, pasted as a keyboard would type them; then the listing shows them.
async function quattroGiocatori(pagina) {
    await pagina.evaluate(() =>
        window.tombola.terminale.paste("14\rAnna\n6\rBruno\n6\rCarla\n6\rDario\n6\r"),
    );
    await attendiQuiete(pagina);
    await pagina.evaluate(() => window.tombola.terminale.paste("v"));
    await attendiTesto(pagina, "Giocatore n.4 : Dario");
    await pagina.evaluate(() => window.tombola.terminale.paste("x"));
    await attendiQuiete(pagina);
    await attendiTesto(pagina, menu);
}

// What the terminal shows of a draw: no row wrapped onto the next, and the whole screen, from the
// board's title to the commands, in view.
function schermoIntero() {
    const terminale = window.tombola.terminale;
    const buffer = terminale.buffer.active;
    let titolo = -1;
    let comandi = -1;
    let spezzate = 0;
    for (let i = 0; i < buffer.length; ++i) {
        const riga = buffer.getLine(i);
        if (riga.isWrapped) ++spezzate;
        const testo = riga.translateToString(true);
        if (testo.includes("Tabellone da 90 numeri")) titolo = i;
        if (testo.includes("[t] -> termina")) comandi = i;
    }
    const inizio = buffer.viewportY;
    const fine = inizio + terminale.rows - 1;
    return { spezzate, titolo, comandi, inVista: titolo >= inizio && comandi <= fine && titolo < comandi };
}

const larghezzeMinime = { telefono: 0, telefonoOrizzontale: 7, tablet: 9, desktop: 9, tv: 16 };

for (const [nome, dispositivo] of Object.entries(dispositivi)) {
    test(`ogni schermo sta intero: ${nome}`, { timeout: 600000 }, () =>
        conLaPagina({ dispositivo }, async ({ pagina, errori, indirizzo }) => {
            await pagina.goto(indirizzo);
            await attendiTesto(pagina, menu);
            const { cols, cella } = await pagina.evaluate(() => ({
                cols: window.tombola.terminale.cols,
                cella: window.tombola.cella(),
            }));
            assert.ok(cols >= 80, `${cols} columns`);
            assert.ok(cella.larghezza >= larghezzeMinime[nome], `cells ${cella.larghezza} px wide`);
            // Upright, a phone's 80 columns make small characters: the page says to turn it.
            assert.equal(await pagina.isVisible("#gira"), cella.larghezza < 7);
            const testata = await pagina.evaluate(() => document.querySelector("header").getBoundingClientRect());
            if (dispositivo.viewport.width > dispositivo.viewport.height && dispositivo.viewport.height <= 500) {
                assert.ok(testata.width < dispositivo.viewport.width / 4, `header ${testata.width} px wide`);
            } else {
                assert.ok(testata.height < dispositivo.viewport.height / 5, `header ${testata.height} px high`);
            }
            // From a laptop's 1280 pixels on, the header and its options keep to one row.
            if (dispositivo.viewport.width >= 1280) {
                const centri = await pagina.evaluate(() =>
                    [...document.querySelectorAll("header button, header input, #stato")]
                        .filter((elemento) => elemento.offsetParent !== null)
                        .map((elemento) => {
                            const r = elemento.getBoundingClientRect();
                            return (r.top + r.bottom) / 2;
                        }),
                );
                assert.ok(centri.length > 5, `${centri.length} controls`);
                const scarto = Math.max(...centri) - Math.min(...centri);
                assert.ok(scarto < 20, `the header's controls ${scarto} px apart in height`);
            }
            await quattroGiocatori(pagina);
            await pagina.evaluate(() => window.tombola.terminale.paste("3"));
            for (let estrazione = 0; estrazione < 12; ++estrazione) {
                await attendiQuiete(pagina);
                await attendiTesto(pagina, comandiDellaPartita);
                const schermo = await pagina.evaluate(schermoIntero);
                assert.equal(schermo.spezzate, 0, JSON.stringify(schermo));
                assert.ok(schermo.inVista, JSON.stringify(schermo));
                await pagina.evaluate(() => window.tombola.terminale.paste("c"));
            }
            await pagina.screenshot({ path: `${process.env.TMPDIR || "/tmp"}/tombola-${nome}.png` });
            assert.deepEqual(errori, []);
        }));
}

// Narrowed mid-match and widened again, the commands are whole: the columns never drop below 80,
// so nothing is reflowed and cut.
test("stretta e poi allargata, la finestra lascia i comandi interi", { timeout: 600000 }, () =>
    conLaPagina({ dispositivo: dispositivi.desktop }, async ({ pagina, errori, indirizzo }) => {
        await pagina.goto(indirizzo);
        await attendiTesto(pagina, menu);
        await quattroGiocatori(pagina);
        await premi(pagina, ["3"], comandiDellaPartita);
        await pagina.setViewportSize({ width: 500, height: 700 });
        await pagina.waitForFunction(() => window.tombola.cella().larghezza < 7, null, { timeout: attesaMs });
        assert.ok(await pagina.evaluate(() => window.tombola.terminale.cols >= 80));
        await pagina.setViewportSize({ width: 1280, height: 800 });
        await pagina.waitForFunction(() => window.tombola.cella().larghezza > 9, null, { timeout: attesaMs });
        const schermo = await pagina.evaluate(schermoIntero);
        assert.equal(schermo.spezzate, 0);
        assert.ok((await righe(pagina)).some((riga) => riga.includes("[c] -> continua       [v] -> visualizza giocatori e schede   [t] -> termina")));
    }));

// A whole evening by touch alone: two players entered in the page's field, a listing, a match with
// its listing, t, the end, e, and a new game.
for (const nome of ["telefono", "tablet"]) {
    test(`una serata col solo tocco: ${nome}`, { timeout: 600000 }, () =>
        conLaPagina({ dispositivo: dispositivi[nome] }, async ({ pagina, errori, indirizzo }) => {
            await pagina.goto(indirizzo);
            await attendiTesto(pagina, menu);
            assert.equal(await pagina.isVisible("#barra"), true);
            for (const etichetta of ["1 Aggiungi", "2 Elimina", "3 Partita", "v Elenco", "e Esci"]) {
                const riquadro = await pagina.locator(`#tastiera button[aria-label="${etichetta}"]`).boundingBox();
                assert.ok(riquadro && riquadro.height >= 44, etichetta);
            }
            await tocca(pagina, "1 Aggiungi", "quanti giocatori vuoi inserire ? : ");
            // The field has the focus, within the tap, so that the soft keyboard opens: numeric.
            assert.equal(await pagina.evaluate(() => document.activeElement.id), "testo");
            assert.equal(await pagina.getAttribute("#testo", "inputmode"), "numeric");
            await inserisci(pagina, "2", "Nome : ");
            assert.equal(await pagina.getAttribute("#testo", "inputmode"), "text");
            await inserisci(pagina, "Nicolò", "Quantita' schede ? : ");
            await inserisci(pagina, "2", "Giocatore n.2");
            await inserisci(pagina, "Zoë");
            await attendiTesto(pagina, "Quantita' schede ? : ", 2);
            await inserisci(pagina, "1", menu);
            assert.equal(await pagina.isVisible("#campo"), false);

            await tocca(pagina, "v Elenco", "Giocatore n.2 : Zoë");
            assert.ok((await righe(pagina)).some((riga) => riga.includes("Giocatore n.1 : Nicolò")));
            await tocca(pagina, "Avanti", menu);

            await tocca(pagina, "3 Partita", comandiDellaPartita);
            await tocca(pagina, "v Schede", "Giocatore n.2 : Zoë");
            await tocca(pagina, "Avanti", comandiDellaPartita);
            await tocca(pagina, "c Continua", comandiDellaPartita);
            await tocca(pagina, "t Termina", "Partita terminata!!");
            await tocca(pagina, "Avanti", menu);

            await tocca(pagina, "e Esci");
            await pagina.waitForFunction(() => window.tombola.finita(), null, { timeout: attesaMs });
            assert.equal(await pagina.locator("#tastiera button").count(), 0);
            await pagina.tap("#nuova");
            await attendiTesto(pagina, menu);
            await tocca(pagina, "v Elenco", "Nessun giocatore inserito!!");
            assert.deepEqual(errori, []);
        }));
}

// A TV's remote: Tab and the arrows reach the page's controls and the bar's keys, Enter (the
// remote's OK) presses them; the names come from the field, as a TV's own keyboard types them.
test("una serata col telecomando: tv", { timeout: 600000 }, () =>
    conLaPagina({ dispositivo: dispositivi.tv }, async ({ pagina, errori, indirizzo }) => {
        await pagina.goto(indirizzo);
        await attendiTesto(pagina, menu);
        const suFuoco = () => pagina.evaluate(() => document.activeElement.getAttribute("aria-label") || document.activeElement.id);
        // Tab leaves the terminal: back to the page's control that shows the keys.
        await pagina.keyboard.press("Shift+Tab");
        assert.equal(await suFuoco(), "mostraTasti");
        await pagina.keyboard.press("Enter");
        await pagina.waitForSelector("#barra:not([hidden])");
        for (let passo = 0; passo < 4 && (await suFuoco()) !== "1 Aggiungi"; ++passo) {
            await pagina.keyboard.press("Tab");
        }
        assert.equal(await suFuoco(), "1 Aggiungi");
        await attendiQuiete(pagina);
        await pagina.keyboard.press("Enter");
        await attendiTesto(pagina, "quanti giocatori vuoi inserire ? : ");
        assert.equal(await suFuoco(), "testo");
        for (const [testo, attesa] of [["2", "Nome : "], ["Anna", "Quantita' schede ? : "], ["1", "Giocatore n.2"],
            ["Bruno", null], ["1", menu]]) {
            await attendiQuiete(pagina);
            await pagina.keyboard.type(testo);
            await pagina.keyboard.press("Enter");
            await attendiQuiete(pagina);
            if (attesa) await attendiTesto(pagina, attesa);
        }
        // Back at the menu, the focus is on its first key; the arrows walk to the match.
        await pagina.waitForFunction(() => document.activeElement.getAttribute("aria-label") === "1 Aggiungi");
        await pagina.keyboard.press("ArrowRight");
        await pagina.keyboard.press("ArrowRight");
        assert.equal(await suFuoco(), "3 Partita");
        await pagina.keyboard.press("Enter");
        await attendiTesto(pagina, comandiDellaPartita);
        await pagina.waitForFunction(() => document.activeElement.getAttribute("aria-label") === "c Continua");
        for (let estrazione = 0; estrazione < 3; ++estrazione) {
            await attendiQuiete(pagina);
            await pagina.keyboard.press("Enter");
        }
        await attendiQuiete(pagina);
        await pagina.keyboard.press("ArrowLeft");
        assert.equal(await suFuoco(), "t Termina");
        await pagina.keyboard.press("Enter");
        await attendiTesto(pagina, "Partita terminata!!");
        assert.deepEqual(errori, []);
    }));

// The terminal counts 😀 as two columns, as the game does: a name edited around it stays in place.
test("un nome con un emoji si modifica al suo posto", { timeout: 600000 }, () =>
    conLaPagina({ dispositivo: dispositivi.desktop }, async ({ pagina, errori, indirizzo }) => {
        await pagina.goto(indirizzo);
        await attendiTesto(pagina, menu);
        await premi(pagina, ["1", "1", "Enter"], "Nome : ");
        await scrivi(pagina, "A😀B");
        await premi(pagina, ["ArrowLeft", "ArrowLeft"]);
        await scrivi(pagina, "x");
        await premi(pagina, ["End"]);
        await scrivi(pagina, "!");
        assert.ok((await righe(pagina)).some((riga) => riga.endsWith("Nome : Ax😀B!")), (await righe(pagina)).join("\n"));
        await premi(pagina, ["Enter"], "Quantita' schede ? : ");
        await premi(pagina, ["1", "Enter"], menu);
        await premi(pagina, ["v"], "Giocatore n.1 : Ax😀B!");
    }));

// Before the page's scripts: every width the page asks of the game, counted by character. The
// game's module comes through creaTombola's promise; its function is counted however the
// runtime binds it again.
function contaLeLarghezze() {
    window.larghezzeChieste = {};
    let crea = null;
    Object.defineProperty(window, "creaTombola", {
        configurable: true,
        set: (funzione) => {
            crea = funzione;
        },
        get: () =>
            crea &&
            ((opzioni) =>
                crea(opzioni).then((modulo) => {
                    let chiedi = modulo._tombola_colonne_di;
                    const contata = (punto) => {
                        window.larghezzeChieste[punto] = (window.larghezzeChieste[punto] || 0) + 1;
                        return chiedi(punto);
                    };
                    Object.defineProperty(modulo, "_tombola_colonne_di", {
                        configurable: true,
                        get: () => contata,
                        set: (funzione) => {
                            chiedi = funzione;
                        },
                    });
                    return modulo;
                })),
    });
}

// A character's width is asked of the game once: the same screen drawn again, and the frames
// that follow, ask nothing more, on a phone's screen as on any other.
test("la larghezza di un carattere si chiede al gioco una volta sola", { timeout: 600000 }, () =>
    conLaPagina({ dispositivo: dispositivi.telefono }, async ({ pagina, errori, indirizzo }) => {
        await pagina.addInitScript(contaLeLarghezze);
        await pagina.goto(indirizzo);
        await attendiTesto(pagina, menu);
        await pagina.evaluate(() => window.tombola.terminale.paste("11\rZoë日本\n1\r"));
        await attendiQuiete(pagina);
        const nome = "Giocatore n.1 : Zoë日本";
        const elenco = async () => {
            await pagina.evaluate(() => window.tombola.terminale.paste("v"));
            await attendiQuiete(pagina);
            await attendiTesto(pagina, nome);
            await pagina.evaluate(
                () =>
                    new Promise((fatto) => {
                        let fotogrammi = 0;
                        const prossimo = () => (++fotogrammi >= 10 ? fatto() : requestAnimationFrame(prossimo));
                        requestAnimationFrame(prossimo);
                    }),
            );
            const chieste = await pagina.evaluate(() => ({ ...window.larghezzeChieste }));
            // The widths the game gave: 日 and 本 take two cells each, ë one.
            const larghezze = await pagina.evaluate((cercato) => {
                const buffer = window.tombola.terminale.buffer.active;
                for (let i = 0; i < buffer.length; ++i) {
                    const linea = buffer.getLine(i);
                    if (!linea.translateToString(true).includes(cercato)) continue;
                    const celle = {};
                    for (let x = 0; x < linea.length; ++x) {
                        const cella = linea.getCell(x);
                        if (cella.getChars() && "ë日本".includes(cella.getChars())) celle[cella.getChars()] = cella.getWidth();
                    }
                    return celle;
                }
                return null;
            }, nome);
            assert.deepEqual(larghezze, { ë: 1, 日: 2, 本: 2 });
            await pagina.evaluate(() => window.tombola.terminale.paste("x"));
            await attendiQuiete(pagina);
            return chieste;
        };
        const prima = await elenco();
        for (const carattere of "Zoë日本G") assert.equal(prima[carattere.codePointAt(0)], 1, `${carattere}: ${JSON.stringify(prima)}`);
        assert.deepEqual(Object.values(prima).filter((volte) => volte !== 1), [], JSON.stringify(prima));
        // Drawn again, with its frames: not one more ask.
        assert.deepEqual(await elenco(), prima);
        assert.deepEqual(errori, []);
    }));

// Five million cards: the page keeps drawing, and the progress line shows as in a terminal.
test("una lunga generazione mostra la sua riga di avanzamento", { timeout: 900000 }, () =>
    conLaPagina({ dispositivo: dispositivi.desktop }, async ({ pagina, errori, indirizzo }) => {
        await pagina.goto(indirizzo);
        await attendiTesto(pagina, menu);
        await premi(pagina, ["1", "1", "Enter"], "Nome : ");
        await scrivi(pagina, "Anna");
        await premi(pagina, ["Enter"], "Quantita' schede ? : ");
        await scrivi(pagina, "5000000");
        await pagina.keyboard.press("Enter");
        await attendiTesto(pagina, "generazione schede");
        await pagina.waitForFunction(
            () => {
                const buffer = window.tombola.terminale.buffer.active;
                for (let i = 0; i < buffer.length; ++i) {
                    if (buffer.getLine(i).translateToString(true).includes("scelta : ")) return true;
                }
                return false;
            },
            null,
            { timeout: 600000 },
        );
        assert.ok(!(await righe(pagina)).some((riga) => riga.includes("generazione schede")));
    }));

// A swipe scrolls the terminal's lines back to the top of a long listing, and the page neither
// pulls to refresh nor zooms on a double tap of its keys.
test("uno scorrimento del dito scorre le righe del terminale", { timeout: 600000 }, () =>
    conLaPagina({ dispositivo: dispositivi.telefonoOrizzontale }, async ({ pagina, errori, indirizzo }) => {
        await pagina.goto(indirizzo);
        await attendiTesto(pagina, menu);
        assert.equal(await pagina.evaluate(() => getComputedStyle(document.body).overscrollBehaviorY), "none");
        assert.equal(
            await pagina.$eval("#tastiera button", (pulsante) => getComputedStyle(pulsante).touchAction),
            "manipulation",
        );
        await quattroGiocatori(pagina);
        await tocca(pagina, "v Elenco", "Giocatore n.4 : Dario");
        const inFondo = await pagina.evaluate(() => window.tombola.terminale.buffer.active.viewportY);
        assert.ok(inFondo > 0, "the listing is longer than the screen");
        const riquadro = await pagina.locator("#terminale").boundingBox();
        const x = riquadro.x + riquadro.width / 2;
        const cdp = await pagina.context().newCDPSession(pagina);
        await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y: riquadro.y + 40 }] });
        for (let passo = 1; passo <= 10; ++passo) {
            await cdp.send("Input.dispatchTouchEvent", {
                type: "touchMove",
                touchPoints: [{ x, y: riquadro.y + 40 + passo * 30 }],
            });
        }
        await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
        const dopo = await pagina.evaluate(() => window.tombola.terminale.buffer.active.viewportY);
        assert.ok(dopo < inFondo - 10, `from row ${inFondo} to ${dopo}`);
        assert.ok(await pagina.evaluate(() => window.tombola.finita() === false));
    }));

// Every window shape keeps the keys to tap in view, with the options open: the page never widens
// past the window, and the options scroll in their column. A laptop's header keeps its status on
// one line.
const forme = [
    ["telefonoOrizzontale", dispositivi.telefonoOrizzontale],
    ["finestra1000x500", { viewport: { width: 1000, height: 500 } }],
    ["portatile", { viewport: { width: 1366, height: 768 } }],
];
for (const [nome, dispositivo] of forme) {
    test(`con le opzioni aperte i tasti restano in vista: ${nome}`, { timeout: 600000 }, () =>
        conLaPagina({ dispositivo }, async ({ pagina, errori, indirizzo }) => {
            await pagina.goto(indirizzo);
            await attendiTesto(pagina, menu);
            if (!(await pagina.evaluate(() => document.getElementById("opzioni").open))) {
                await pagina.click("#opzioni summary");
            }
            if (await pagina.isHidden("#barra")) await pagina.click("#mostraTasti");
            // One of the page's longer statuses.
            await pagina.evaluate(() => {
                document.getElementById("stato").textContent =
                    "La partita conservata si ferma prima della fine: il browser non ha potuto salvarla tutta.";
            });
            const { width, height } = dispositivo.viewport;
            const misure = await pagina.evaluate(() => ({
                larga: document.documentElement.scrollWidth,
                tasti: [...document.querySelectorAll("#tastiera button")].map((pulsante) => {
                    const r = pulsante.getBoundingClientRect();
                    return { tasto: pulsante.getAttribute("aria-label"), destra: r.right, sotto: r.bottom };
                }),
                stato: document.getElementById("stato").getBoundingClientRect().height,
                riga: Number.parseFloat(getComputedStyle(document.getElementById("stato")).lineHeight) ||
                    1.3 * Number.parseFloat(getComputedStyle(document.getElementById("stato")).fontSize),
            }));
            await pagina.screenshot({ path: `${process.env.TMPDIR || "/tmp"}/tombola-opzioni-${nome}.png` });
            assert.ok(misure.larga <= width, `the page is ${misure.larga} px wide`);
            assert.equal(misure.tasti.length, 5);
            for (const tasto of misure.tasti) {
                assert.ok(tasto.destra <= width && tasto.sotto <= height, JSON.stringify(tasto));
            }
            if (width > 1200) assert.ok(misure.stato < 2 * misure.riga, `the status is ${misure.stato} px high`);
            assert.deepEqual(errori, []);
        }));
}

// A tablet's physical keyboard plays before any tap: the page gives the focus to nothing (the
// terminal's own input would open the soft keyboard), then to the field and to the bar's keys.
test("una tastiera vera gioca senza un tocco prima: tablet", { timeout: 600000 }, () =>
    conLaPagina({ dispositivo: dispositivi.tablet }, async ({ pagina, errori, indirizzo }) => {
        await pagina.goto(indirizzo);
        await attendiTesto(pagina, menu);
        assert.equal(await pagina.evaluate(() => document.activeElement.tagName), "BODY");
        await premi(pagina, ["1"], "quanti giocatori vuoi inserire ? : ");
        await scrivi(pagina, "2");
        await premi(pagina, ["Enter"], "Nome : ");
        for (const [nome, numero] of [["Zoë", 1], ["Ugo", 2]]) {
            await scrivi(pagina, nome);
            await premi(pagina, ["Enter"]);
            await attendiTesto(pagina, "Quantita' schede ? : ", numero);
            await scrivi(pagina, "1");
            await premi(pagina, ["Enter"], numero === 1 ? "Giocatore n.2" : menu);
        }
        // Back at the menu the focus is on nothing: Enter and Space go to the game, which takes
        // neither at its menu, and press none of the bar's keys ("1 Aggiungi" would ask again).
        assert.equal(await pagina.evaluate(() => document.activeElement.tagName), "BODY");
        await premi(pagina, ["Enter", "Space"]);
        assert.equal((await righe(pagina)).some((riga) => riga.includes("quanti giocatori")), false);
        await premi(pagina, ["v"], "Giocatore n.2 : Ugo");
        await premi(pagina, ["x"], menu);
        await premi(pagina, ["3"], comandiDellaPartita);
        const estratto = async () => (await righe(pagina)).findLast((riga) => riga.includes("Numero estratto"));
        const primo = await estratto();
        await premi(pagina, ["c"], comandiDellaPartita);
        assert.notEqual(await estratto(), primo);
        await premi(pagina, ["t"], "Partita terminata!!");
        assert.deepEqual(errori, []);
    }));
