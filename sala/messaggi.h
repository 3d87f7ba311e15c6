// The room's messages, small JSON objects each with its "tipo": what the host's page publishes
// (the game's own notifications, and its whole state after a reload or a reconnection), what a
// phone may say (which players it follows, a request to join) and what the server sends. Every
// message read is checked whole here, so that the room's state only ever holds what is valid, and
// every message sent is written anew from that state, never passed on as it came.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sala {

constexpr std::size_t numeriDelTabellone = 90;
constexpr std::size_t schedeAlPiu = 600;    // the cards a roster's notification carries at most
constexpr std::size_t byteDelNome = 256;    // a name's bytes at most, as the game cuts it
constexpr std::size_t nomiDellaScelta = 32; // the players one phone may follow
constexpr int schedeRichiesteAlPiu = 12;

// Three rows of five numbers, as the listing shows them.
using Scheda = std::array<std::array<int, 5>, 3>;

struct GiocatoreDellaSala {
    std::string nome;
    std::vector<Scheda> schede;
    bool operator==(const GiocatoreDellaSala& altro) const {
        return nome == altro.nome && schede == altro.schede;
    }
};

struct VincitaDellaSala {
    std::string premio; // Ambo, Terno, Quaterna, Cinquina, Tombola
    std::vector<std::string> vincitori;
    bool operator==(const VincitaDellaSala& altra) const {
        return premio == altra.premio && vincitori == altra.vincitori;
    }
};

// The room as the phones see it.
struct StatoDellaSala {
    std::vector<GiocatoreDellaSala> giocatori;
    std::size_t totale = 0; // the cards of the whole roster, beyond those carried
    bool inPartita = false;
    std::vector<int> estratti;
    std::vector<VincitaDellaSala> vincite;
    bool operator==(const StatoDellaSala& altro) const {
        return giocatori == altro.giocatori && totale == altro.totale &&
               inPartita == altro.inPartita && estratti == altro.estratti &&
               vincite == altro.vincite;
    }
};

// What the host publishes.
namespace ospite {
struct Schede {
    std::vector<GiocatoreDellaSala> giocatori;
    std::size_t totale = 0;
};
struct InizioPartita {};
struct Estrazione {
    int numero = 0;
};
struct Vincita {
    VincitaDellaSala vincita;
};
struct FinePartita {};
struct Stato {
    StatoDellaSala stato;
};
// The host's answer to a phone's request to join.
struct Risposta {
    unsigned long long telefono = 0;
    bool accettata = false;
};
using Messaggio =
    std::variant<Schede, InizioPartita, Estrazione, Vincita, FinePartita, Stato, Risposta>;
} // namespace ospite

// What a phone may say.
namespace telefono {
struct Scelta {
    std::vector<std::string> nomi;
};
struct Richiesta {
    std::string nome;
    int schede = 0;
};
using Messaggio = std::variant<Scelta, Richiesta>;
} // namespace telefono

// Whether `premio` is among `vincite` already: a match awards each prize once.
bool giaVinto(const std::vector<VincitaDellaSala>& vincite, std::string_view premio);

// A message read, or nothing when it is not one of its sender's messages, whole and valid.
std::optional<ospite::Messaggio> leggiDallOspite(std::string_view testo);
std::optional<telefono::Messaggio> leggiDalTelefono(std::string_view testo);

// The messages the server sends.
std::string scriviStato(const StatoDellaSala& stato, bool conOspite);
std::string scriviSchede(const std::vector<GiocatoreDellaSala>& giocatori, std::size_t totale);
std::string scriviInizioPartita();
std::string scriviEstrazione(int numero);
std::string scriviVincita(const VincitaDellaSala& vincita);
std::string scriviFinePartita();
std::string scriviOspite(bool presente);
// To the host: its room's code, which the phones' link holds, and the secret that opens it.
std::string scriviStanza(std::string_view codice, std::string_view chiave);
std::string scriviTelefoni(std::size_t quanti);
std::string scriviRichiesta(unsigned long long telefono, std::string_view nome, int schede);
std::string scriviRisposta(bool accettata);

} // namespace sala
