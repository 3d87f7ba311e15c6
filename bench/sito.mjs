// The built site served on loopback, as a plain static server would serve it, for the benchmarks
// that load it in Chromium.

import fs from "node:fs";
import http from "node:http";
import path from "node:path";

const tipi = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css",
    ".wasm": "application/wasm", ".svg": "image/svg+xml", ".png": "image/png" };

// The server, listening; its address is `http://127.0.0.1:${server.address().port}/`.
export async function serviSito(sito) {
    const radice = path.resolve(sito);
    const server = http.createServer((richiesta, risposta) => {
        let percorso = new URL(richiesta.url, "http://x").pathname;
        if (percorso.endsWith("/")) percorso += "index.html";
        const trovato = path.join(radice, percorso);
        if (!trovato.startsWith(radice + path.sep) || !fs.existsSync(trovato)) return risposta.writeHead(404).end();
        risposta.writeHead(200, { "Content-Type": tipi[path.extname(trovato)] || "application/octet-stream" });
        fs.createReadStream(trovato).pipe(risposta);
    });
    await new Promise((risolvi) => server.listen(0, "127.0.0.1", risolvi));
    return server;
}
