// The game's calls into its page, as an emscripten JS library: each goes to the platform object
// the page hands the game as Module.tombola (tombola-piattaforma.js). Names and numbers are the
// protocol's (protocollo.json).

mergeInto(LibraryManager.library, {
    // A read awaits the bytes queued since the last one, a block at a time: each await unwinds and
    // rewinds the stack. The answer is a count of bytes put at `dove`, or one of the protocol's.
    // What is there already is taken at once, without unwinding the stack.
    tombola_leggi: function (dove, quanti, attesa) {
        const riponi = (byte) => HEAPU8.set(byte, dove);
        if (Asyncify.state === Asyncify.State.Normal) {
            const subito = Module["tombola"].leggiSubito(quanti, attesa, riponi);
            if (subito !== null) return subito;
        }
        return Asyncify.handleAsync(() => Module["tombola"].leggi(quanti, attesa, riponi));
    },
    // Long work lets the page draw what it was given, and take its events, before going on.
    tombola_respira: function () {
        return Asyncify.handleAsync(() => Module["tombola"].respira());
    },
    tombola_scrivi: function (dati, quanti) {
        return Module["tombola"].scrivi(HEAPU8.subarray(dati, dati + quanti));
    },
    tombola_colonne: function () {
        return Module["tombola"].colonne();
    },
    tombola_ingresso_da_terminale: function () {
        return Module["tombola"].ingressoDaTerminale ? 1 : 0;
    },
    tombola_uscita_su_terminale: function () {
        return Module["tombola"].uscitaSuTerminale ? 1 : 0;
    },
    // The run's start in milliseconds since 1970, where the page keeps it; 0 where it does not.
    tombola_avvio: function () {
        const avvio = Module["tombola"].avvio;
        return typeof avvio === "number" && avvio > 0 ? avvio : 0;
    },
    tombola_processo: function () {
        return Module["tombola"].processo | 0;
    },
    tombola_notifica: function (nome, dati) {
        Module["tombola"].notifica(UTF8ToString(nome), JSON.parse(UTF8ToString(dati)));
    },
});
