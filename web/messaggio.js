"use strict";

// A message from the room's server, read as JSON: an object with its `tipo`, or null for
// anything else, which the pages ignore.
function leggiMessaggio(testo) {
    try {
        const messaggio = JSON.parse(testo);
        return messaggio && typeof messaggio === "object" ? messaggio : null;
    } catch (errore) {
        return null;
    }
}
