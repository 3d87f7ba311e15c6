// Keeps the whole site, one version of it, for play without a network after the first visit.
// A version's files are fetched together past the HTTP cache into a cache of that version alone,
// and every file is served from the cache of the version in use: two versions never meet. A new
// version waits until the page, at the player's word, asks for it.
"use strict";

const CACHE = "tombola-@PROJECT_VERSION@-@TOMBOLA_IMPRONTA@";
// What the two pages load: the game's page its scripts in two files (librerie.js, pagina-unita.js).
const FILE = [
    ".",
    "index.html",
    "pagina.css",
    "librerie.js",
    "protocollo.js",
    "pagina-unita.js",
    "gioco.wasm",
    "telefono.html",
    "telefono.js",
    "telefono.css",
    "smorfia.js",
    "messaggio.js",
    "manifest.webmanifest",
    "tombola.svg",
    "icona-192.png",
    "icona-512.png",
    "xterm/xterm.css",
];

self.addEventListener("install", (evento) => {
    evento.waitUntil(
        caches.open(CACHE).then((cache) => cache.addAll(FILE.map((file) => new Request(file, { cache: "reload" })))),
    );
});

// The page's word: the waiting version takes over.
self.addEventListener("message", (evento) => {
    if (evento.data === "aggiorna") self.skipWaiting();
});

self.addEventListener("activate", (evento) => {
    evento.waitUntil(
        caches
            .keys()
            .then((nomi) => Promise.all(nomi.filter((nome) => nome !== CACHE).map((nome) => caches.delete(nome))))
            .then(() => self.clients.claim()),
    );
});

// Whether the page is in a room is asked of the network each time; offline, it is not.
const fuoriSala = () => new Response('{"sala":false}', { headers: { "Content-Type": "application/json" } });

self.addEventListener("fetch", (evento) => {
    if (evento.request.method !== "GET") return;
    if (new URL(evento.request.url).pathname.endsWith("/sala.json")) {
        evento.respondWith(fetch(evento.request).catch(fuoriSala));
        return;
    }
    evento.respondWith(
        caches
            .open(CACHE)
            .then((cache) => cache.match(evento.request, { ignoreSearch: true }))
            .then((trovata) => trovata || fetch(evento.request)),
    );
});
