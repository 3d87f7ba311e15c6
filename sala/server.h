// The room's server: the site's files over HTTP (or HTTPS) and each room's WebSocket at /sala, on
// one thread of asynchronous I/O. It never runs the game: the host's page publishes, the server
// keeps each room's last state and passes every change on to the room's phones.
#pragma once

#include <boost/asio/io_context.hpp>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace sala {

struct Limiti {
    std::size_t messaggioDelTelefono = 1024;
    std::size_t messaggioDellOspite = 1024 * 1024;
    std::size_t connessioni = 4000;
    std::size_t connessioniPerIndirizzo = 64;
    std::size_t stanze = 256;
    std::size_t telefoniPerStanza = 2000;
    // A request's headers, a WebSocket's handshake, and the silence after which a connection
    // that answers no ping is closed.
    std::chrono::milliseconds attesa{10000};
    std::chrono::milliseconds silenzio{30000};
    // How long a room with neither a host nor a phone in is kept before it is forgotten.
    std::chrono::milliseconds stanzaVuota{15 * 60 * 1000};
    // Messages waiting for a phone that does not read: past these it gets the whole state once it
    // reads again instead.
    std::size_t messaggiInCoda = 32;
};

struct Opzioni {
    std::string indirizzo; // where to listen; empty: every interface
    unsigned short porta = 8000;
    std::string sito;
    // PEM files of the certificate (its chain) and of its private key: both given, the server
    // speaks HTTPS and WSS only.
    std::string certificato;
    std::string chiaveTls;
    Limiti limiti;
};

class Server {
public:
    // Listens at once; throws std::exception where it cannot (a port in use, a bad address, a
    // certificate or a key that cannot be used).
    Server(boost::asio::io_context& contesto, Opzioni opzioni);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    unsigned short porta() const;
    bool tls() const;
    // The addresses phones can reach the site at ("http://192.168.1.5:8000/", "https://" with TLS).
    std::vector<std::string> indirizziPerITelefoni() const;
    // The secret in the host's link, which lets a page that is not on this machine make rooms;
    // made anew at each start.
    const std::string& chiave() const;

    struct Stato;

private:
    std::shared_ptr<Stato> stato_;
    std::shared_ptr<void> ascoltatore_;
};

} // namespace sala
