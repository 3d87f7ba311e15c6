"use strict";

// The room on the phones, from the host's side: where the page comes from tombola-sala and may be
// a room's host (on the server's own machine, or opened through the host's link), it has the
// server make its room, of a code no one can guess, and opens it again after a reload; it publishes
// the game's notifications to the room, shows the room's link and its QR code at the main menu and
// in the room's view with how many phones are in, and turns a phone's request to join, once
// accepted, into the keys a person would type at the main menu. Served as plain files, or
// offline, it does nothing at all.
function creaStanza({ pannello, link, qr, telefoni, richieste, vistaSala, linkSala, qrSala, telefoniSala, invia, memoria }) {
    const parametri = new URLSearchParams(location.search);
    // The server's secret, from the host's link: it lets a page not on the server's machine make
    // its room.
    const crea = parametri.get("ospite");
    // The page's room, its code and its host's secret, as the server made them: kept with the
    // page, so that a reload, or a server that has restarted, opens the same room and the phones'
    // link still leads there.
    const chiaveDellaStanza = "tombola.stanza";
    let stanza = null;
    try {
        const tenuta = JSON.parse(memoria.getItem(chiaveDellaStanza) || "null");
        if (tenuta && /^[0-9a-f]{32}$/.test(tenuta.codice) && /^[0-9a-f]{32}$/.test(tenuta.chiave)) stanza = tenuta;
    } catch (errore) {
        // none kept: the server makes one
    }
    function tieniStanza(codice, chiave) {
        stanza = { codice, chiave };
        try {
            memoria.setItem(chiaveDellaStanza, JSON.stringify(stanza));
        } catch (errore) {
            // kept for this page only
        }
    }

    // The game as the room sees it, kept from the notifications even while a run is replayed.
    const stato = { giocatori: [], totale: 0, inPartita: false, estratti: [], vincite: [] };
    let connessione = null;
    let aperta = false;
    let quieta = false;
    let schermo = null;
    let attesa = 250;
    // Requests accepted and not typed yet, kept with the page: a reload before the next main
    // menu still types them.
    const chiaveDaScrivere = "tombola.stanza.daScrivere";
    const daScrivere = [];
    try {
        const tenute = JSON.parse(memoria.getItem(chiaveDaScrivere) || "[]");
        if (Array.isArray(tenute)) daScrivere.push(...tenute);
    } catch (errore) {
        // nothing kept
    }
    function tieniDaScrivere() {
        try {
            memoria.setItem(chiaveDaScrivere, JSON.stringify(daScrivere));
        } catch (errore) {
            // kept for this page only
        }
    }

    function manda(messaggio) {
        if (aperta && !quieta) connessione.send(JSON.stringify(messaggio));
    }

    function pubblicaStato() {
        manda({ tipo: "stato", ...stato });
    }

    function mostraPannello() {
        pannello.hidden = !(aperta && schermo === "menu");
        vistaSala.hidden = !aperta;
    }

    function contaTelefoni(quanti) {
        const testo = quanti === 1 ? "1 telefono collegato" : `${quanti} telefoni collegati`;
        telefoni.textContent = testo;
        telefoniSala.textContent = testo;
    }

    function mostraLink(indirizzi) {
        if (indirizzi.length === 0) {
            link.textContent = "Nessuna rete: i telefoni non possono entrare.";
            link.removeAttribute("href");
            return;
        }
        const indirizzo = `${indirizzi[0]}telefono.html?stanza=${stanza.codice}`;
        for (const elemento of [link, linkSala]) {
            elemento.textContent = indirizzo;
            elemento.href = indirizzo;
        }
        qr.replaceChildren(disegnaQr(indirizzo, "Codice QR della sala"));
        qrSala.replaceChildren(disegnaQr(indirizzo, "Codice QR della sala"));
    }

    // The keys a person types at the main menu to add these players, each with its cards.
    function scriviRichieste() {
        if (quieta || schermo !== "menu" || daScrivere.length === 0) return;
        const { nomi, schede } = daScrivere.shift();
        tieniDaScrivere();
        invia("1" + String(nomi.length) + "\r" + nomi.map((nome) => nome + "\n" + String(schede) + "\r").join(""));
    }

    function mostraRichiesta({ telefono, nome, schede }) {
        const voce = document.createElement("li");
        const testo = document.createElement("span");
        testo.textContent = `${nome} chiede di giocare (${schede} ${schede === 1 ? "scheda" : "schede"})`;
        const accetta = document.createElement("button");
        accetta.type = "button";
        accetta.textContent = "Accetta";
        const rifiuta = document.createElement("button");
        rifiuta.type = "button";
        rifiuta.textContent = "Rifiuta";
        const rispondi = (accettata) => {
            voce.remove();
            manda({ tipo: "risposta", telefono, accettata });
            if (!accettata) return;
            // Two words are two names, as the game reads them.
            const nomi = nome.trim().split(/\s+/).filter(Boolean);
            if (nomi.length === 0) return;
            daScrivere.push({ nomi, schede });
            tieniDaScrivere();
            scriviRichieste();
        };
        accetta.addEventListener("click", () => rispondi(true));
        rifiuta.addEventListener("click", () => rispondi(false));
        voce.append(testo, accetta, rifiuta);
        richieste.append(voce);
    }

    function ricevuto(evento, indirizzi) {
        const messaggio = leggiMessaggio(evento.data);
        if (!messaggio) return;
        if (messaggio.tipo === "stanza") {
            // The room is open: its link shown, and the game's state given to it.
            tieniStanza(messaggio.codice, messaggio.chiave);
            aperta = true;
            attesa = 250;
            mostraLink(indirizzi);
            mostraPannello();
            pubblicaStato();
        } else if (messaggio.tipo === "telefoni") contaTelefoni(messaggio.quanti);
        else if (messaggio.tipo === "richiesta") mostraRichiesta(messaggio);
    }

    function collega(indirizzi) {
        const protocollo = location.protocol === "https:" ? "wss:" : "ws:";
        let url = `${protocollo}//${location.host}/sala?ruolo=ospite`;
        if (stanza) url += `&stanza=${stanza.codice}&chiave=${stanza.chiave}`;
        if (crea) url += `&crea=${encodeURIComponent(crea)}`;
        connessione = new WebSocket(url);
        connessione.addEventListener("message", (evento) => ricevuto(evento, indirizzi));
        connessione.addEventListener("close", (evento) => {
            const eraAperta = aperta;
            aperta = false;
            mostraPannello();
            // Refused as host (another page took over, a wrong secret): no retrying.
            if (evento.code === 1008) return;
            setTimeout(() => collega(indirizzi), eraAperta ? 250 : attesa);
            attesa = Math.min(attesa * 2, 2000);
        });
    }

    // Whether this page is in a room, and may be its host: the server answers, a plain web server
    // serves the site's own sala.json, which says no.
    let url = "sala.json";
    if (crea) url += `?crea=${encodeURIComponent(crea)}`;
    fetch(url, { cache: "no-store" })
        .then((risposta) => (risposta.ok ? risposta.json() : null))
        .then((sala) => {
            if (sala && sala.sala === true && sala.ospite === true) collega(sala.indirizzi || []);
        })
        .catch(() => {});

    return {
        notifiche: {
            schede({ giocatori, totale }) {
                stato.giocatori = giocatori;
                stato.totale = totale;
                manda({ tipo: "schede", giocatori, totale });
            },
            inizioPartita() {
                stato.inPartita = true;
                stato.estratti = [];
                stato.vincite = [];
                manda({ tipo: "inizioPartita" });
            },
            estrazione({ numero }) {
                stato.estratti.push(numero);
                manda({ tipo: "estrazione", numero });
            },
            vincita({ premio, vincitori }) {
                stato.vincite.push({ premio, vincitori });
                manda({ tipo: "vincita", premio, vincitori });
            },
            finePartita() {
                stato.inPartita = false;
                manda({ tipo: "finePartita" });
            },
            domanda({ schermo: chiesto }) {
                schermo = chiesto;
                mostraPannello();
                scriviRichieste();
            },
        },
        // A run starts: nothing of the last one stays.
        azzera() {
            Object.assign(stato, { giocatori: [], totale: 0, inPartita: false, estratti: [], vincite: [] });
        },
        // A kept run replayed: the room hears nothing of it until its end, then the whole state.
        inRipresa(attiva) {
            quieta = attiva;
            if (attiva) return;
            pubblicaStato();
            scriviRichieste();
        },
        fine() {
            schermo = null;
            mostraPannello();
        },
        inSala: () => aperta,
    };
}
