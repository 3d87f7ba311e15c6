// The server's rooms: each with its state, its host's connection and its phones', found by its
// code; held while empty for a while, so that a host that reloads finds its room and its phones
// again, and forgotten after that.
#pragma once

#include "stanza.h"

#include <boost/beast/websocket/rfc6455.hpp>

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sala {

// A room's connection as its room sees it: the host's or a phone's.
class Partecipante {
public:
    virtual ~Partecipante() = default;
    virtual unsigned long long numero() const = 0;
    // The host has answered this phone's request: it may ask again at once.
    virtual void risposto() = 0;
    // `diStato`: a change of the room's state, which a snapshot sent instead holds.
    virtual void invia(std::shared_ptr<const std::string> messaggio, bool diStato) = 0;
    virtual void chiudi(boost::beast::websocket::close_code codice, const std::string& motivo) = 0;
};

class Stanza {
public:
    using Orologio = std::chrono::steady_clock;

    Stanza(std::string codice, std::size_t telefoniAlPiu);

    const std::string& codice() const { return codice_; }
    StatoStanza& stato() { return stato_; }
    // Whether a host is in and has given its state since it came: until then the room's state
    // may be an empty one, a restarted server's, which no phone should take for the roster.
    bool conOspite() const { return ospite_ != nullptr && pubblicato_; }
    std::size_t telefoni() const { return telefoni_.size(); }
    bool piena() const { return telefoni_.size() >= telefoniAlPiu_; }
    // Neither a host nor a phone in, since `vuotaDa()`.
    bool vuota() const { return ospite_ == nullptr && telefoni_.empty(); }
    Orologio::time_point vuotaDa() const { return vuotaDa_; }

    void entraOspite(Partecipante* ospite);
    void entraTelefono(Partecipante* telefono);
    void esce(Partecipante* chi);
    void pubblicaDallOspite(const std::string& messaggio, bool intero);
    void pubblica(const std::string& messaggio);
    void allOspite(std::shared_ptr<const std::string> messaggio);
    void alTelefono(unsigned long long telefono, std::shared_ptr<const std::string> messaggio);

private:
    void contaTelefoni();

    std::string codice_;
    std::size_t telefoniAlPiu_;
    StatoStanza stato_;
    Partecipante* ospite_ = nullptr;
    bool pubblicato_ = false;
    // In the order they came, but for one that left, whose place the last one took.
    std::vector<Partecipante*> telefoni_;
    Orologio::time_point vuotaDa_ = Orologio::now();
};

class Stanze {
public:
    Stanze(std::size_t stanzeAlPiu, std::size_t telefoniPerStanza)
        : stanzeAlPiu_(stanzeAlPiu), telefoniPerStanza_(telefoniPerStanza) {}

    // The room of this code, or nothing where there is none.
    std::shared_ptr<Stanza> trova(const std::string& codice) const;
    // The room of this code, made where there is none; nothing where it would be one too many.
    std::shared_ptr<Stanza> apri(const std::string& codice);
    // Forgets the rooms that have been empty for `dopo` or longer at `adesso`.
    void dimentica(Stanza::Orologio::time_point adesso, std::chrono::milliseconds dopo);
    std::size_t quante() const { return stanze_.size(); }

private:
    std::size_t stanzeAlPiu_;
    std::size_t telefoniPerStanza_;
    std::map<std::string, std::shared_ptr<Stanza>> stanze_;
};

} // namespace sala
