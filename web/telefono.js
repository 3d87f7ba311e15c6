"use strict";

// A phone in the room: it follows the players it chose (kept on the phone), their cards marked by
// the game's own draws as the host's page publishes them, the last number with its smorfia, the
// prizes, the screen kept awake during a match; it may ask to join. It only reads: what it says is its choice and its request. It comes
// back by itself after a reload, a sleep or a lost network, and finds a restarted server again.
(function () {
    const $ = (id) => document.getElementById(id);
    const codice = new URLSearchParams(location.search).get("stanza") || "";
    const chiaveScelta = "tombola.telefono." + codice;

    // The room as last heard, kept on the phone: opened again without a network, it shows it.
    const chiaveStato = "tombola.telefono.stato." + codice;
    let stato = leggiStato() || { ospite: false, giocatori: [], inPartita: false, estratti: [], vincite: [] };
    let scelti = leggiScelta();
    // Names asked for and accepted, followed once the roster holds them.
    let attesi = [];
    let connessione = null;
    let attesa = 250;
    let ricollega = null;

    function leggiScelta() {
        try {
            const letti = JSON.parse(localStorage.getItem(chiaveScelta) || "[]");
            return Array.isArray(letti) ? letti.filter((nome) => typeof nome === "string") : [];
        } catch (errore) {
            return [];
        }
    }

    function leggiStato() {
        try {
            const letto = JSON.parse(localStorage.getItem(chiaveStato) || "null");
            const liste = letto && ["giocatori", "estratti", "vincite"].every((nome) => Array.isArray(letto[nome]));
            return liste ? { ...letto, ospite: false, inPartita: false } : null;
        } catch (errore) {
            return null;
        }
    }

    function salvaStato() {
        try {
            localStorage.setItem(chiaveStato, JSON.stringify(stato));
        } catch (errore) {
            // kept in this page only
        }
    }

    function salvaScelta() {
        try {
            localStorage.setItem(chiaveScelta, JSON.stringify(scelti));
        } catch (errore) {
            // a phone that keeps nothing follows its players until it reloads
        }
        manda({ tipo: "scelta", nomi: scelti.slice(0, 32) });
    }

    function manda(messaggio) {
        if (connessione && connessione.readyState === WebSocket.OPEN) connessione.send(JSON.stringify(messaggio));
    }

    const nomiDelRoster = () => [...new Set(stato.giocatori.map((giocatore) => giocatore.nome))];

    function mostraNomi() {
        const nomi = $("nomi");
        nomi.replaceChildren(
            ...nomiDelRoster().map((nome) => {
                const pulsante = document.createElement("button");
                pulsante.type = "button";
                pulsante.textContent = nome;
                pulsante.setAttribute("aria-pressed", String(scelti.includes(nome)));
                pulsante.addEventListener("click", () => {
                    scelti = scelti.includes(nome) ? scelti.filter((n) => n !== nome) : [...scelti, nome];
                    pulsante.setAttribute("aria-pressed", String(scelti.includes(nome)));
                    salvaScelta();
                });
                return pulsante;
            }),
        );
        if (nomi.childElementCount === 0) {
            const vuoto = document.createElement("p");
            vuoto.textContent = "Nessun giocatore ancora.";
            nomi.append(vuoto);
        }
    }

    let scegliendo = true;
    function mostra(sceglie) {
        scegliendo = sceglie;
        $("scelta").hidden = !sceglie;
        $("gioco").hidden = sceglie;
        if (sceglie) mostraNomi();
        else disegna();
    }

    function cella(numero) {
        const td = document.createElement("td");
        td.textContent = String(numero);
        if (stato.estratti.includes(numero)) {
            td.className = "estratto";
            td.setAttribute("aria-label", `${numero}, estratto`);
        }
        return td;
    }

    function disegnaSchede() {
        const tabelle = [];
        for (const giocatore of stato.giocatori) {
            if (!scelti.includes(giocatore.nome)) continue;
            giocatore.schede.forEach((righe, indice) => {
                const tabella = document.createElement("table");
                const titolo = document.createElement("caption");
                titolo.textContent = `${giocatore.nome}, scheda n. ${indice + 1}`;
                tabella.append(titolo);
                for (const riga of righe) {
                    const tr = document.createElement("tr");
                    tr.append(...riga.map(cella));
                    tabella.append(tr);
                }
                tabelle.push(tabella);
            });
        }
        $("schede").replaceChildren(...tabelle);
    }

    function disegnaEstrazione() {
        const estratti = stato.estratti;
        const ultimo = estratti[estratti.length - 1];
        $("ultimo").textContent = ultimo ? String(ultimo) : "–";
        const detto = ultimo && self.smorfia ? self.smorfia[ultimo] : null;
        $("smorfia").textContent = detto ? `${detto[0]} (${detto[1]})` : "";
        $("prima").textContent = estratti.slice(-6, -1).reverse().join(" ");
        $("quanti").textContent = `${estratti.length} di 90`;
    }

    function disegnaPremi() {
        $("premi").replaceChildren(
            ...stato.vincite.map(({ premio, vincitori }) => {
                const voce = document.createElement("li");
                voce.textContent = `${premio}: ${vincitori.join(", ")}`;
                return voce;
            }),
        );
        const mio = [...stato.vincite].reverse().find(({ vincitori }) => vincitori.some((nome) => scelti.includes(nome)));
        $("festa").textContent = mio ? `Hai fatto ${mio.premio}!` : "";
    }

    function disegna() {
        disegnaEstrazione();
        disegnaPremi();
        disegnaSchede();
    }

    // A new roster: players followed who are no longer in it are dropped, and the phone says so;
    // accepted newcomers are followed once they are in.
    function nuovoRoster() {
        const nomi = nomiDelRoster();
        const tolti = scelti.filter((nome) => !nomi.includes(nome));
        const arrivati = attesi.filter((nome) => nomi.includes(nome) && !scelti.includes(nome));
        attesi = attesi.filter((nome) => !nomi.includes(nome));
        if (tolti.length > 0 || arrivati.length > 0) {
            scelti = scelti.filter((nome) => nomi.includes(nome)).concat(arrivati);
            salvaScelta();
        }
        if (tolti.length > 0) {
            $("avviso").textContent =
                tolti.length === 1 ? `${tolti[0]} non è più tra i giocatori.` : `${tolti.join(", ")} non sono più tra i giocatori.`;
            mostra(true);
            return;
        }
        if (arrivati.length > 0) {
            $("esitoRichiesta").textContent = "";
            mostra(false);
            return;
        }
        if (scegliendo) mostraNomi();
        else disegna();
    }

    function suUnaMiaScheda(numero) {
        return stato.giocatori.some(
            (giocatore) => scelti.includes(giocatore.nome) && giocatore.schede.some((righe) => righe.some((riga) => riga.includes(numero))),
        );
    }

    function ricevuto(evento) {
        const messaggio = leggiMessaggio(evento.data);
        if (!messaggio) return;
        aggiorna(messaggio);
        sveglia();
        salvaStato();
    }

    function aggiorna(messaggio) {
        switch (messaggio.tipo) {
        case "stato":
            // A restarted server's empty room, no host in yet: what the phone had stands until
            // the host gives the room's state again.
            if (messaggio.ospite || messaggio.giocatori.length > 0 || messaggio.estratti.length > 0) stato = messaggio;
            ospite(messaggio.ospite);
            // Without its host the room may hold a restarted server's empty state: no roster yet.
            if (messaggio.ospite) nuovoRoster();
            else if (scegliendo) mostraNomi();
            else disegna();
            break;
        case "schede":
            stato.giocatori = messaggio.giocatori;
            nuovoRoster();
            break;
        case "inizioPartita":
            stato.inPartita = true;
            stato.estratti = [];
            stato.vincite = [];
            if (!scegliendo) disegna();
            break;
        case "estrazione":
            stato.estratti.push(messaggio.numero);
            if (!scegliendo) disegna();
            if (suUnaMiaScheda(messaggio.numero) && navigator.vibrate) navigator.vibrate(200);
            break;
        case "vincita":
            stato.vincite.push({ premio: messaggio.premio, vincitori: messaggio.vincitori });
            if (!scegliendo) disegna();
            break;
        case "finePartita":
            stato.inPartita = false;
            break;
        case "ospite":
            ospite(messaggio.presente);
            break;
        case "risposta":
            $("esitoRichiesta").textContent = messaggio.accettata
                ? "Accettato: entri in gioco al prossimo menu."
                : "La richiesta non è stata accolta.";
            if (!messaggio.accettata) attesi = [];
            break;
        default:
            break;
        }
    }

    // Over HTTPS the screen stays awake while a match runs, taken again when the page comes back
    // into view, let go at the match's end; where the browser has no wake lock or refuses it,
    // the screen sleeps as it would.
    let blocco = null;
    let chiedendo = false;
    // Refused (a battery saver, say): not asked again until the page is next in view.
    let negato = false;
    async function tieniSveglio() {
        if (!stato.inPartita || blocco || chiedendo || negato || !navigator.wakeLock || document.visibilityState !== "visible") return;
        chiedendo = true;
        try {
            blocco = await navigator.wakeLock.request("screen");
            blocco.addEventListener("release", () => {
                blocco = null;
            });
            if (!stato.inPartita) lasciaDormire();
        } catch (errore) {
            blocco = null;
            negato = true;
        }
        chiedendo = false;
    }

    function lasciaDormire() {
        if (blocco) blocco.release().catch(() => {});
        blocco = null;
    }

    function sveglia() {
        if (stato.inPartita) tieniSveglio();
        else lasciaDormire();
    }

    function ospite(presente) {
        $("collegamento").textContent = presente ? "In sala." : "In sala: si aspetta la pagina del gioco.";
    }

    function collega() {
        clearTimeout(ricollega);
        ricollega = null;
        if (connessione && connessione.readyState <= WebSocket.OPEN) return;
        const protocollo = location.protocol === "https:" ? "wss:" : "ws:";
        connessione = new WebSocket(`${protocollo}//${location.host}/sala?stanza=${encodeURIComponent(codice)}`);
        connessione.addEventListener("open", () => {
            attesa = 250;
            salvaScelta();
        });
        connessione.addEventListener("message", ricevuto);
        connessione.addEventListener("close", (evento) => {
            $("collegamento").textContent = evento.reason
                ? `Fuori dalla sala: ${evento.reason}`
                : "Collegamento perso: si riprova…";
            // Tried again soon, then less often, never more than 2 s apart.
            ricollega = setTimeout(collega, attesa);
            attesa = Math.min(attesa * 2, 2000);
        });
    }

    $("fatto").addEventListener("click", () => {
        $("avviso").textContent = "";
        mostra(false);
    });
    $("cambia").addEventListener("click", () => mostra(true));
    $("richiesta").addEventListener("submit", (evento) => {
        evento.preventDefault();
        const nome = $("nome").value.trim();
        const schede = Number($("quante").value);
        if (!nome || !Number.isInteger(schede) || schede < 1 || schede > 12) return;
        attesi = nome.split(/\s+/);
        manda({ tipo: "richiesta", nome, schede });
        $("esitoRichiesta").textContent = "Richiesta inviata: aspetta l'ospite.";
    });
    // Back from a sleep or a lost network: at once, not at the next try.
    window.addEventListener("online", () => {
        attesa = 250;
        if (ricollega) collega();
    });
    document.addEventListener("visibilitychange", () => {
        if (document.visibilityState === "visible" && ricollega) collega();
        if (document.visibilityState === "visible") negato = false;
        sveglia();
    });

    if (!/^[0-9a-f]{32}$/.test(codice)) {
        $("collegamento").textContent = "Questo link non porta a nessuna sala.";
        return;
    }
    mostra(scelti.length === 0);
    collega();

    // Where the page is a secure context (over HTTPS), the site's service worker keeps its files:
    // the view opens again without a network, and comes back to the room once there is one.
    // A new version of the site takes over at the next load outside a match, so that a phone never
    // keeps an old view of a room.
    if ("serviceWorker" in navigator) {
        let aggiornando = false;
        navigator.serviceWorker.addEventListener("controllerchange", () => {
            if (aggiornando) location.reload();
        });
        navigator.serviceWorker
            .register("sw.js")
            .then((registrazione) => {
                if (registrazione.waiting && navigator.serviceWorker.controller && !stato.inPartita) {
                    aggiornando = true;
                    registrazione.waiting.postMessage("aggiorna");
                }
            })
            .catch((errore) => console.warn(errore));
    }

    // For the tests: whether the phone is in the room.
    window.telefono = { collegato: () => connessione !== null && connessione.readyState === WebSocket.OPEN };
})();
