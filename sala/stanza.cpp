/*
 * Holds one room's state and turns each host message into a change of it and the text for the
 * phones. A message that does not fit yields nothing and leaves the state as it was, so sender and
 * phones stay in step. The snapshot is built from the same state on demand and kept until a
 * message changes something.
 */
#include "stanza.h"

#include <algorithm>
#include <type_traits>

namespace sala {

// The visitor picks its branch by the message's type at compile time; the types not named fall to
// the last branch, which changes nothing.
std::optional<std::string> StatoStanza::applica(const ospite::Messaggio& messaggio) {
    std::optional<std::string> perITelefoni = std::visit(
        [this](const auto& letto) -> std::optional<std::string> {
            using Tipo = std::decay_t<decltype(letto)>;
            if constexpr (std::is_same_v<Tipo, ospite::Schede>) {
                stato_.giocatori = letto.giocatori;
                stato_.totale = letto.totale;
                return scriviSchede(stato_.giocatori, stato_.totale);
            } else if constexpr (std::is_same_v<Tipo, ospite::InizioPartita>) {
                stato_.inPartita = true;
                // The last match's draws and prizes go only when a new one starts: FinePartita
                // leaves them, so a phone that joins between matches still gets them in its
                // snapshot.
                stato_.estratti.clear();
                stato_.vincite.clear();
                return scriviInizioPartita();
            } else if constexpr (std::is_same_v<Tipo, ospite::Estrazione>) {
                const auto& estratti = stato_.estratti;
                if (!stato_.inPartita ||
                    std::find(estratti.begin(), estratti.end(), letto.numero) != estratti.end()) {
                    return std::nullopt;
                }
                stato_.estratti.push_back(letto.numero);
                return scriviEstrazione(letto.numero);
            } else if constexpr (std::is_same_v<Tipo, ospite::Vincita>) {
                if (!stato_.inPartita || giaVinto(stato_.vincite, letto.vincita.premio)) {
                    return std::nullopt;
                }
                stato_.vincite.push_back(letto.vincita);
                return scriviVincita(letto.vincita);
            } else if constexpr (std::is_same_v<Tipo, ospite::FinePartita>) {
                if (!stato_.inPartita) {
                    return std::nullopt;
                }
                stato_.inPartita = false;
                return scriviFinePartita();
            } else if constexpr (std::is_same_v<Tipo, ospite::Stato>) {
                // The host's whole state replaces the room's, with no check against what was
                // there; the true tells the phones that a host is in.
                stato_ = letto.stato;
                return scriviStato(stato_, true);
            } else {
                return std::nullopt;
            }
        },
        messaggio);
    if (perITelefoni) {
        // Only drops this object's hold: phones still sending the old snapshot share its
        // ownership, and its text is never altered.
        istantanea_.reset();
    }
    return perITelefoni;
}

std::shared_ptr<const std::string> StatoStanza::istantanea(bool conOspite) {
    // The text depends on conOspite too, so a snapshot made with the other value is rebuilt even
    // where the state has not changed.
    if (!istantanea_ || istantaneaConOspite_ != conOspite) {
        istantanea_ = std::make_shared<const std::string>(scriviStato(stato_, conOspite));
        istantaneaConOspite_ = conOspite;
    }
    return istantanea_;
}

} // namespace sala
