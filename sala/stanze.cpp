/*
 * Keeps the rooms by code and, in each, passes messages between one host and its phones. A host
 * counts as present only after its first publication, which goes through pubblicaDallOspite;
 * answers to a single phone go through alTelefono. Participants are plain pointers that a room
 * does not own, so each must leave with esce before it is destroyed.
 */
#include "stanze.h"

#include <algorithm>

namespace sala {

namespace websocket = boost::beast::websocket;

Stanza::Stanza(std::string codice, std::size_t telefoniAlPiu)
    : codice_(std::move(codice)), telefoniAlPiu_(telefoniAlPiu) {}

void Stanza::entraOspite(Partecipante* ospite) {
    Partecipante* prima = ospite_;
    // The new host takes the place before the old one is closed, so that the old one's esce no
    // longer matches ospite_ and cannot put the new host out.
    ospite_ = ospite;
    pubblicato_ = false;
    if (prima != nullptr) {
        prima->chiudi(websocket::close_code::policy_error,
                      "un'altra pagina è ora l'ospite della sala");
    }
    contaTelefoni();
}

void Stanza::entraTelefono(Partecipante* telefono) {
    // The phone limit is not checked here: piena() is the caller's to ask first. The snapshot
    // gives the newcomer all that was published before it came.
    telefoni_.push_back(telefono);
    telefono->invia(stato_.istantanea(conOspite()), true);
    contaTelefoni();
}

void Stanza::esce(Partecipante* chi) {
    if (ospite_ == chi) {
        ospite_ = nullptr;
        pubblicato_ = false;
        pubblica(scriviOspite(false));
    } else if (const auto dove = std::find(telefoni_.begin(), telefoni_.end(), chi);
               dove != telefoni_.end()) {
        *dove = telefoni_.back();
        telefoni_.pop_back();
        contaTelefoni();
    }
    if (vuota()) {
        // The time a room is kept runs from the moment its last participant leaves.
        vuotaDa_ = Orologio::now();
    }
}

void Stanza::pubblicaDallOspite(const std::string& messaggio, bool intero) {
    if (!pubblicato_) {
        pubblicato_ = true;
        // A whole state already says that a host is in; before any other first message the phones
        // must be told so separately.
        if (!intero) {
            pubblica(scriviOspite(true));
        }
    }
    pubblica(messaggio);
}

void Stanza::pubblica(const std::string& messaggio) {
    // One copy of the text serves every phone, however many there are.
    const auto condiviso = std::make_shared<const std::string>(messaggio);
    for (Partecipante* telefono : telefoni_) {
        telefono->invia(condiviso, true);
    }
}

void Stanza::allOspite(std::shared_ptr<const std::string> messaggio) {
    if (ospite_ != nullptr) {
        ospite_->invia(std::move(messaggio), false);
    }
}

void Stanza::alTelefono(unsigned long long telefono, std::shared_ptr<const std::string> messaggio) {
    for (Partecipante* chi : telefoni_) {
        if (chi->numero() == telefono) {
            // The phone is freed to ask again before its answer is sent. The false marks a reply
            // that no snapshot can stand in for; if the phone has left, the answer is dropped.
            chi->risposto();
            chi->invia(std::move(messaggio), false);
            return;
        }
    }
}

void Stanza::contaTelefoni() {
    allOspite(std::make_shared<const std::string>(scriviTelefoni(telefoni_.size())));
}

std::shared_ptr<Stanza> Stanze::trova(const std::string& codice) const {
    const auto voce = stanze_.find(codice);
    return voce == stanze_.end() ? nullptr : voce->second;
}

std::shared_ptr<Stanza> Stanze::apri(const std::string& codice) {
    if (auto trovata = trova(codice)) {
        return trovata;
    }
    // The limit holds for new rooms only: with 256 allowed and 256 open, a known code still finds
    // its room and a new one gets nothing.
    if (stanze_.size() >= stanzeAlPiu_) {
        return nullptr;
    }
    auto nuova = std::make_shared<Stanza>(codice, telefoniPerStanza_);
    stanze_.emplace(codice, nuova);
    return nuova;
}

void Stanze::dimentica(Stanza::Orologio::time_point adesso, std::chrono::milliseconds dopo) {
    for (auto voce = stanze_.begin(); voce != stanze_.end();) {
        const Stanza& stanza = *voce->second;
        if (stanza.vuota() && adesso - stanza.vuotaDa() >= dopo) {
            // erase returns the next entry, as the erased one's iterator is no longer valid. A
            // room still held elsewhere by its shared_ptr lives on, but its code no longer finds
            // it.
            voce = stanze_.erase(voce);
        } else {
            ++voce;
        }
    }
}

} // namespace sala
