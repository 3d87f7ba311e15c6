// Keeps the whole site for play without a network after the first visit: every file is served
// from the cache first, and the cache is filled when the worker installs.
"use strict";

const CACHE = "tombola-@PROJECT_VERSION@-@TOMBOLA_IMPRONTA@";
const FILE = [
    ".",
    "index.html",
    "pagina.css",
    "pagina.js",
    "voce.js",
    "stampa.js",
    "comandi.js",
    "geometria.js",
    "custode.js",
    "protocollo.js",
    "tombola-piattaforma.js",
    "gioco.js",
    "gioco.wasm",
    "manifest.webmanifest",
    "tombola.svg",
    "icona-192.png",
    "icona-512.png",
    "xterm/xterm.js",
    "xterm/xterm.css",
    "xterm/addon-fit.js",
];

self.addEventListener("install", (evento) => {
    evento.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILE)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (evento) => {
    evento.waitUntil(
        caches
            .keys()
            .then((nomi) => Promise.all(nomi.filter((nome) => nome !== CACHE).map((nome) => caches.delete(nome))))
            .then(() => self.clients.claim()),
    );
});

self.addEventListener("fetch", (evento) => {
    if (evento.request.method !== "GET") return;
    evento.respondWith(
        caches.match(evento.request, { ignoreSearch: true }).then((trovata) => trovata || fetch(evento.request)),
    );
});
