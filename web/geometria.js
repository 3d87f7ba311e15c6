"use strict";

// The terminal at every window size: the game's screens are 80 columns wide, so the terminal keeps
// at least 80 columns and changes its font's size, not its column count, to fill the window: the
// largest font with which 80 columns and the rows of a draw's screen (its board, the holders of a
// four-player match, a prize and the commands) fit. Where no font gives both, the rows give way:
// never a wrapped line.
const colonneDelGioco = 80;
const righeDiUnEstrazione = 28;

// What the fit addon would propose at a font size and a letter spacing, computed as xterm.js
// computes its cells (a "W" measured through the canvas's text metrics, rounded to device pixels,
// over the columns and rows the terminal has now) without setting either: each setting of the
// terminal's options measures and lays its screen out again, which made choosing the font, a
// search of a dozen sizes, most of the page's start. Null where the browser measures no text off
// screen: the terminal is then asked at each size.
function creaStima(terminale) {
    let contesto = null;
    try {
        contesto = new OffscreenCanvas(1, 1).getContext("2d");
        if (!("fontBoundingBoxAscent" in contesto.measureText("W"))) contesto = null;
    } catch (errore) {
        contesto = null;
    }
    if (!contesto) return null;
    const misurati = new Map();
    function carattere(dimensione) {
        const font = `${dimensione}px ${terminale.options.fontFamily}`;
        if (!misurati.has(font)) {
            contesto.font = font;
            const misura = contesto.measureText("W");
            misurati.set(font, { larghezza: misura.width, altezza: misura.fontBoundingBoxAscent + misura.fontBoundingBoxDescent });
        }
        return misurati.get(font);
    }
    return {
        // The room the terminal has, as the fit addon reads it; before the terminal is open, the
        // room it will have in `contenitore` (its element without padding, as xterm.css has it).
        spazio(contenitore = null) {
            const elemento = terminale.element;
            const dentro = elemento ? elemento.parentElement : contenitore;
            if (!dentro) return null;
            const genitore = window.getComputedStyle(dentro);
            const px = (stile, nome) => (stile ? parseInt(stile.getPropertyValue(nome)) : 0);
            const proprio = elemento ? window.getComputedStyle(elemento) : null;
            const barra = terminale.options.scrollback === 0 ? 0 : terminale.options.overviewRuler?.width || 14;
            return {
                larghezza: Math.max(0, px(genitore, "width")) - px(proprio, "padding-left") - px(proprio, "padding-right") - barra,
                altezza: px(genitore, "height") - px(proprio, "padding-top") - px(proprio, "padding-bottom"),
            };
        },
        // The sizes at which 80 columns would just fill the room's width, and the rows of a draw
        // its height too, scaled from the cells of one size.
        dimensioni(spazio) {
            const campione = 16;
            const { larghezza, altezza } = carattere(campione);
            if (!(larghezza > 0 && altezza > 0)) return { righe: null, colonne: null };
            const colonne = (campione * spazio.larghezza) / (colonneDelGioco * larghezza);
            return { colonne, righe: Math.min(colonne, (campione * spazio.altezza) / (righeDiUnEstrazione * altezza)) };
        },
        // A cell's width in CSS pixels, over the columns the terminal has now, and the columns and
        // rows that fit the room.
        cella(spazio, dimensione, spaziatura) {
            const { larghezza, altezza } = carattere(dimensione);
            if (!(larghezza > 0 && altezza > 0)) return null;
            const dpr = window.devicePixelRatio;
            const { cols, rows } = terminale;
            const cellaLarga = larghezza * dpr + Math.round(spaziatura);
            const cellaAlta = Math.floor(Math.ceil(altezza * dpr) * terminale.options.lineHeight);
            const css = {
                larghezza: Math.round((cellaLarga * cols) / dpr) / cols,
                altezza: Math.round((cellaAlta * rows) / dpr) / rows,
            };
            if (css.larghezza === 0 || css.altezza === 0) return null;
            return {
                larghezza: css.larghezza,
                cols: Math.max(2, Math.floor(spazio.larghezza / css.larghezza)),
                rows: Math.max(1, Math.floor(spazio.altezza / css.altezza)),
            };
        },
    };
}

function creaGeometria(terminale, adattatore, contenitore) {
    const stima = creaStima(terminale);

    // The largest size, in half pixels from 4 to 80 px, that the condition holds for; null for
    // none. From a size `stimata` near it, the sizes next to it are asked one by one (two or three
    // asks), otherwise the range is halved (eight).
    function piuGrande(condizione, stimata = null) {
        let basso = 8; // half pixels: 4 px
        let alto = 160; // 80 px
        if (!condizione(basso / 2)) return null;
        if (stimata !== null && Number.isFinite(stimata)) {
            let medio = Math.min(alto - 1, Math.max(basso, Math.round(stimata * 2)));
            if (condizione(medio / 2)) {
                while (medio + 1 < alto && condizione((medio + 1) / 2)) ++medio;
                return medio / 2;
            }
            alto = medio;
            while (alto - 1 > basso && !condizione((alto - 1) / 2)) --alto;
            return (alto - 1) / 2;
        }
        while (alto - basso > 1) {
            const medio = Math.floor((basso + alto) / 2);
            if (condizione(medio / 2)) basso = medio;
            else alto = medio;
        }
        return basso / 2;
    }

    // The font and its spacing, from `proposta(dimensione, spaziatura)`: { cols, rows, larghezza
    // (a cell's, in CSS pixels) }, or null.
    // Where `stimate` gives them, the sizes at which the cells would just fill the room across
    // and down, scaled from one size's cells.
    function scegli(proposta, larghezzaMinima, stimate = { righe: null, colonne: null }) {
        const vuota = { cols: 0, rows: 0, larghezza: 0 };
        const chiedi = (dimensione, spaziatura) => proposta(dimensione, spaziatura) || vuota;
        const dimensione =
            piuGrande((d) => chiedi(d, 0).cols >= colonneDelGioco && chiedi(d, 0).rows >= righeDiUnEstrazione,
                stimate.righe) ||
            piuGrande((d) => chiedi(d, 0).cols >= colonneDelGioco, stimate.colonne) ||
            4;
        // The spacing is drawn in whole device pixels: it grows a tenth at a time.
        let spaziatura = 0;
        for (let spazio = 0.1; chiedi(dimensione, spaziatura).larghezza < larghezzaMinima && spazio <= 2; spazio += 0.1) {
            if (chiedi(dimensione, spazio).cols < colonneDelGioco) break;
            spaziatura = spazio;
        }
        return { dimensione, spaziatura };
    }

    function imposta({ dimensione, spaziatura }) {
        terminale.options.fontSize = dimensione;
        terminale.options.letterSpacing = spaziatura;
    }

    function cella() {
        const schermo = terminale.element.querySelector(".xterm-screen");
        const riquadro = schermo.getBoundingClientRect();
        return { larghezza: riquadro.width / terminale.cols, altezza: riquadro.height / terminale.rows };
    }

    // The terminal itself asked at each size: where nothing can be estimated, or the estimate
    // and the terminal disagree.
    function scegliChiedendo(larghezzaMinima) {
        return scegli((dimensione, spaziatura) => {
            imposta({ dimensione, spaziatura });
            const proposta = adattatore.proposeDimensions();
            return proposta && { ...proposta, larghezza: cella().larghezza };
        }, larghezzaMinima);
    }

    return {
        // Before the terminal opens: the font its container's room would have it take, set while
        // setting it costs nothing. Once open, `adatta` checks it against the terminal's own cells.
        primaDiAprire(larghezzaMinima) {
            const spazio = stima && !terminale.element && stima.spazio(contenitore);
            if (!spazio) return;
            const proposta = (dimensione, spaziatura) => stima.cella(spazio, dimensione, spaziatura);
            imposta(scegli(proposta, larghezzaMinima, stima.dimensioni(spazio)));
        },
        // Chooses the font and fits the terminal to its container. Where the rows decide the font
        // and the width has room (a phone on its side), the characters are spaced out to at
        // least `larghezzaMinima` pixels, as long as 80 columns still fit.
        adatta(larghezzaMinima) {
            const spazio = stima && stima.spazio();
            let scelta = null;
            if (spazio) {
                const proposta = (dimensione, spaziatura) => stima.cella(spazio, dimensione, spaziatura);
                scelta = scegli(proposta, larghezzaMinima, stima.dimensioni(spazio));
                imposta(scelta);
                const attesa = proposta(scelta.dimensione, scelta.spaziatura);
                const vera = adattatore.proposeDimensions();
                if (!attesa || !vera || attesa.cols !== vera.cols || attesa.rows !== vera.rows) scelta = null;
            }
            if (!scelta) {
                scelta = scegliChiedendo(larghezzaMinima);
                imposta(scelta);
            }
            adattatore.fit();
            return scelta.dimensione;
        },
        // A character cell's size, in CSS pixels, as the terminal draws it now.
        cella,
    };
}

// The columns a character takes, as the game counts them (its own table, from the running game),
// so that a name with wide characters or marks is edited in place. Before the game has loaded,
// and after it has ended, the widths it gave are kept.
function creaLarghezze() {
    // Each character's columns plus one, 0 where the game has not been asked yet: a fresh
    // table, which costs nothing to make, rather than one filled with a mark first.
    const note = new Uint8Array(0x110000);
    let gioco = null;
    function wcwidth(punto) {
        if (punto >= note.length) return 1;
        if (note[punto] === 0) {
            if (!gioco) return punto < 0x20 ? 0 : 1;
            note[punto] = gioco._tombola_colonne_di(punto) + 1;
        }
        return note[punto] - 1;
    }
    return {
        gioco(modulo) {
            gioco = modulo;
        },
        // As xterm.js's own provider, over the game's widths: a mark joins the character before.
        fornitore: {
            version: "tombola",
            wcwidth,
            charProperties(punto, precedente) {
                let larghezza = wcwidth(punto);
                let unisci = larghezza === 0 && precedente !== 0;
                if (unisci) {
                    const primaLarga = (precedente >> 1) & 3;
                    if (primaLarga === 0) unisci = false;
                    else if (primaLarga > larghezza) larghezza = primaLarga;
                }
                return ((larghezza & 3) << 1) | (unisci ? 1 : 0);
            },
        },
    };
}
