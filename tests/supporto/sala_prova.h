#pragma once

// The room's server started for a test, on loopback, and a raw WebSocket client of the tests' own
// that says exactly what a test wants, bad frames included.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

// tombola-sala on a free port of 127.0.0.1 with `argomenti` added, its standard error kept.
class ServerDiProva {
public:
    explicit ServerDiProva(const std::vector<std::string>& argomenti = {});
    ~ServerDiProva();
    ServerDiProva(const ServerDiProva&) = delete;
    ServerDiProva& operator=(const ServerDiProva&) = delete;

    unsigned short porta() const { return porta_; }
    // What it printed at its start.
    const std::string& avvio() const { return avvio_; }
    std::string erroreStandard() const;
    bool vivo() const;

private:
    pid_t pid_ = -1;
    unsigned short porta_ = 0;
    std::string avvio_;
    std::string fileErrori_;
};

// How a WebSocket connection ended, as its close frame says.
struct Chiusura {
    int codice = 0;
    std::string motivo;
};

class ClienteWs {
public:
    // Connects from `locale` (a loopback address) and makes the handshake for `target`, with an
    // Origin header when `origine` is not empty. Throws where the handshake fails.
    ClienteWs(unsigned short porta, const std::string& target, const std::string& origine = "",
              const std::string& locale = "127.0.0.1");

    void invia(const std::string& testo);
    void inviaBinario(const std::string& dati);
    // One text message in frames of these sizes, in turn, the last frame taking what is left.
    void inviaAPezzi(const std::string& testo, const std::vector<std::size_t>& pezzi);
    // The next text message, or nothing when the connection ends or `attesa` passes first.
    std::optional<std::string> leggi(std::chrono::milliseconds attesa = std::chrono::seconds(10));
    // The next message that holds `parte`, those before it dropped.
    std::optional<std::string> attendi(const std::string& parte,
                                       std::chrono::milliseconds attesa = std::chrono::seconds(10));
    // Reads until the server closes; its close frame's code and reason.
    std::optional<Chiusura>
    attendiChiusura(std::chrono::milliseconds attesa = std::chrono::seconds(10));

    // How the last read ended: operation_aborted where the test's own time limit ended it.
    boost::system::error_code ultimoErrore() const { return ultimoErrore_; }

private:
    boost::asio::io_context contesto_;
    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    boost::beast::flat_buffer buffer_;
    bool finito_ = false;
    boost::system::error_code ultimoErrore_;
};

// A room made by its host's page on this machine's loopback: its code, its host's secret, and the
// host's connection, which the room's first message has come on.
struct StanzaDiProva {
    std::string codice;
    std::string chiave;
    std::unique_ptr<ClienteWs> ospite;
};

// A new room of the server at `porta`, its host connected from loopback with `aggiunte` at the end
// of its target (the server's secret, say); throws where the server does not make one.
StanzaDiProva nuovaStanza(unsigned short porta, const std::string& aggiunte = "",
                          const std::string& origine = "");

std::string targetTelefono(const std::string& codice);
std::string targetOspite(const StanzaDiProva& stanza);

// An HTTP request sent as it is written, and the whole answer the server gives before it closes
// or `attesa` passes.
std::string richiestaGrezza(unsigned short porta, const std::string& richiesta,
                            const std::string& locale = "127.0.0.1",
                            std::chrono::milliseconds attesa = std::chrono::seconds(10));
