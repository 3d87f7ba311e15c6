"use strict";

// The terminal at every window size: the game's screens are 80 columns wide, so the terminal keeps
// at least 80 columns and changes its font's size, not its column count, to fill the window: the
// largest font with which 80 columns and the rows of a draw's screen (its board, the holders of a
// four-player match, a prize and the commands) fit. Where no font gives both, the rows give way:
// never a wrapped line.
const colonneDelGioco = 80;
const righeDiUnEstrazione = 28;

function creaGeometria(terminale, adattatore) {
    function proposte(dimensione) {
        terminale.options.fontSize = dimensione;
        return adattatore.proposeDimensions() || { cols: 0, rows: 0 };
    }

    // The largest size, in half pixels, that the condition holds for; null for none.
    function piuGrande(condizione) {
        let basso = 8; // half pixels: 4 px
        let alto = 160; // 80 px
        if (!condizione(proposte(basso / 2))) return null;
        while (alto - basso > 1) {
            const medio = Math.floor((basso + alto) / 2);
            if (condizione(proposte(medio / 2))) basso = medio;
            else alto = medio;
        }
        return basso / 2;
    }

    return {
        // Chooses the font and fits the terminal to its container. Where the rows decide the font
        // and the width has room (a phone on its side), the characters are spaced out to at
        // least `larghezzaMinima` pixels, as long as 80 columns still fit.
        adatta(larghezzaMinima) {
            terminale.options.letterSpacing = 0;
            const dimensione =
                piuGrande((d) => d.cols >= colonneDelGioco && d.rows >= righeDiUnEstrazione) ||
                piuGrande((d) => d.cols >= colonneDelGioco) ||
                4;
            terminale.options.fontSize = dimensione;
            adattatore.fit();
            // The spacing is drawn in whole device pixels: it grows a tenth at a time.
            for (let spazio = 0.1; this.cella().larghezza < larghezzaMinima && spazio <= 2; spazio += 0.1) {
                terminale.options.letterSpacing = spazio;
                const proposta = adattatore.proposeDimensions();
                if (!proposta || proposta.cols < colonneDelGioco) {
                    terminale.options.letterSpacing = 0;
                    break;
                }
            }
            adattatore.fit();
            return dimensione;
        },
        // A character cell's size, in CSS pixels, as the terminal draws it now.
        cella() {
            const schermo = terminale.element.querySelector(".xterm-screen");
            const riquadro = schermo.getBoundingClientRect();
            return { larghezza: riquadro.width / terminale.cols, altezza: riquadro.height / terminale.rows };
        },
    };
}

// The columns a character takes, as the game counts them (its own table, from the running game),
// so that a name with wide characters or marks is edited in place. Before the game has loaded,
// and after it has ended, the widths it gave are kept.
function creaLarghezze() {
    const note = new Uint8Array(0x110000).fill(3); // 3: not asked yet
    let gioco = null;
    function wcwidth(punto) {
        if (punto >= note.length) return 1;
        if (note[punto] === 3) {
            if (!gioco) return punto < 0x20 ? 0 : 1;
            note[punto] = gioco._tombola_colonne_di(punto);
        }
        return note[punto];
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
