/*
 * Turns the JSON text of the host and the phones into typed messages, and the room's state and
 * notifications back into JSON. A reader parses the text with leggiJson under limits of its own,
 * tipoDi finds the message's type, and small checkers copy out the members, returning false at the
 * first thing wrong. What they had filled by then is dropped with the local struct, so a caller
 * gets a whole message or nothing. The writers build their text by appending, with names, prizes
 * and codes going through scriviTesto. The functions share no state and can be called in any
 * order.
 */
#include "messaggi.h"

#include "json.h"

#include <algorithm>
#include <cmath>

namespace sala {

namespace {

// Names are compared exactly, capitals included. The array's size is also the most prizes
// estrattiEVincite takes in a state.
constexpr std::array<std::string_view, 5> premi = {"Ambo", "Terno", "Quaterna", "Cinquina",
                                                   "Tombola"};

// JSON numbers are doubles here: 4.0 passes as 4, 4.5 does not. The range is tested before the
// cast, since casting a double that long long cannot hold is undefined behaviour; infinity fails
// the range test and NaN the floor comparison, being unequal to itself.
bool intero(const Valore* valore, long long minimo, long long massimo, long long& uscita) {
    if (valore == nullptr || valore->tipo != Valore::Tipo::numero) {
        return false;
    }
    const double numero = valore->numero;
    if (std::floor(numero) != numero || numero < static_cast<double>(minimo) ||
        numero > static_cast<double>(massimo)) {
        return false;
    }
    uscita = static_cast<long long>(numero);
    return true;
}

bool numeroDelTabellone(const Valore* valore, int& uscita) {
    long long letto = 0;
    if (!intero(valore, 1, numeriDelTabellone, letto)) {
        return false;
    }
    uscita = static_cast<int>(letto);
    return true;
}

// A name: a non-empty string of at most byteDelNome bytes, no control characters.
bool nome(const Valore* valore, std::string& uscita) {
    if (valore == nullptr || valore->tipo != Valore::Tipo::testo || valore->testo.empty() ||
        valore->testo.size() > byteDelNome) {
        return false;
    }
    // The cast matters where char is signed: the bytes of "ò", 0xC3 0xB2, would be negative, hence
    // below 0x20, and accented names would be refused.
    const bool controlli = std::any_of(valore->testo.begin(), valore->testo.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    if (controlli) {
        return false;
    }
    uscita = valore->testo;
    return true;
}

// An empty list passes, and so do repeated names; vincita adds its own test for an empty one. The
// length is checked before a single name is copied.
bool nomi(const Valore* valore, std::size_t alPiu, std::vector<std::string>& uscita) {
    if (valore == nullptr || valore->tipo != Valore::Tipo::lista || valore->lista.size() > alPiu) {
        return false;
    }
    for (const Valore& elemento : valore->lista) {
        std::string letto;
        if (!nome(&elemento, letto)) {
            return false;
        }
        uscita.push_back(std::move(letto));
    }
    return true;
}

// Exactly three rows of five numbers from 1 to 90, written straight into `uscita`, which may be
// left half filled on failure.
bool scheda(const Valore& valore, Scheda& uscita) {
    if (valore.tipo != Valore::Tipo::lista || valore.lista.size() != 3) {
        return false;
    }
    for (std::size_t r = 0; r < 3; ++r) {
        const Valore& riga = valore.lista.at(r);
        if (riga.tipo != Valore::Tipo::lista || riga.lista.size() != 5) {
            return false;
        }
        for (std::size_t c = 0; c < 5; ++c) {
            if (!numeroDelTabellone(&riga.lista.at(c), uscita.at(r).at(c))) {
                return false;
            }
        }
    }
    return true;
}

// The cards are counted over the whole roster, and each player's are added before they are read:
// players with 400 and 201 cards reach 601, past schedeAlPiu, and the second one's cards are never
// copied. A player with no cards is accepted; an element that is no object fails, since membro
// gives null.
bool giocatori(const Valore* valore, std::vector<GiocatoreDellaSala>& uscita) {
    if (valore == nullptr || valore->tipo != Valore::Tipo::lista) {
        return false;
    }
    std::size_t schede = 0;
    for (const Valore& elemento : valore->lista) {
        GiocatoreDellaSala giocatore;
        const Valore* suoSchede = elemento.membro("schede");
        if (!nome(elemento.membro("nome"), giocatore.nome) || suoSchede == nullptr ||
            suoSchede->tipo != Valore::Tipo::lista) {
            return false;
        }
        schede += suoSchede->lista.size();
        if (schede > schedeAlPiu) {
            return false;
        }
        for (const Valore& s : suoSchede->lista) {
            giocatore.schede.emplace_back();
            if (!scheda(s, giocatore.schede.back())) {
                return false;
            }
        }
        uscita.push_back(std::move(giocatore));
    }
    return true;
}

bool totale(const Valore* valore, std::size_t& uscita) {
    long long letto = 0;
    // Up to 2^53, below which a double holds each integer exactly. The total is not compared with
    // the cards carried, which it may exceed.
    if (!intero(valore, 0, 1LL << 53, letto)) {
        return false;
    }
    uscita = static_cast<std::size_t>(letto);
    return true;
}

// Takes whatever object holds `premio` and `vincitori`: the "vincita" message itself or one
// element of a state's `vincite`. At least one winner is required.
bool vincita(const Valore& valore, VincitaDellaSala& uscita) {
    const Valore* premio = valore.membro("premio");
    if (premio == nullptr || premio->tipo != Valore::Tipo::testo ||
        std::find(premi.begin(), premi.end(), premio->testo) == premi.end()) {
        return false;
    }
    uscita.premio = premio->testo;
    return nomi(valore.membro("vincitori"), schedeAlPiu, uscita.vincitori) &&
           !uscita.vincitori.empty();
}

// Draws and prizes as a match can have them: each number once, each prize once.
bool estrattiEVincite(const Valore& valore, StatoDellaSala& stato) {
    const Valore* estratti = valore.membro("estratti");
    const Valore* vincite = valore.membro("vincite");
    if (estratti == nullptr || estratti->tipo != Valore::Tipo::lista ||
        estratti->lista.size() > numeriDelTabellone || vincite == nullptr ||
        vincite->tipo != Valore::Tipo::lista || vincite->lista.size() > premi.size()) {
        return false;
    }
    // One slot more than the numbers, so that a number is its own index and slot 0 stays unused.
    // In [5, 90, 5] the third element finds slot 5 set and the whole state is refused.
    std::array<bool, numeriDelTabellone + 1> visti{};
    for (const Valore& elemento : estratti->lista) {
        int numero = 0;
        if (!numeroDelTabellone(&elemento, numero) || visti.at(numero)) {
            return false;
        }
        visti.at(numero) = true;
        stato.estratti.push_back(numero);
    }
    for (const Valore& elemento : vincite->lista) {
        VincitaDellaSala letta;
        // Compared with the prizes already read into `stato`, so the caller must pass one with
        // empty lists, as messaggioDellOspite does.
        if (!vincita(elemento, letta) || giaVinto(stato.vincite, letta.premio)) {
            return false;
        }
        stato.vincite.push_back(std::move(letta));
    }
    return true;
}

// Each branch returns only once its checks pass; a failed check or an unknown type falls to the
// nullopt at the end. Members that a message does not use are ignored.
std::optional<ospite::Messaggio> messaggioDellOspite(const Valore& valore, std::string_view tipo) {
    if (tipo == "schede") {
        ospite::Schede schede;
        if (giocatori(valore.membro("giocatori"), schede.giocatori) &&
            totale(valore.membro("totale"), schede.totale)) {
            return schede;
        }
    } else if (tipo == "inizioPartita") {
        return ospite::InizioPartita{};
    } else if (tipo == "finePartita") {
        return ospite::FinePartita{};
    } else if (tipo == "estrazione") {
        ospite::Estrazione estrazione;
        if (numeroDelTabellone(valore.membro("numero"), estrazione.numero)) {
            return estrazione;
        }
    } else if (tipo == "vincita") {
        ospite::Vincita letta;
        if (vincita(valore, letta.vincita)) {
            return letta;
        }
    } else if (tipo == "stato") {
        ospite::Stato stato;
        const Valore* inPartita = valore.membro("inPartita");
        if (giocatori(valore.membro("giocatori"), stato.stato.giocatori) &&
            totale(valore.membro("totale"), stato.stato.totale) && inPartita != nullptr &&
            inPartita->tipo == Valore::Tipo::booleano && estrattiEVincite(valore, stato.stato)) {
            stato.stato.inPartita = inPartita->booleano;
            return stato;
        }
    } else if (tipo == "risposta") {
        ospite::Risposta risposta;
        long long telefono = 0;
        const Valore* accettata = valore.membro("accettata");
        // The phone's number comes back as a double, hence the same 2^53 bound as in totale.
        if (intero(valore.membro("telefono"), 0, 1LL << 53, telefono) && accettata != nullptr &&
            accettata->tipo == Valore::Tipo::booleano) {
            risposta.telefono = static_cast<unsigned long long>(telefono);
            risposta.accettata = accettata->booleano;
            return risposta;
        }
    }
    return std::nullopt;
}

// The result points into `valore`, so it lasts only as long as the caller's own object. It is null
// when nothing was parsed, when there is no `tipo` and when that is no string.
const Valore* tipoDi(const std::optional<Valore>& valore) {
    if (!valore) {
        return nullptr;
    }
    const Valore* tipo = valore->membro("tipo");
    return tipo != nullptr && tipo->tipo == Valore::Tipo::testo ? tipo : nullptr;
}

void scriviNomi(std::string& uscita, const std::vector<std::string>& nomi) {
    uscita += '[';
    for (std::size_t i = 0; i < nomi.size(); ++i) {
        if (i > 0) {
            uscita += ',';
        }
        scriviTesto(uscita, nomi.at(i));
    }
    uscita += ']';
}

// Gives the shape that giocatori reads: a player with one card becomes
// {"nome":"A","schede":[[[1,2,3,4,5],[...],[...]]]}.
void scriviGiocatori(std::string& uscita, const std::vector<GiocatoreDellaSala>& giocatori) {
    uscita += '[';
    for (std::size_t g = 0; g < giocatori.size(); ++g) {
        const GiocatoreDellaSala& giocatore = giocatori.at(g);
        uscita += g > 0 ? ",{\"nome\":" : "{\"nome\":";
        scriviTesto(uscita, giocatore.nome);
        uscita += ",\"schede\":[";
        for (std::size_t s = 0; s < giocatore.schede.size(); ++s) {
            uscita += s > 0 ? ",[" : "[";
            for (std::size_t r = 0; r < 3; ++r) {
                uscita += r > 0 ? ",[" : "[";
                for (std::size_t c = 0; c < 5; ++c) {
                    if (c > 0) {
                        uscita += ',';
                    }
                    uscita += std::to_string(giocatore.schede.at(s).at(r).at(c));
                }
                uscita += ']';
            }
            uscita += ']';
        }
        uscita += "]}";
    }
    uscita += ']';
}

// The members without braces, so that scriviVincita can put them after its `tipo` and scriviStato
// inside an object of the list.
void scriviVincitaIn(std::string& uscita, const VincitaDellaSala& vincita) {
    uscita += "\"premio\":";
    scriviTesto(uscita, vincita.premio);
    uscita += ",\"vincitori\":";
    scriviNomi(uscita, vincita.vincitori);
}

} // namespace

bool giaVinto(const std::vector<VincitaDellaSala>& vincite, std::string_view premio) {
    return std::any_of(vincite.begin(), vincite.end(),
                       [&](const VincitaDellaSala& vincita) { return vincita.premio == premio; });
}

std::optional<ospite::Messaggio> leggiDallOspite(std::string_view testo) {
    // A state's cards nest six containers deep, from the message down to a row, within the 8
    // allowed. At the cap of 600 cards they take 600 * 19 = 11400 values (the card, its three
    // rows, fifteen numbers), well under 200000.
    const std::optional<Valore> valore = leggiJson(testo, 8, 200000);
    const Valore* tipo = tipoDi(valore);
    return tipo != nullptr ? messaggioDellOspite(*valore, tipo->testo) : std::nullopt;
}

std::optional<telefono::Messaggio> leggiDalTelefono(std::string_view testo) {
    // Much tighter than for the host: a choice of 32 names is an object holding a string and a
    // list, 35 values in all.
    const std::optional<Valore> valore = leggiJson(testo, 4, 200);
    const Valore* tipo = tipoDi(valore);
    if (tipo == nullptr) {
        return std::nullopt;
    }
    if (tipo->testo == "scelta") {
        telefono::Scelta scelta;
        if (nomi(valore->membro("nomi"), nomiDellaScelta, scelta.nomi)) {
            return scelta;
        }
    } else if (tipo->testo == "richiesta") {
        telefono::Richiesta richiesta;
        long long schede = 0;
        if (nome(valore->membro("nome"), richiesta.nome) &&
            intero(valore->membro("schede"), 1, schedeRichiesteAlPiu, schede)) {
            richiesta.schede = static_cast<int>(schede);
            return richiesta;
        }
    }
    return std::nullopt;
}

std::string scriviStato(const StatoDellaSala& stato, bool conOspite) {
    std::string uscita = "{\"tipo\":\"stato\",\"ospite\":";
    uscita += conOspite ? "true" : "false";
    uscita += ",\"giocatori\":";
    scriviGiocatori(uscita, stato.giocatori);
    uscita += ",\"totale\":" + std::to_string(stato.totale);
    uscita += ",\"inPartita\":";
    uscita += stato.inPartita ? "true" : "false";
    uscita += ",\"estratti\":[";
    for (std::size_t i = 0; i < stato.estratti.size(); ++i) {
        if (i > 0) {
            uscita += ',';
        }
        uscita += std::to_string(stato.estratti.at(i));
    }
    uscita += "],\"vincite\":[";
    for (std::size_t i = 0; i < stato.vincite.size(); ++i) {
        uscita += i > 0 ? ",{" : "{";
        scriviVincitaIn(uscita, stato.vincite.at(i));
        uscita += '}';
    }
    uscita += "]}";
    return uscita;
}

std::string scriviSchede(const std::vector<GiocatoreDellaSala>& giocatori, std::size_t totale) {
    std::string uscita = "{\"tipo\":\"schede\",\"giocatori\":";
    scriviGiocatori(uscita, giocatori);
    uscita += ",\"totale\":" + std::to_string(totale) + "}";
    return uscita;
}

std::string scriviInizioPartita() {
    return "{\"tipo\":\"inizioPartita\"}";
}

std::string scriviEstrazione(int numero) {
    return "{\"tipo\":\"estrazione\",\"numero\":" + std::to_string(numero) + "}";
}

std::string scriviVincita(const VincitaDellaSala& vincita) {
    std::string uscita = "{\"tipo\":\"vincita\",";
    scriviVincitaIn(uscita, vincita);
    uscita += '}';
    return uscita;
}

std::string scriviFinePartita() {
    return "{\"tipo\":\"finePartita\"}";
}

std::string scriviOspite(bool presente) {
    // std::string first, because two string literals cannot be joined with +.
    return std::string("{\"tipo\":\"ospite\",\"presente\":") + (presente ? "true" : "false") + "}";
}

std::string scriviStanza(std::string_view codice, std::string_view chiave) {
    std::string uscita = "{\"tipo\":\"stanza\",\"codice\":";
    scriviTesto(uscita, codice);
    uscita += ",\"chiave\":";
    scriviTesto(uscita, chiave);
    return uscita + "}";
}

std::string scriviTelefoni(std::size_t quanti) {
    return "{\"tipo\":\"telefoni\",\"quanti\":" + std::to_string(quanti) + "}";
}

// `telefono` is the number the host's page sends back in its "risposta", by which the answer finds
// the phone.
std::string scriviRichiesta(unsigned long long telefono, std::string_view nome, int schede) {
    std::string uscita = "{\"tipo\":\"richiesta\",\"telefono\":" + std::to_string(telefono);
    uscita += ",\"nome\":";
    scriviTesto(uscita, nome);
    uscita += ",\"schede\":" + std::to_string(schede) + "}";
    return uscita;
}

std::string scriviRisposta(bool accettata) {
    return std::string("{\"tipo\":\"risposta\",\"accettata\":") + (accettata ? "true" : "false") +
           "}";
}

} // namespace sala
