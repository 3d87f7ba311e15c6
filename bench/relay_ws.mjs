// The reference the room's server is measured against: the same relay as a web developer would
// write it with node's ws (from this repository's node_modules, `npm ci`). Each room keeps its
// last state; a host asks for a room at /sala?ruolo=ospite and is told its code first, as
// tombola-sala tells it, then publishes; its phones read at /sala?stanza=CODE, each getting the
// whole state when it comes and every change after it.
//
//   node bench/relay_ws.mjs [--porta N] [--indirizzo IP]

import { randomBytes } from "node:crypto";
import { createRequire } from "node:module";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

// ws as npm ci installed it in this repository, not one found elsewhere.
const cartella = path.join(path.dirname(fileURLToPath(import.meta.url)), "..", "node_modules");
let trovato = "";
try {
    trovato = createRequire(import.meta.url).resolve("ws");
} catch {
    // reported below
}
if (!trovato.startsWith(cartella + path.sep)) {
    process.stderr.write(`ws is not in ${cartella}: run npm ci in the repository first\n`);
    process.exit(1);
}
const { WebSocketServer } = await import("ws");

const opzioni = { porta: 0, indirizzo: "127.0.0.1" };
for (let i = 2; i + 1 < process.argv.length; i += 2) {
    const nome = process.argv[i].replace(/^--/, "");
    if (!(nome in opzioni)) throw new Error(`unknown option ${process.argv[i]}`);
    opzioni[nome] = nome === "porta" ? Number(process.argv[i + 1]) : process.argv[i + 1];
}

// Past this much unsent to a phone, its changes are dropped and it gets the whole state once it
// has caught up, as tombola-sala does with its queue of 32 messages.
const arretratoMassimo = 64 * 1024;

const stanze = new Map();

function stanzaDi(codice) {
    let stanza = stanze.get(codice);
    if (!stanza) {
        stanza = { ospite: null, telefoni: new Set(), istantanea: null,
            stato: { giocatori: [], totale: 0, inPartita: false, estratti: [], vincite: [] } };
        stanze.set(codice, stanza);
    }
    return stanza;
}

function istantanea(stanza) {
    stanza.istantanea ??= Buffer.from(JSON.stringify({ tipo: "stato", ospite: stanza.ospite !== null,
        ...stanza.stato }));
    return stanza.istantanea;
}

function invia(telefono, stanza, dati) {
    if (telefono.readyState !== telefono.OPEN) return;
    if (telefono.bufferedAmount > arretratoMassimo) {
        telefono.indietro = true;
        return;
    }
    if (telefono.indietro) {
        telefono.indietro = false;
        dati = istantanea(stanza);
    }
    telefono.send(dati, { binary: false });
}

// What a host's message changes, and what the phones get for it; null where it changes nothing.
function applica(stato, messaggio) {
    switch (messaggio.tipo) {
    case "stato":
        if (!Array.isArray(messaggio.giocatori) || !Array.isArray(messaggio.estratti)) return null;
        Object.assign(stato, { giocatori: messaggio.giocatori, totale: messaggio.totale | 0,
            inPartita: messaggio.inPartita === true, estratti: messaggio.estratti,
            vincite: Array.isArray(messaggio.vincite) ? messaggio.vincite : [] });
        return { tipo: "stato", ospite: true, ...stato };
    case "inizioPartita":
        Object.assign(stato, { inPartita: true, estratti: [], vincite: [] });
        return { tipo: "inizioPartita" };
    case "estrazione": {
        const numero = messaggio.numero;
        if (!stato.inPartita || !Number.isInteger(numero) || numero < 1 || numero > 90 ||
            stato.estratti.includes(numero)) return null;
        stato.estratti.push(numero);
        return { tipo: "estrazione", numero };
    }
    default:
        return null;
    }
}

function dallOspite(stanza, testo) {
    let messaggio;
    try {
        messaggio = JSON.parse(testo);
    } catch {
        return;
    }
    const perITelefoni = messaggio && applica(stanza.stato, messaggio);
    if (!perITelefoni) return;
    stanza.istantanea = null;
    const dati = Buffer.from(JSON.stringify(perITelefoni));
    for (const telefono of stanza.telefoni) invia(telefono, stanza, dati);
}

const server = http.createServer((_, risposta) => risposta.writeHead(426).end());
const wss = new WebSocketServer({ server, maxPayload: 1024 * 1024 });
wss.on("connection", (ws, richiesta) => {
    const indirizzo = new URL(richiesta.url, "http://x");
    const ospite = indirizzo.searchParams.get("ruolo") === "ospite";
    const codice = ospite ? randomBytes(16).toString("hex") : indirizzo.searchParams.get("stanza");
    if (indirizzo.pathname !== "/sala" || !codice) return ws.close(1008, "stanza non valida");
    const stanza = stanzaDi(codice);
    if (ospite) {
        stanza.ospite = ws;
        ws.send(JSON.stringify({ tipo: "stanza", codice }), { binary: false });
        ws.on("message", (dati) => dallOspite(stanza, dati.toString()));
        ws.on("close", () => { if (stanza.ospite === ws) stanza.ospite = null; });
        return;
    }
    stanza.telefoni.add(ws);
    ws.on("close", () => stanza.telefoni.delete(ws));
    ws.send(istantanea(stanza), { binary: false });
});
server.listen(opzioni.porta, opzioni.indirizzo, () => {
    process.stdout.write(`ws relay on ${opzioni.indirizzo}:${server.address().port}\n`);
});
process.on("SIGTERM", () => process.exit(0));
