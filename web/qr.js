"use strict";

// A QR code of a short text (a room's link), written here rather than fetched: byte mode, error
// correction level M, versions 1 to 10 (up to 213 bytes), the mask of least penalty. creaQr gives
// the modules as rows of booleans (true is dark); disegnaQr draws them as an SVG, its quiet zone
// included.
(function () {
    // Per version, level M: the error correction codewords of each block, and the blocks' data
    // codewords, by group.
    const blocchi = [
        null,
        [10, [[1, 16]]],
        [16, [[1, 28]]],
        [26, [[1, 44]]],
        [18, [[2, 32]]],
        [24, [[2, 43]]],
        [16, [[4, 27]]],
        [18, [[4, 31]]],
        [22, [[2, 38], [2, 39]]],
        [22, [[3, 36], [2, 37]]],
        [26, [[4, 43], [1, 44]]],
    ];
    const allineamenti = [null, [], [6, 18], [6, 22], [6, 26], [6, 30], [6, 34], [6, 22, 38], [6, 24, 42],
        [6, 26, 46], [6, 28, 50]];

    // GF(256) with the polynomial x^8 + x^4 + x^3 + x^2 + 1.
    const esponenti = new Array(512);
    const logaritmi = new Array(256);
    for (let i = 0, x = 1; i < 255; ++i) {
        esponenti[i] = x;
        logaritmi[x] = i;
        x <<= 1;
        if (x & 0x100) x ^= 0x11d;
    }
    for (let i = 255; i < 512; ++i) esponenti[i] = esponenti[i - 255];
    const per = (a, b) => (a === 0 || b === 0 ? 0 : esponenti[logaritmi[a] + logaritmi[b]]);

    function generatore(grado) {
        let polinomio = [1];
        for (let i = 0; i < grado; ++i) {
            const prossimo = new Array(polinomio.length + 1).fill(0);
            for (let j = 0; j < polinomio.length; ++j) {
                prossimo[j] ^= polinomio[j];
                prossimo[j + 1] ^= per(polinomio[j], esponenti[i]);
            }
            polinomio = prossimo;
        }
        return polinomio;
    }

    function correzione(dati, grado) {
        const g = generatore(grado);
        const resto = dati.concat(new Array(grado).fill(0));
        for (let i = 0; i < dati.length; ++i) {
            const fattore = resto[i];
            if (fattore === 0) continue;
            for (let j = 0; j < g.length; ++j) resto[i + j] ^= per(g[j], fattore);
        }
        return resto.slice(dati.length);
    }

    const capacita = (versione) => blocchi[versione][1].reduce((somma, [n, k]) => somma + n * k, 0);

    // The codewords: mode, count, bytes, terminator and padding, each block's correction after,
    // interleaved.
    function parole(byte, versione) {
        const bit = [];
        const scrivi = (valore, quanti) => {
            for (let i = quanti - 1; i >= 0; --i) bit.push((valore >>> i) & 1);
        };
        scrivi(0b0100, 4);
        scrivi(byte.length, versione < 10 ? 8 : 16);
        byte.forEach((b) => scrivi(b, 8));
        const totale = capacita(versione) * 8;
        scrivi(0, Math.min(4, totale - bit.length));
        while (bit.length % 8) bit.push(0);
        const dati = [];
        for (let i = 0; i < bit.length; i += 8) dati.push(parseInt(bit.slice(i, i + 8).join(""), 2));
        for (let riempi = 0xec; dati.length < capacita(versione); riempi ^= 0xec ^ 0x11) dati.push(riempi);
        const [grado, gruppi] = blocchi[versione];
        const divisi = [];
        let da = 0;
        for (const [n, k] of gruppi) {
            for (let i = 0; i < n; ++i) {
                divisi.push(dati.slice(da, da + k));
                da += k;
            }
        }
        const correzioni = divisi.map((blocco) => correzione(blocco, grado));
        const uscita = [];
        const lungo = Math.max(...divisi.map((blocco) => blocco.length));
        for (let i = 0; i < lungo; ++i) divisi.forEach((blocco) => i < blocco.length && uscita.push(blocco[i]));
        for (let i = 0; i < grado; ++i) correzioni.forEach((blocco) => uscita.push(blocco[i]));
        return uscita;
    }

    // The remainder of `valore` shifted left by the generator's degree, divided by it (BCH).
    function bch(valore, generatore, grado) {
        let resto = valore << grado;
        for (let i = 31 - Math.clz32(resto); i >= grado; --i) {
            if ((resto >>> i) & 1) resto ^= generatore << (i - grado);
        }
        return (valore << grado) | resto;
    }

    const maschere = [
        (r, c) => (r + c) % 2 === 0,
        (r) => r % 2 === 0,
        (r, c) => c % 3 === 0,
        (r, c) => (r + c) % 3 === 0,
        (r, c) => (Math.floor(r / 2) + Math.floor(c / 3)) % 2 === 0,
        (r, c) => ((r * c) % 2) + ((r * c) % 3) === 0,
        (r, c) => (((r * c) % 2) + ((r * c) % 3)) % 2 === 0,
        (r, c) => (((r + c) % 2) + ((r * c) % 3)) % 2 === 0,
    ];

    function matrice(versione, codici, maschera) {
        const lato = versione * 4 + 17;
        const moduli = Array.from({ length: lato }, () => new Array(lato).fill(false));
        const funzione = Array.from({ length: lato }, () => new Array(lato).fill(false));
        const metti = (r, c, scuro) => {
            if (r < 0 || c < 0 || r >= lato || c >= lato) return;
            moduli[r][c] = scuro;
            funzione[r][c] = true;
        };
        for (const [r0, c0] of [[3, 3], [3, lato - 4], [lato - 4, 3]]) {
            for (let dr = -4; dr <= 4; ++dr) {
                for (let dc = -4; dc <= 4; ++dc) {
                    const distanza = Math.max(Math.abs(dr), Math.abs(dc));
                    metti(r0 + dr, c0 + dc, distanza !== 2 && distanza !== 4);
                }
            }
        }
        const posti = allineamenti[versione];
        const primo = posti[0];
        const ultimo = posti[posti.length - 1];
        for (const r0 of posti) {
            for (const c0 of posti) {
                // Not over a finder's corner.
                if ((r0 === primo && (c0 === primo || c0 === ultimo)) || (r0 === ultimo && c0 === primo)) continue;
                for (let dr = -2; dr <= 2; ++dr) {
                    for (let dc = -2; dc <= 2; ++dc) metti(r0 + dr, c0 + dc, Math.max(Math.abs(dr), Math.abs(dc)) !== 1);
                }
            }
        }
        for (let i = 0; i < lato; ++i) {
            if (!funzione[6][i]) metti(6, i, i % 2 === 0);
            if (!funzione[i][6]) metti(i, 6, i % 2 === 0);
        }
        // Format information (level M is 00), both copies, and the dark module.
        const formato = bch(maschera, 0x537, 10) ^ 0x5412;
        const bitFormato = (i) => ((formato >>> i) & 1) === 1;
        for (let i = 0; i <= 5; ++i) metti(i, 8, bitFormato(i));
        metti(7, 8, bitFormato(6));
        metti(8, 8, bitFormato(7));
        metti(8, 7, bitFormato(8));
        for (let i = 9; i < 15; ++i) metti(8, 14 - i, bitFormato(i));
        for (let i = 0; i < 8; ++i) metti(8, lato - 1 - i, bitFormato(i));
        for (let i = 8; i < 15; ++i) metti(lato - 15 + i, 8, bitFormato(i));
        metti(lato - 8, 8, true);
        if (versione >= 7) {
            const informazione = bch(versione, 0x1f25, 12);
            for (let i = 0; i < 18; ++i) {
                const scuro = ((informazione >>> i) & 1) === 1;
                const a = lato - 11 + (i % 3);
                const b = Math.floor(i / 3);
                metti(b, a, scuro);
                metti(a, b, scuro);
            }
        }
        // The codewords in two-column strips from the bottom right, up and down in turn.
        let indice = 0;
        const totaleBit = codici.length * 8;
        for (let destra = lato - 1; destra >= 1; destra -= 2) {
            if (destra === 6) destra = 5;
            const inSu = ((destra + 1) & 2) === 0;
            for (let passo = 0; passo < lato; ++passo) {
                const r = inSu ? lato - 1 - passo : passo;
                for (let j = 0; j < 2; ++j) {
                    const c = destra - j;
                    if (funzione[r][c]) continue;
                    let scuro = false;
                    if (indice < totaleBit) {
                        scuro = ((codici[indice >>> 3] >>> (7 - (indice & 7))) & 1) === 1;
                        ++indice;
                    }
                    moduli[r][c] = scuro !== maschere[maschera](r, c);
                }
            }
        }
        return moduli;
    }

    // The penalty of a symbol: runs, blocks, finder-like patterns and the balance of dark.
    function penalita(moduli) {
        const lato = moduli.length;
        let punti = 0;
        const righe = (leggi) => {
            for (let a = 0; a < lato; ++a) {
                let corsa = 1;
                const linea = [];
                for (let b = 0; b < lato; ++b) linea.push(leggi(a, b));
                for (let b = 1; b < lato; ++b) {
                    if (linea[b] === linea[b - 1]) {
                        ++corsa;
                        if (corsa === 5) punti += 3;
                        else if (corsa > 5) ++punti;
                    } else corsa = 1;
                }
                const testo = linea.map((x) => (x ? "1" : "0")).join("");
                for (const modello of ["10111010000", "00001011101"]) {
                    for (let da = testo.indexOf(modello); da >= 0; da = testo.indexOf(modello, da + 1)) punti += 40;
                }
            }
        };
        righe((a, b) => moduli[a][b]);
        righe((a, b) => moduli[b][a]);
        let scuri = 0;
        for (let r = 0; r < lato; ++r) {
            for (let c = 0; c < lato; ++c) {
                if (moduli[r][c]) ++scuri;
                if (r + 1 < lato && c + 1 < lato) {
                    const v = moduli[r][c];
                    if (moduli[r + 1][c] === v && moduli[r][c + 1] === v && moduli[r + 1][c + 1] === v) punti += 3;
                }
            }
        }
        punti += Math.floor(Math.abs((scuri * 20) / (lato * lato) - 10)) * 10;
        return punti;
    }

    function creaQr(testo) {
        const byte = Array.from(new TextEncoder().encode(testo));
        let versione = 1;
        while (versione <= 10 && capacita(versione) < byte.length + (versione < 10 ? 2 : 3)) ++versione;
        if (versione > 10) throw new RangeError("testo troppo lungo per il codice QR");
        const codici = parole(byte, versione);
        let migliore = null;
        let punti = Infinity;
        for (let maschera = 0; maschera < 8; ++maschera) {
            const moduli = matrice(versione, codici, maschera);
            const questi = penalita(moduli);
            if (questi < punti) {
                punti = questi;
                migliore = moduli;
            }
        }
        return migliore;
    }

    // The code as an SVG element, dark on white with four modules of quiet zone, named `nome`.
    function disegnaQr(testo, nome) {
        const moduli = creaQr(testo);
        const margine = 4;
        const lato = moduli.length + 2 * margine;
        let percorso = "";
        moduli.forEach((riga, r) =>
            riga.forEach((scuro, c) => {
                if (scuro) percorso += `M${c + margine} ${r + margine}h1v1h-1z`;
            }),
        );
        const ns = "http://www.w3.org/2000/svg";
        const svg = document.createElementNS(ns, "svg");
        svg.setAttribute("viewBox", `0 0 ${lato} ${lato}`);
        svg.setAttribute("role", "img");
        svg.setAttribute("aria-label", nome);
        svg.setAttribute("shape-rendering", "crispEdges");
        const fondo = document.createElementNS(ns, "rect");
        fondo.setAttribute("width", String(lato));
        fondo.setAttribute("height", String(lato));
        fondo.setAttribute("fill", "#fff");
        const disegno = document.createElementNS(ns, "path");
        disegno.setAttribute("d", percorso);
        disegno.setAttribute("fill", "#000");
        svg.append(fondo, disegno);
        return svg;
    }

    self.creaQr = creaQr;
    self.disegnaQr = disegnaQr;
})();
