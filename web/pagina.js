// The page: the terminal fills the window and follows its size, keeps the focus, and hands the
// game what is typed; when the game ends its last screen stays and a new game can be started.
"use strict";

(function () {
    const contenitore = document.getElementById("terminale");
    const stato = document.getElementById("stato");
    const nuova = document.getElementById("nuova");

    const voce = creaVoce(document.getElementById("voce"), document.getElementById("statoVoce"));
    const stampa = creaStampa(
        document.getElementById("stampaSchede"),
        document.getElementById("stampa"),
        document.getElementById("statoStampa"),
    );

    const terminale = new Terminal({
        convertEol: true, // a newline returns to the first column, as a terminal's own output does
        cursorBlink: true,
        fontSize: 16,
        scrollback: 1000,
    });
    const adattatore = new FitAddon.FitAddon();
    terminale.loadAddon(adattatore);
    terminale.open(contenitore);
    adattatore.fit();

    const codifica = new TextEncoder();
    let piattaforma = null;
    let inCorso = false;
    let scrittureInCorso = 0;

    function adatta() {
        const prima = terminale.cols;
        adattatore.fit();
        if (piattaforma && terminale.cols !== prima) piattaforma.ridimensiona();
    }
    new ResizeObserver(adatta).observe(contenitore);
    window.addEventListener("resize", adatta);

    terminale.onData((testo) => {
        if (piattaforma && inCorso) piattaforma.accoda(codifica.encode(testo));
    });
    contenitore.addEventListener("click", () => terminale.focus());

    function finita(codice) {
        inCorso = false;
        stampa.notifiche.domanda({ schermo: null });
        stato.textContent =
            codice === 0 ? "Il gioco è finito." : "Il gioco si è interrotto (stato " + codice + ").";
        nuova.hidden = false;
        nuova.focus();
    }

    function avvia() {
        nuova.hidden = true;
        stampa.azzera();
        terminale.reset();
        stato.textContent = "Si gioca: i tasti vanno al terminale.";
        piattaforma = creaPiattaforma({
            scrivi: (byte) => {
                ++scrittureInCorso;
                terminale.write(new Uint8Array(byte), () => --scrittureInCorso);
            },
            colonne: () => terminale.cols,
            ingressoDaTerminale: true,
            uscitaSuTerminale: true,
            attesaSequenzaMs: 50,
            notifiche: { ...voce, ...stampa.notifiche },
        });
        inCorso = true;
        creaTombola({
            tombola: piattaforma,
            printErr: (testo) => console.error(testo),
            onExit: finita,
            onAbort: () => finita(-1),
        }).catch((errore) => {
            console.error(errore);
            finita(-1);
        });
        terminale.focus();
    }

    // The runtime ends a run by throwing its exit status through the game's last await: that is
    // the end of the game, not an error of the page.
    window.addEventListener("unhandledrejection", (evento) => {
        if (evento.reason && evento.reason.name === "ExitStatus") evento.preventDefault();
    });
    window.addEventListener("error", (evento) => {
        if (evento.error && evento.error.name === "ExitStatus") evento.preventDefault();
    });

    // After a control, the keys go to the terminal again.
    for (const controllo of ["voce", "stampaSchede"]) {
        document.getElementById(controllo).addEventListener("click", () => terminale.focus());
    }

    nuova.addEventListener("click", () => {
        avvia();
        terminale.focus();
    });

    // For the tests: the terminal, to read its rows, and whether the game has taken every key and
    // its screen is all drawn, so that a test's next key comes when a person's would.
    window.tombola = {
        terminale,
        finita: () => !inCorso,
        quieto: () =>
            scrittureInCorso === 0 && (!inCorso || (piattaforma !== null && piattaforma.inAttesaDiUnTasto())),
    };

    if ("serviceWorker" in navigator) {
        navigator.serviceWorker.register("sw.js").catch((errore) => console.warn(errore));
    }
    avvia();
})();
