// The room's server under many phones: one room of 1,000 phones, or 100 rooms of 10, all on
// loopback (the phones from 127.0.0.2 on, 50 to an address). Each room's host draws 90 numbers,
// each once every phone has the one before; for each draw, the time from the host's send to its
// room's last phone's receipt, and the server's resident memory per phone once they are all in.
//
//   tombola_bench_sala [--telefoni N] [--stanze N]   (the phones of each room, and the rooms)

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Orologio = std::chrono::steady_clock;

namespace {

struct Server {
    pid_t pid = -1;
    unsigned short porta = 0;
};

Server avvia() {
    int uscita[2];
    if (pipe(uscita) != 0) {
        std::exit(1);
    }
    Server server;
    server.pid = fork();
    if (server.pid == 0) {
        dup2(uscita[1], 1);
        const int nulla = open("/dev/null", O_WRONLY);
        dup2(nulla, 2); // a line per connection: not what is measured
        execl(TOMBOLA_SALA, TOMBOLA_SALA, "--porta", "0", "--indirizzo", "127.0.0.1",
              "--connessioni", "20000", "--per-indirizzo", "1000", "--stanze", "2000", nullptr);
        _exit(127);
    }
    close(uscita[1]);
    std::string testo;
    char blocco[256];
    while (testo.find("127.0.0.1:") == std::string::npos || testo.find('\n') == std::string::npos) {
        const ssize_t letti = read(uscita[0], blocco, sizeof blocco);
        if (letti <= 0) {
            std::cerr << "tombola-sala did not start\n";
            std::exit(1);
        }
        testo.append(blocco, static_cast<std::size_t>(letti));
    }
    close(uscita[0]);
    server.porta =
        static_cast<unsigned short>(std::stoi(testo.substr(testo.find("127.0.0.1:") + 10)));
    return server;
}

long memoriaResidente(pid_t pid) {
    std::ifstream stato("/proc/" + std::to_string(pid) + "/status");
    std::string riga;
    while (std::getline(stato, riga)) {
        if (riga.rfind("VmRSS:", 0) == 0) {
            return std::stol(riga.substr(6)) * 1024;
        }
    }
    return 0;
}

struct Telefono {
    std::unique_ptr<websocket::stream<beast::tcp_stream>> ws;
    beast::flat_buffer buffer;
    int ultimo = 0; // the last number received
};

struct Stanza {
    std::unique_ptr<websocket::stream<beast::tcp_stream>> ospite;
    std::string codice; // as the server made it for the host
    std::vector<std::unique_ptr<Telefono>> telefoni;
    int numero = 0;
    int arrivati = 0;
    Orologio::time_point inviato;
    std::vector<double> ritardi;
};

std::unique_ptr<websocket::stream<beast::tcp_stream>> collega(asio::io_context& contesto,
                                                              unsigned short porta,
                                                              const std::string& locale,
                                                              const std::string& target) {
    auto ws = std::make_unique<websocket::stream<beast::tcp_stream>>(contesto);
    auto& socket = beast::get_lowest_layer(*ws).socket();
    socket.open(tcp::v4());
    socket.bind({asio::ip::make_address(locale), 0});
    socket.connect({asio::ip::make_address("127.0.0.1"), porta});
    ws->handshake("127.0.0.1", target);
    return ws;
}

void leggi(Stanza& stanza, Telefono& telefono) {
    telefono.ws->async_read(telefono.buffer, [&](const beast::error_code& errore, std::size_t) {
        if (errore) {
            std::cerr << "a phone lost: " << errore.message() << "\n";
            std::exit(1);
        }
        const std::string testo = beast::buffers_to_string(telefono.buffer.data());
        telefono.buffer.consume(telefono.buffer.size());
        const std::string segno = "\"tipo\":\"estrazione\",\"numero\":";
        const auto dove = testo.find(segno);
        if (dove != std::string::npos &&
            std::stoi(testo.substr(dove + segno.size())) == stanza.numero) {
            if (++stanza.arrivati == static_cast<int>(stanza.telefoni.size())) {
                stanza.ritardi.push_back(
                    std::chrono::duration<double, std::milli>(Orologio::now() - stanza.inviato)
                        .count());
            }
        }
        leggi(stanza, telefono);
    });
}

double percentile(std::vector<double> valori, double p) {
    std::sort(valori.begin(), valori.end());
    const auto indice = static_cast<std::size_t>(p * static_cast<double>(valori.size() - 1) + 0.5);
    return valori.at(indice);
}

} // namespace

int main(int argc, char** argv) {
    int perStanza = 1000;
    int stanze = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string nome = argv[i];
        if (nome == "--telefoni") {
            perStanza = std::stoi(argv[i + 1]);
        } else if (nome == "--stanze") {
            stanze = std::stoi(argv[i + 1]);
        }
    }
    rlimit limite{};
    getrlimit(RLIMIT_NOFILE, &limite);
    limite.rlim_cur = limite.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limite);

    const Server server = avvia();
    asio::io_context contesto;
    std::vector<Stanza> tutte(static_cast<std::size_t>(stanze));
    const std::string schede =
        R"({"tipo":"stato","giocatori":[{"nome":"Anna","schede":[[[1,12,23,34,45],[6,17,28,39,50],[8,19,60,71,82]]]}],"totale":1,"inPartita":true,"estratti":[],"vincite":[]})";
    for (int s = 0; s < stanze; ++s) {
        auto& stanza = tutte.at(static_cast<std::size_t>(s));
        // The host asks for a room; the server's first message gives its code.
        stanza.ospite = collega(contesto, server.porta, "127.0.0.1", "/sala?ruolo=ospite");
        beast::flat_buffer primo;
        stanza.ospite->read(primo);
        const std::string detto = beast::buffers_to_string(primo.data());
        const std::string segno = "\"codice\":\"";
        stanza.codice = detto.substr(detto.find(segno) + segno.size(), 32);
        stanza.ospite->write(asio::buffer(schede));
    }
    const long prima = memoriaResidente(server.pid);
    int quanti = 0;
    for (auto& stanza : tutte) {
        for (int t = 0; t < perStanza; ++t, ++quanti) {
            const std::string locale = "127.0.0." + std::to_string(2 + quanti / 50);
            auto telefono = std::make_unique<Telefono>();
            telefono->ws = collega(contesto, server.porta, locale,
                                   "/sala?stanza=" + stanza.codice);
            // Its snapshot first.
            telefono->ws->read(telefono->buffer);
            telefono->buffer.consume(telefono->buffer.size());
            stanza.telefoni.push_back(std::move(telefono));
        }
    }
    const long dopo = memoriaResidente(server.pid);
    for (auto& stanza : tutte) {
        for (auto& telefono : stanza.telefoni) {
            leggi(stanza, *telefono);
        }
    }
    for (int numero = 1; numero <= 90; ++numero) {
        for (auto& stanza : tutte) {
            stanza.numero = numero;
            stanza.arrivati = 0;
            stanza.inviato = Orologio::now();
            stanza.ospite->write(
                asio::buffer(R"({"tipo":"estrazione","numero":)" + std::to_string(numero) + "}"));
        }
        while (std::any_of(tutte.begin(), tutte.end(), [](const Stanza& stanza) {
            return stanza.arrivati < static_cast<int>(stanza.telefoni.size());
        })) {
            contesto.run_one();
        }
    }
    std::vector<double> ritardi;
    for (const auto& stanza : tutte) {
        ritardi.insert(ritardi.end(), stanza.ritardi.begin(), stanza.ritardi.end());
    }
    std::printf(
        "%d room(s) of %d phones: from the host's draw to the room's last phone, p50 %.2f ms, "
        "p99 %.2f ms, over %zu draws; the server's memory %.1f KiB a phone\n",
        stanze, perStanza, percentile(ritardi, 0.5), percentile(ritardi, 0.99), ritardi.size(),
        static_cast<double>(dopo - prima) / 1024.0 / quanti);
    kill(server.pid, SIGTERM);
    int stato = 0;
    waitpid(server.pid, &stato, 0);
    return 0;
}
