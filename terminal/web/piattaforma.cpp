// The console services in a web page: the same program compiled to WebAssembly, its terminal an
// xterm.js on the page. The page's script (web/) queues the bytes the terminal sends, shows what
// the game writes and tells the width; under node the same script reads and writes the standard
// streams, so that a whole session can be piped through it as through the native game. xterm.js
// speaks xterm's sequences, so names are edited by the same line editor as on POSIX. What crosses
// to the page is the protocol's (web/protocollo.json); the calls are web/libreria.js.
//
// Escape sequences written beyond the shared ones (terminale.cpp): none.

#include "piattaforma.h"

#include "protocollo.h"
#include "terminale.h"
#include "testo.h"
#include "uscita_buffer.h"
#include "utf16.h"

#include <cstdio>
#include <cstdlib>
#include <emscripten/emscripten.h>
#include <iostream>
#include <string>

extern "C" {
int tombola_leggi(char* dove, int quanti, int attesa);
int tombola_scrivi(const char* dati, int quanti);
int tombola_colonne();
int tombola_ingresso_da_terminale();
int tombola_uscita_su_terminale();
int tombola_processo();
double tombola_avvio();
void tombola_notifica(const char* nome, const char* dati);
void tombola_respira();

// The columns the game gives a character (testo.h), for the page's terminal to measure its text
// as the game does: a name with wide characters or marks is then edited in place.
EMSCRIPTEN_KEEPALIVE int tombola_colonne_di(unsigned punto) {
    if (punto < 0x20 || (punto >= 0x7F && punto < 0xA0) || punto > 0x10FFFF) {
        return 0;
    }
    const std::string carattere = testo::utf8Di(punto);
    return static_cast<int>(testo::colonneCarattere(carattere, 0, carattere.size()));
}
}

namespace terminale {

namespace {

constexpr std::size_t bloccoDaLeggere = 65536;

int erroreDi(int risposta) {
    const auto indice = static_cast<std::size_t>(protocollo::risposte::primoErrore - risposta);
    return indice < protocollo::errori.size() ? protocollo::errori.at(indice) : EIO;
}

int comeAttesa(tasti::Attesa attesa) {
    switch (attesa) {
    case tasti::Attesa::sequenza:
        return protocollo::attese::sequenza;
    case tasti::Attesa::pronto:
        return protocollo::attese::pronto;
    case tasti::Attesa::tasto:
        break;
    }
    return protocollo::attese::tasto;
}

std::size_t scriviNellaPagina(const char* dati, std::size_t quanti) {
    const int esito = tombola_scrivi(dati, static_cast<int>(quanti));
    if (esito != 0) {
        terminaPerErrore("impossibile scrivere sull'uscita", erroreDi(esito));
    }
    return quanti;
}

// A JSON string: a name holds no control byte, but a quote or a backslash may stand in it.
std::string testoJson(const std::string& testo) {
    std::string json = "\"";
    for (const char c : testo) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char codice[8];
            std::snprintf(codice, sizeof codice, "\\u%04x", static_cast<unsigned>(c));
            json += codice;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

// A name as the page is told it: a long one cut at the end of a character, and an ellipsis
// after it, within the same bytes, so that the page shows it as cut.
std::string nomeNotificato(const std::string& nome) {
    if (nome.size() <= protocollo::limiti::byteDelNome) {
        return nome;
    }
    const std::string puntini = "\xe2\x80\xa6"; // U+2026, in UTF-8
    const std::size_t resta = protocollo::limiti::byteDelNome - puntini.size();
    return nome.substr(0, testo::inizioDelCarattere(nome, resta)) + puntini;
}

const char* nomeDi(Domanda domanda) {
    switch (domanda) {
    case Domanda::menu:
        return protocollo::domande::menu;
    case Domanda::numero:
        return protocollo::domande::numero;
    case Domanda::nome:
        return protocollo::domande::nome;
    case Domanda::comandi:
        return protocollo::domande::comandi;
    case Domanda::tasto:
        break;
    }
    return protocollo::domande::tasto;
}

std::string rigaJson(const std::vector<int>& riga) {
    std::string json = "[";
    for (const int numero : riga) {
        json += (json.size() > 1 ? "," : "") + std::to_string(numero);
    }
    return json + "]";
}

std::string schedeJson(const SchedeDiUnGiocatore& giocatore) {
    std::string json;
    for (const auto& righe : giocatore.schede) {
        json += std::string(json.empty() ? "" : ",") + "[" + rigaJson(*righe.at(0)) + "," +
                rigaJson(*righe.at(1)) + "," + rigaJson(*righe.at(2)) + "]";
    }
    return "{\"nome\":" + testoJson(nomeNotificato(*giocatore.nome)) + ",\"schede\":[" + json +
           "]}";
}

void notifica(const char* nome, const std::string& dati) {
    tombola_notifica(nome, dati.c_str());
}

class PiattaformaWeb final : public Piattaforma {
public:
    long leggi(char* dove, std::size_t quanti, tasti::Attesa attesa) override {
        for (;;) {
            const int letti = tombola_leggi(dove, static_cast<int>(quanti), comeAttesa(attesa));
            if (letti == protocollo::risposte::ridimensionato) {
                sessione().ridimensiona();
            } else if (letti <= protocollo::risposte::primoErrore) {
                terminaPerErrore("impossibile leggere l'ingresso", erroreDi(letti));
            } else {
                return letti == protocollo::risposte::nienteEntroLAttesa ? -1 : letti;
            }
        }
    }
    // At the page's terminal a byte at a time, as on POSIX: the page keeps what the game has read
    // and gives it back by the same reads.
    std::size_t bloccoDiLettura() override {
        return tombola_ingresso_da_terminale() != 0 ? 1 : bloccoDaLeggere;
    }
    tasti::Provenienza provenienza() override {
        return tombola_ingresso_da_terminale() != 0 ? tasti::Provenienza::terminale
                                                    : tasti::Provenienza::flusso;
    }

    std::streambuf* uscita() override {
        // Never destroyed: std::cout is flushed through it as the program exits.
        static auto* istanza = new UscitaConBuffer(scriviNellaPagina);
        return istanza;
    }
    bool uscitaSuTerminale() override { return tombola_uscita_su_terminale() != 0; }
    std::size_t colonne() override {
        const int colonne = tombola_colonne();
        return colonne > 0 ? static_cast<std::size_t>(colonne) : 0;
    }

    // The terminal keeps its modes: there is nothing to put back but the cursor at a line's start.
    void ripristina() override {
        if (sessione().colonna() != 0) {
            std::cout << "\r\n" << std::flush;
        }
    }

    [[noreturn]] void esciPerErrore(const std::string& riga) override {
        std::fputs((riga + "\n").c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }

    std::size_t titolariDaNotificare() override { return protocollo::limiti::titolariNotificati; }

    void notificaEstrazione(int numero,
                            const std::vector<TitolareDellEstratto>& titolari) override {
        std::string elenco;
        for (const TitolareDellEstratto& titolare : titolari) {
            elenco += std::string(elenco.empty() ? "" : ",") +
                      "{\"nome\":" + testoJson(nomeNotificato(*titolare.nome)) +
                      ",\"scheda\":" + std::to_string(titolare.scheda) + "}";
        }
        notifica(protocollo::notifiche::estrazione,
                 "{\"numero\":" + std::to_string(numero) + ",\"titolari\":[" + elenco + "]}");
    }

    void notificaVincita(const std::string& premio,
                         const std::vector<std::string>& vincitori) override {
        std::string nomi;
        for (const std::string& nome : vincitori) {
            nomi += (nomi.empty() ? "" : ",") + testoJson(nome);
        }
        notifica(protocollo::notifiche::vincita,
                 "{\"premio\":" + testoJson(premio) + ",\"vincitori\":[" + nomi + "]}");
    }

    void notificaDomanda(Domanda domanda) override {
        notifica(protocollo::notifiche::domanda,
                 std::string("{\"schermo\":") + testoJson(nomeDi(domanda)) + "}");
    }

    std::size_t schedeDaNotificare() override { return protocollo::limiti::schedeNotificate; }

    void notificaSchede(const std::vector<SchedeDiUnGiocatore>& giocatori,
                        std::uint64_t totale) override {
        std::string elenco;
        for (const SchedeDiUnGiocatore& giocatore : giocatori) {
            elenco += (elenco.empty() ? "" : ",") + schedeJson(giocatore);
        }
        notifica(protocollo::notifiche::schede,
                 "{\"giocatori\":[" + elenco + "],\"totale\":" + std::to_string(totale) + "}");
    }

    void notificaInizioPartita() override { notifica(protocollo::notifiche::inizioPartita, "{}"); }
    void notificaFinePartita() override { notifica(protocollo::notifiche::finePartita, "{}"); }

    std::uint32_t processo() override { return static_cast<std::uint32_t>(tombola_processo()); }

    // The page's own start of the run, in milliseconds, which it keeps with the run.
    std::optional<std::int64_t> oraDellAvvio() override {
        const double millisecondi = tombola_avvio();
        if (!(millisecondi > 0)) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(millisecondi) * 1000000;
    }

    // The page draws and takes its events while the game waits: long work lets it live.
    void respira() override { tombola_respira(); }

    int concludi(int stato) override {
        std::exit(stato); // once main has awaited, its return value would be lost
    }
};

} // namespace

Piattaforma& piattaforma() {
    static PiattaformaWeb istanza;
    return istanza;
}

} // namespace terminale
