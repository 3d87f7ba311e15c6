#!/usr/bin/env node
// The web build of the game under node, through standard input and output: the same program and
// the same platform as in the page, so that a session can be piped through it. Ends with the
// game's status.
"use strict";

const fs = require("fs");
const path = require("path");

const sito = path.join(__dirname, "sito");
const { creaPiattaforma } = require(path.join(sito, "tombola-piattaforma.js"));
const creaTombola = require(path.join(sito, "gioco.js"));

const ATTESA_SEQUENZA_MS = 50;

// Standard input, or the failure that reading it would meet: node itself reads a folder as an
// empty input.
function ingresso() {
    try {
        return fs.fstatSync(0).isDirectory() ? "EISDIR" : process.stdin;
    } catch (e) {
        return e.code || "EBADF";
    }
}

function scriviTutto(byte) {
    let fatti = 0;
    while (fatti < byte.length) {
        try {
            fatti += fs.writeSync(1, byte, fatti, byte.length - fatti);
        } catch (e) {
            if (e.code !== "EAGAIN") throw e;
            Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 1);
        }
    }
}

const letto = ingresso();
const flusso = typeof letto === "string" ? null : letto;
const daTerminale = Boolean(flusso && flusso.isTTY);
const suTerminale = Boolean(process.stdout.isTTY);

const piattaforma = creaPiattaforma({
    scrivi: scriviTutto,
    colonne: () => (suTerminale ? process.stdout.columns : 0),
    ingressoDaTerminale: daTerminale,
    uscitaSuTerminale: suTerminale,
    attesaSequenzaMs: daTerminale ? ATTESA_SEQUENZA_MS : null,
    processo: process.pid,
    pausa: () => flusso && flusso.pause(),
    ripresa: () => flusso && flusso.resume(),
});

function ripristina() {
    if (daTerminale) flusso.setRawMode(false);
}

if (flusso === null) {
    piattaforma.fallisci(letto);
} else {
    if (daTerminale) flusso.setRawMode(true);
    flusso.on("data", (blocco) => piattaforma.accoda(new Uint8Array(blocco)));
    flusso.on("end", () => piattaforma.termina());
    flusso.on("error", (e) => piattaforma.fallisci(e.code));
}
if (suTerminale) process.stdout.on("resize", () => piattaforma.ridimensiona());
process.on("exit", ripristina);

creaTombola({
    tombola: piattaforma,
    wasmBinary: fs.readFileSync(path.join(sito, "gioco.wasm")),
    print: (testo) => process.stdout.write(testo + "\n"),
    printErr: (testo) => process.stderr.write(testo + "\n"),
    onExit: ripristina,
});
