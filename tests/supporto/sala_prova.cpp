/*
 * Starts the room server as a child process and talks to it over loopback, through WebSocket
 * clients or with plain bytes. The ServerDiProva constructor learns the port from what the server
 * prints, and callers pass that port to ClienteWs, nuovaStanza and richiestaGrezza. Writes block;
 * reads are asynchronous and go through corri, which drives an io_context until a flag is set or
 * time runs out. In ClienteWs a read that fails or times out sets finito_, and that client reads
 * nothing more.
 */
#include "sala_prova.h"

#include <algorithm>

#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

ServerDiProva::ServerDiProva(const std::vector<std::string>& argomenti) {
    // mkstemp writes the chosen name over the XXXXXX, so this must be a writable array, and
    // fileErrori_ copies it only afterwards.
    char modello[] = "/tmp/tombola-sala-errori-XXXXXX";
    const int errori = mkstemp(modello);
    if (errori < 0) {
        throw std::runtime_error("mkstemp");
    }
    fileErrori_ = modello;
    int uscita[2];
    if (pipe(uscita) != 0) {
        throw std::runtime_error("pipe");
    }
    std::vector<std::string> comando = {TOMBOLA_SALA, "--porta", "0", "--indirizzo", "127.0.0.1"};
    comando.insert(comando.end(), argomenti.begin(), argomenti.end());
    pid_ = fork();
    if (pid_ == 0) {
        dup2(uscita[1], 1);
        dup2(errori, 2);
        close(uscita[0]);
        // execv wants writable char pointers ended by a null one. They point into the strings of
        // comando, which must stay unchanged until the call.
        std::vector<char*> argv;
        for (std::string& parte : comando) {
            argv.push_back(parte.data());
        }
        argv.push_back(nullptr);
        execv(argv.at(0), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers that the
        // child copied from the test process.
        _exit(127);
    }
    // With the parent's copy of the write end closed, a server that dies early gives end of file
    // here, and the loop below stops at once instead of waiting out its 30 seconds.
    close(uscita[1]);
    close(errori);
    // Its first line says where it listens.
    const auto fine = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (avvio_.find('\n') == std::string::npos && std::chrono::steady_clock::now() < fine) {
        pollfd attesa{uscita[0], POLLIN, 0};
        // Waits in slices of 100 ms, so that the 30 second limit is checked even while the server
        // prints nothing.
        if (poll(&attesa, 1, 100) <= 0) {
            continue;
        }
        char blocco[512];
        const ssize_t letti = read(uscita[0], blocco, sizeof blocco);
        if (letti <= 0) {
            break;
        }
        avvio_.append(blocco, static_cast<std::size_t>(letti));
    }
    // The rest of what it prints at its start comes in the same write; a short wait takes it.
    pollfd resto{uscita[0], POLLIN, 0};
    while (poll(&resto, 1, 200) > 0) {
        char blocco[512];
        const ssize_t letti = read(uscita[0], blocco, sizeof blocco);
        if (letti <= 0) {
            break;
        }
        avvio_.append(blocco, static_cast<std::size_t>(letti));
    }
    // From here on nobody reads the server's standard output: avvio_ keeps just the text of the
    // start.
    close(uscita[0]);
    const std::string segno = "127.0.0.1:";
    const std::size_t dove = avvio_.find(segno);
    if (dove == std::string::npos) {
        throw std::runtime_error("tombola-sala did not start: " + avvio_ + erroreStandard());
    }
    porta_ = static_cast<unsigned short>(std::stoi(avvio_.substr(dove + segno.size())));
}

// The server is reaped before its error file is removed, so it is no longer writing there. The
// test on pid_ matters because kill with -1 would signal every process the user may signal.
ServerDiProva::~ServerDiProva() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int stato = 0;
        waitpid(pid_, &stato, 0);
    }
    std::remove(fileErrori_.c_str());
}

// Reads the file afresh at each call, so it gives what the server has written up to now, while it
// runs or after its end.
std::string ServerDiProva::erroreStandard() const {
    std::ifstream file(fileErrori_);
    std::stringstream testo;
    testo << file.rdbuf();
    return testo.str();
}

// With WNOHANG, waitpid returns 0 while the child still runs. Once it has ended, the first call
// reaps it and later ones get -1, so the answer stays false.
bool ServerDiProva::vivo() const {
    int stato = 0;
    return waitpid(pid_, &stato, WNOHANG) == 0;
}

namespace {

tcp::socket collegato(asio::io_context& contesto, unsigned short porta, const std::string& locale) {
    tcp::socket socket(contesto);
    socket.open(tcp::v4());
    socket.bind(tcp::endpoint(asio::ip::make_address(locale), 0));
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), porta));
    return socket;
}

// Runs the context until `fatto` or the time passes; whether it finished.
template <class Fatto>
bool corri(asio::io_context& contesto, std::chrono::milliseconds attesa, Fatto fatto) {
    // A context that ran out of work stays stopped, and would run no handler in a later call
    // without this restart.
    contesto.restart();
    const auto fine = std::chrono::steady_clock::now() + attesa;
    while (!fatto() && std::chrono::steady_clock::now() < fine) {
        contesto.run_one_for(std::chrono::milliseconds(50));
    }
    return fatto();
}

} // namespace

// The socket is built on contesto_, which must therefore stay declared before ws_ in the class.
// The decorator is set before the handshake, whose request it changes, and holds its own copy of
// `origine` because the stream keeps it.
ClienteWs::ClienteWs(unsigned short porta, const std::string& target, const std::string& origine,
                     const std::string& locale)
    : ws_(collegato(contesto_, porta, locale)) {
    ws_.set_option(websocket::stream_base::decorator([origine](websocket::request_type& richiesta) {
        if (!origine.empty()) {
            richiesta.set(beast::http::field::origin, origine);
        }
    }));
    beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(10));
    ws_.handshake("127.0.0.1:" + std::to_string(porta), target);
    beast::get_lowest_layer(ws_).expires_never();
    // Messages of up to 64 MiB are accepted; a longer one makes the read fail.
    ws_.read_message_max(64 * 1024 * 1024);
}

// The text mode is set at each call, since inviaBinario leaves the stream in binary mode.
void ClienteWs::invia(const std::string& testo) {
    ws_.text(true);
    ws_.write(asio::buffer(testo));
}

void ClienteWs::inviaAPezzi(const std::string& testo, const std::vector<std::size_t>& pezzi) {
    ws_.text(true);
    std::size_t inizio = 0;
    for (const std::size_t pezzo : pezzi) {
        // A size beyond what is left is cut down to it. Ten bytes with sizes {3, 4} go out as 3, 4
        // and a final 3; if the sizes use up the text, the final frame is empty.
        const std::size_t quanto = std::min(pezzo, testo.size() - inizio);
        ws_.write_some(false, asio::buffer(testo.data() + inizio, quanto));
        inizio += quanto;
    }
    ws_.write_some(true, asio::buffer(testo.data() + inizio, testo.size() - inizio));
}

void ClienteWs::inviaBinario(const std::string& dati) {
    ws_.binary(true);
    ws_.write(asio::buffer(dati));
}

// A timeout is not a pause: it ends this client's reading for good, so a test cannot wait briefly
// for silence and then read on.
std::optional<std::string> ClienteWs::leggi(std::chrono::milliseconds attesa) {
    if (finito_) {
        return std::nullopt;
    }
    bool fatto = false;
    beast::error_code esito;
    buffer_.clear();
    ws_.async_read(buffer_, [&](const beast::error_code& errore, std::size_t) {
        esito = errore;
        fatto = true;
    });
    if (!corri(contesto_, attesa, [&] { return fatto; })) {
        // The read is given up: the connection with it.
        beast::get_lowest_layer(ws_).cancel();
        // The handler writes to `fatto` and `esito`, locals of this call, so the cancelled read is
        // given time to complete before they go out of scope.
        corri(contesto_, std::chrono::seconds(5), [&] { return fatto; });
        finito_ = true;
        ultimoErrore_ = asio::error::operation_aborted;
        return std::nullopt;
    }
    ultimoErrore_ = esito;
    if (esito) {
        finito_ = true;
        return std::nullopt;
    }
    return beast::buffers_to_string(buffer_.data());
}

// The limit covers all the messages together: with 10 seconds, a first message after 4 leaves 6
// for the next. When it runs out inside leggi, the connection is given up too.
std::optional<std::string> ClienteWs::attendi(const std::string& parte,
                                              std::chrono::milliseconds attesa) {
    const auto fine = std::chrono::steady_clock::now() + attesa;
    while (std::chrono::steady_clock::now() < fine) {
        const auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(
            fine - std::chrono::steady_clock::now());
        std::optional<std::string> messaggio = leggi(resto);
        if (!messaggio) {
            return std::nullopt;
        }
        if (messaggio->find(parte) != std::string::npos) {
            return messaggio;
        }
    }
    return std::nullopt;
}

// Messages that arrive before the close are dropped. The result is empty both when time runs out
// and when the connection ends without a close code.
std::optional<Chiusura> ClienteWs::attendiChiusura(std::chrono::milliseconds attesa) {
    const auto fine = std::chrono::steady_clock::now() + attesa;
    while (!finito_ && std::chrono::steady_clock::now() < fine) {
        leggi(std::chrono::duration_cast<std::chrono::milliseconds>(
            fine - std::chrono::steady_clock::now()));
    }
    if (!finito_ || ws_.reason().code == websocket::close_code::none) {
        return std::nullopt;
    }
    const auto& motivo = ws_.reason().reason;
    return Chiusura{static_cast<int>(ws_.reason().code), std::string(motivo.data(), motivo.size())};
}

std::string richiestaGrezza(unsigned short porta, const std::string& richiesta,
                            const std::string& locale, std::chrono::milliseconds attesa) {
    asio::io_context contesto;
    tcp::socket socket = collegato(contesto, porta, locale);
    asio::write(socket, asio::buffer(richiesta));
    std::string risposta;
    char blocco[4096];
    bool finito = false;
    // Each completed read starts the next through this same function object, which must outlive
    // the run of the context. An error, end of file included, stops the chain; at the time limit,
    // the part of the answer already received is returned.
    std::function<void()> leggiAncora = [&] {
        socket.async_read_some(asio::buffer(blocco),
                               [&](const beast::error_code& errore, std::size_t letti) {
                                   risposta.append(blocco, letti);
                                   if (errore) {
                                       finito = true;
                                   } else {
                                       leggiAncora();
                                   }
                               });
    };
    leggiAncora();
    corri(contesto, attesa, [&] { return finito; });
    return risposta;
}

// `aggiunte` is joined straight to the target, so it has to bring its own "&".
StanzaDiProva nuovaStanza(unsigned short porta, const std::string& aggiunte,
                          const std::string& origine) {
    StanzaDiProva stanza;
    stanza.ospite = std::make_unique<ClienteWs>(porta, "/sala?ruolo=ospite" + aggiunte, origine);
    const std::optional<std::string> primo = stanza.ospite->leggi();
    std::smatch parti;
    // The whole message must have this form: another field, or a code that is not 32 lowercase hex
    // digits, makes the function throw.
    const std::regex forma(
        R"re(^\{"tipo":"stanza","codice":"([0-9a-f]{32})","chiave":"([0-9a-f]{32})"\}$)re");
    if (!primo || !std::regex_match(*primo, parti, forma)) {
        throw std::runtime_error("no room made: " + primo.value_or("(closed)"));
    }
    stanza.codice = parti[1];
    stanza.chiave = parti[2];
    return stanza;
}

std::string targetTelefono(const std::string& codice) {
    return "/sala?stanza=" + codice;
}

// Unlike the target in nuovaStanza, this one names an existing room and carries its key.
std::string targetOspite(const StanzaDiProva& stanza) {
    return "/sala?stanza=" + stanza.codice + "&ruolo=ospite&chiave=" + stanza.chiave;
}
