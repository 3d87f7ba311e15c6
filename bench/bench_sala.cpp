// The room's server under many phones, against a reference relay written with node's ws
// (bench/relay_ws.mjs), the same fan-out through each in turn, all on loopback: the hosts and
// phones from 127.0.0.2 on, 50 to an address. Each room's host publishes its state, then draws
// 90 numbers, each once every phone of its room has the one before. For each relay: over every
// draw, the time from the host's send to its room's last phone's receipt (p50, p99, mean) and
// the draws a second over the run; the relay's resident memory grown while the phones came in,
// per phone; and its CPU time (user and system, all its threads) over the draws, per draw.
//
//   tombola_bench_sala [--telefoni N] [--stanze N] [--fili N] [--ritmo MS] [--attivi 1]
//                      [--volte N]
//   (the phones of each room, the rooms, the threads the phones' side reads on, the time
//   between a room's draws: by default none, every room drawing as soon as it may; whether
//   those threads poll instead of sleeping until a phone has something; and how many runs of
//   both relays, the one that goes first taking turns, each figure then their median. On
//   loopback the relay's send also runs the receiving side's TCP and wakes the thread that
//   sleeps on it, work a phone's own device does on a real network; polling phones take the
//   wake-ups out of the relay's time.)

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Orologio = std::chrono::steady_clock;
using Ws = websocket::stream<beast::tcp_stream>;

namespace {

struct Misura {
    int stanze = 1;
    int perStanza = 1000;
    int fili = 4;
    bool attivi = false;                // the phones' threads poll without sleeping
    std::chrono::milliseconds ritmo{0}; // between a room's draws; 0: as soon as it may
    int volte = 1;                      // runs of both relays
};

struct Processo {
    pid_t pid = -1;
    unsigned short porta = 0;
};

// Starts `comando` and waits for it to say the loopback port it listens at; `muto`: its standard
// error (tombola-sala's line per connection, not what is measured) thrown away.
Processo avvia(const std::vector<std::string>& comando, bool muto) {
    int uscita[2];
    if (pipe(uscita) != 0) {
        std::exit(1);
    }
    Processo processo;
    processo.pid = fork();
    if (processo.pid == 0) {
        dup2(uscita[1], 1);
        if (muto) {
            dup2(open("/dev/null", O_WRONLY), 2);
        }
        std::vector<char*> argomenti;
        for (const std::string& parola : comando) {
            argomenti.push_back(const_cast<char*>(parola.c_str()));
        }
        argomenti.push_back(nullptr);
        execv(argomenti.front(), argomenti.data());
        _exit(127);
    }
    close(uscita[1]);
    const std::string segno = "127.0.0.1:";
    std::string testo;
    char blocco[256];
    while (testo.find(segno) == std::string::npos || testo.find('\n') == std::string::npos) {
        const ssize_t letti = read(uscita[0], blocco, sizeof blocco);
        if (letti <= 0) {
            std::cerr << comando.front() << " did not start\n";
            std::exit(1);
        }
        testo.append(blocco, static_cast<std::size_t>(letti));
    }
    close(uscita[0]);
    processo.porta =
        static_cast<unsigned short>(std::stoi(testo.substr(testo.find(segno) + segno.size())));
    return processo;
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

struct TempoDiCpu {
    double utente = 0; // seconds, all its threads
    double sistema = 0;
};

// The process's user and system time so far.
TempoDiCpu tempoDiCpu(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The fields after the command's name, which may hold blanks, in parentheses.
    std::istringstream campi(stat.substr(stat.rfind(')') + 2));
    std::string campo;
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    for (int numero = 3; campi >> campo; ++numero) {
        if (numero == 14) {
            utime = std::stoull(campo);
        } else if (numero == 15) {
            stime = std::stoull(campo);
            break;
        }
    }
    const auto tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    return {static_cast<double>(utime) / tick, static_cast<double>(stime) / tick};
}

// The room's code in the relay's first message to a host, {"tipo":"stanza","codice":"…",…}.
std::string codiceDetto(Ws& ospite) {
    beast::flat_buffer primo;
    ospite.read(primo);
    const std::string detto = beast::buffers_to_string(primo.data());
    const std::string segno = "\"codice\":\"";
    const std::size_t inizio = detto.find(segno);
    if (inizio == std::string::npos) {
        std::cerr << "no room's code in the relay's first message: " << detto << "\n";
        std::exit(1);
    }
    return detto.substr(inizio + segno.size(), 32);
}

std::string percorsoDelTelefono(const std::string& codice) {
    return "/sala?stanza=" + codice;
}

// The loopback address of the n-th connection: 50 to an address, from 127.0.0.2 on.
std::string indirizzoLocale(int n) {
    const int gruppo = n / 50;
    return "127.0." + std::to_string(gruppo / 250) + "." + std::to_string(2 + gruppo % 250);
}

std::unique_ptr<Ws> collega(asio::io_context& contesto, unsigned short porta,
                            const std::string& locale, const std::string& target) {
    auto ws = std::make_unique<Ws>(contesto);
    auto& socket = beast::get_lowest_layer(*ws).socket();
    socket.open(tcp::v4());
    socket.bind({asio::ip::make_address(locale), 0});
    socket.connect({asio::ip::make_address("127.0.0.1"), porta});
    // As a browser's socket: a host's draw that follows the one before closely is not held back
    // until the relay acknowledges it.
    socket.set_option(tcp::no_delay(true));
    ws->handshake("127.0.0.1", target);
    return ws;
}

struct Stanza;

struct Telefono {
    std::unique_ptr<Ws> ws;
    beast::flat_buffer buffer;
    Stanza* stanza = nullptr;
};

struct Stanza {
    std::string codice;
    std::unique_ptr<Ws> ospite;
    std::vector<std::unique_ptr<Telefono>> telefoni;
    // Set before each draw is sent; read by the phones' threads.
    std::atomic<int> numero{0};
    std::atomic<int> arrivati{0};
    std::atomic<long long> inviato{0};
    bool finita = true; // under Traguardo's mutex
    // Written by the thread whose phone is the draw's last, read once the draws are over.
    std::vector<double> ritardi;
};

long long adesso() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Orologio::now().time_since_epoch())
        .count();
}

// Whether each room's phones all have its last draw, for the thread that sends the next; without
// a pace, also which rooms are ready for their next draw, in the order they became so.
class Traguardo {
public:
    explicit Traguardo(bool inCoda) : inCoda_(inCoda) {}
    void stanzaFinita(Stanza& stanza) {
        std::lock_guard<std::mutex> blocco(mutex_);
        stanza.finita = true;
        if (inCoda_ && stanza.numero.load() < 90) {
            pronte_.push_back(&stanza);
        }
        cambiato_.notify_one();
    }
    void aspetta(const Stanza& stanza) {
        std::unique_lock<std::mutex> blocco(mutex_);
        cambiato_.wait(blocco, [&] { return stanza.finita; });
    }
    Stanza& prossima() {
        std::unique_lock<std::mutex> blocco(mutex_);
        cambiato_.wait(blocco, [&] { return !pronte_.empty(); });
        Stanza& stanza = *pronte_.front();
        pronte_.pop_front();
        return stanza;
    }
    void pronta(Stanza& stanza) {
        std::lock_guard<std::mutex> blocco(mutex_);
        pronte_.push_back(&stanza);
    }
    // The next draw is on its way: only its last phone sets it again.
    void parte(Stanza& stanza) {
        std::lock_guard<std::mutex> blocco(mutex_);
        stanza.finita = false;
    }

private:
    const bool inCoda_;
    std::mutex mutex_;
    std::condition_variable cambiato_;
    std::deque<Stanza*> pronte_;
};

void estrai(Stanza& stanza, int numero, Traguardo& traguardo) {
    traguardo.parte(stanza);
    stanza.numero = numero;
    stanza.arrivati = 0;
    stanza.inviato = adesso();
    stanza.ospite->write(
        asio::buffer(R"({"tipo":"estrazione","numero":)" + std::to_string(numero) + "}"));
}

void leggi(Telefono& telefono, Traguardo& traguardo) {
    telefono.ws->async_read(telefono.buffer, [&](const beast::error_code& errore, std::size_t) {
        if (errore) {
            std::cerr << "a phone lost: " << errore.message() << "\n";
            std::exit(1);
        }
        const auto dati = telefono.buffer.data();
        const std::string_view testo(static_cast<const char*>(dati.data()), dati.size());
        constexpr std::string_view segno = "\"tipo\":\"estrazione\",\"numero\":";
        const auto dove = testo.find(segno);
        Stanza& stanza = *telefono.stanza;
        if (dove != std::string_view::npos &&
            std::atoi(std::string(testo.substr(dove + segno.size(), 2)).c_str()) ==
                stanza.numero.load()) {
            const int arrivati = stanza.arrivati.fetch_add(1) + 1;
            if (arrivati == static_cast<int>(stanza.telefoni.size())) {
                const long long ns = adesso() - stanza.inviato.load();
                stanza.ritardi.push_back(static_cast<double>(ns) / 1e6);
                traguardo.stanzaFinita(stanza);
            }
        }
        telefono.buffer.consume(telefono.buffer.size());
        leggi(telefono, traguardo);
    });
}

double percentile(std::vector<double> valori, double p) {
    std::sort(valori.begin(), valori.end());
    const auto indice = static_cast<std::size_t>(p * static_cast<double>(valori.size() - 1) + 0.5);
    return valori.at(indice);
}

struct Esito {
    double p50 = 0;
    double p99 = 0;
    double media = 0;
    double alSecondo = 0; // draws over the whole run's time
    double kibPerTelefono = 0;
    double cpuPerEstrazione = 0; // microseconds
    double quotaDelSistema = 0;  // of that CPU time, the kernel's
};

// The whole fan-out through one relay, already started.
Esito misura(const Processo& relay, const Misura& quanto) {
    // The hosts write from this thread only: their context never runs.
    asio::io_context degliOspiti;
    std::vector<asio::io_context> contesti(static_cast<std::size_t>(quanto.fili));
    std::vector<std::unique_ptr<Stanza>> tutte;
    const std::string schede =
        R"({"tipo":"stato","giocatori":[{"nome":"Anna","schede":[[[1,12,23,34,45],[6,17,28,39,50],[8,19,60,71,82]]]}],"totale":1,"inPartita":true,"estratti":[],"vincite":[]})";
    int connessioni = 0;
    for (int s = 0; s < quanto.stanze; ++s) {
        auto stanza = std::make_unique<Stanza>();
        // The host asks for a room: the relay's first message gives its code.
        stanza->ospite =
            collega(degliOspiti, relay.porta, indirizzoLocale(connessioni++), "/sala?ruolo=ospite");
        stanza->codice = codiceDetto(*stanza->ospite);
        stanza->ospite->text(true);
        stanza->ospite->write(asio::buffer(schede));
        tutte.push_back(std::move(stanza));
    }
    const long prima = memoriaResidente(relay.pid);
    for (auto& stanza : tutte) {
        for (int t = 0; t < quanto.perStanza; ++t) {
            auto telefono = std::make_unique<Telefono>();
            auto& contesto = contesti.at(static_cast<std::size_t>(connessioni) % contesti.size());
            telefono->ws = collega(contesto, relay.porta, indirizzoLocale(connessioni++),
                                   percorsoDelTelefono(stanza->codice));
            telefono->stanza = stanza.get();
            // Its snapshot first.
            telefono->ws->read(telefono->buffer);
            telefono->buffer.consume(telefono->buffer.size());
            stanza->telefoni.push_back(std::move(telefono));
        }
    }
    const long dopo = memoriaResidente(relay.pid);
    Traguardo traguardo(quanto.ritmo.count() == 0);
    for (auto& stanza : tutte) {
        for (auto& telefono : stanza->telefoni) {
            leggi(*telefono, traguardo);
        }
    }
    std::vector<std::thread> fili;
    for (auto& contesto : contesti) {
        if (quanto.attivi) {
            fili.emplace_back([&contesto] {
                while (!contesto.stopped()) {
                    contesto.poll();
                }
            });
        } else {
            fili.emplace_back([&contesto] { contesto.run(); });
        }
    }
    const TempoDiCpu cpuPrima = tempoDiCpu(relay.pid);
    const auto inizio = Orologio::now();
    if (quanto.ritmo.count() == 0) {
        // Every room keeps one draw on its way: whichever room's phones all have their number
        // draws the next, so a room served late holds back no other.
        for (auto& stanza : tutte) {
            traguardo.pronta(*stanza);
        }
        for (std::size_t inviate = 0; inviate < 90 * tutte.size(); ++inviate) {
            Stanza& stanza = traguardo.prossima();
            estrai(stanza, stanza.numero.load() + 1, traguardo);
        }
    } else {
        // Each room draws at its turn, once its phones all have the number before: room s of n
        // draws its k-th number at k + s/n paces from the start.
        for (int numero = 1; numero <= 90; ++numero) {
            for (std::size_t s = 0; s < tutte.size(); ++s) {
                Stanza& stanza = *tutte.at(s);
                traguardo.aspetta(stanza);
                std::this_thread::sleep_until(inizio + quanto.ritmo * (numero - 1) +
                                              quanto.ritmo * s / tutte.size());
                estrai(stanza, numero, traguardo);
            }
        }
    }
    for (const auto& stanza : tutte) {
        traguardo.aspetta(*stanza);
    }
    const TempoDiCpu cpuDopo = tempoDiCpu(relay.pid);
    const std::chrono::duration<double> durata = Orologio::now() - inizio;
    for (auto& contesto : contesti) {
        contesto.stop();
    }
    for (auto& filo : fili) {
        filo.join();
    }
    std::vector<double> ritardi;
    for (const auto& stanza : tutte) {
        ritardi.insert(ritardi.end(), stanza->ritardi.begin(), stanza->ritardi.end());
    }
    Esito esito;
    esito.p50 = percentile(ritardi, 0.5);
    esito.p99 = percentile(ritardi, 0.99);
    esito.alSecondo = static_cast<double>(ritardi.size()) / durata.count();
    esito.media =
        std::accumulate(ritardi.begin(), ritardi.end(), 0.0) / static_cast<double>(ritardi.size());
    esito.kibPerTelefono = static_cast<double>(dopo - prima) / 1024.0 /
                           (static_cast<double>(quanto.stanze) * quanto.perStanza);
    const double utente = cpuDopo.utente - cpuPrima.utente;
    const double sistema = cpuDopo.sistema - cpuPrima.sistema;
    esito.cpuPerEstrazione = (utente + sistema) * 1e6 / static_cast<double>(ritardi.size());
    esito.quotaDelSistema = utente + sistema > 0 ? sistema / (utente + sistema) : 0;
    return esito;
}

void ferma(const Processo& processo) {
    kill(processo.pid, SIGTERM);
    int stato = 0;
    waitpid(processo.pid, &stato, 0);
}

Esito unaMisura(const std::vector<std::string>& comando, bool muto, const Misura& quanto) {
    const Processo relay = avvia(comando, muto);
    const Esito esito = misura(relay, quanto);
    ferma(relay);
    return esito;
}

// Each figure's own median over the runs, taken as the draws' p50 is.
Esito mediana(const std::vector<Esito>& esiti) {
    const auto di = [&esiti](double Esito::*campo) {
        std::vector<double> valori;
        for (const Esito& esito : esiti) {
            valori.push_back(esito.*campo);
        }
        return percentile(valori, 0.5);
    };
    Esito risultato;
    for (double Esito::*campo :
         {&Esito::p50, &Esito::p99, &Esito::media, &Esito::alSecondo, &Esito::kibPerTelefono,
          &Esito::cpuPerEstrazione, &Esito::quotaDelSistema}) {
        risultato.*campo = di(campo);
    }
    return risultato;
}

void stampa(const char* nome, const Esito& esito) {
    std::printf("  %-13s mean %7.2f ms  %9.0f draws a second over the run\n", nome, esito.media,
                esito.alSecondo);
    std::printf("  %-13s p50 %7.2f ms  p99 %7.2f ms  memory %6.1f KiB a phone  CPU %8.1f us a "
                "draw (%2.0f%% in the kernel)\n",
                nome, esito.p50, esito.p99, esito.kibPerTelefono, esito.cpuPerEstrazione,
                esito.quotaDelSistema * 100);
}

} // namespace

int main(int argc, char** argv) {
    Misura quanto;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string nome = argv[i];
        const int valore = std::stoi(argv[i + 1]);
        if (nome == "--telefoni") {
            quanto.perStanza = valore;
        } else if (nome == "--stanze") {
            quanto.stanze = valore;
        } else if (nome == "--fili") {
            quanto.fili = valore;
        } else if (nome == "--attivi") {
            quanto.attivi = valore != 0;
        } else if (nome == "--ritmo") {
            quanto.ritmo = std::chrono::milliseconds(valore);
        } else if (nome == "--volte") {
            quanto.volte = valore;
        }
    }
    if (quanto.perStanza < 1 || quanto.stanze < 1 || quanto.fili < 1 || quanto.ritmo.count() < 0 ||
        quanto.volte < 1) {
        std::cerr
            << "usage: tombola_bench_sala [--telefoni N] [--stanze N] [--fili N] [--ritmo MS] "
               "[--attivi 1] [--volte N]\n";
        return 2;
    }
    // Both ends of every connection are in this machine's processes: the relay raises its own
    // limit, this raises the phones'.
    rlimit limite{};
    getrlimit(RLIMIT_NOFILE, &limite);
    limite.rlim_cur = limite.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limite);
    const int connessioni = quanto.stanze * (quanto.perStanza + 1);
    if (static_cast<rlim_t>(connessioni) + 100 > limite.rlim_cur) {
        std::cerr << connessioni << " connections need more descriptors than the "
                  << limite.rlim_cur << " this process may have\n";
        return 1;
    }

    const std::vector<std::string> sala = {TOMBOLA_SALA,
                                           "--porta",
                                           "0",
                                           "--indirizzo",
                                           "127.0.0.1",
                                           "--attesa",
                                           "60",
                                           "--connessioni",
                                           std::to_string(connessioni + 100),
                                           "--per-indirizzo",
                                           "100",
                                           "--stanze",
                                           std::to_string(quanto.stanze),
                                           "--telefoni",
                                           std::to_string(quanto.perStanza)};
    const std::vector<std::string> riferimento = {TOMBOLA_NODE, TOMBOLA_RELAY_WS, "--porta",
                                                  "0",          "--indirizzo",    "127.0.0.1"};
    std::printf("%d room(s) of %d phones, 90 draws each, %s; the phones read on %d thread(s)\n",
                quanto.stanze, quanto.perStanza,
                quanto.ritmo.count() == 0 ? "each as soon as the room's phones have the one before"
                                          : ("one every " + std::to_string(quanto.ritmo.count()) +
                                             " ms in each room, the rooms' turns spread over that")
                                                .c_str(),
                quanto.fili);
    std::fflush(stdout);
    std::vector<Esito> nostri;
    std::vector<Esito> diLoro;
    for (int volta = 0; volta < quanto.volte; ++volta) {
        // Turns taken, so that neither relay always runs on the machine the other left.
        for (int turno = 0; turno < 2; ++turno) {
            if ((turno + volta) % 2 == 0) {
                nostri.push_back(unaMisura(sala, true, quanto));
                stampa("tombola-sala", nostri.back());
            } else {
                diLoro.push_back(unaMisura(riferimento, false, quanto));
                stampa("ws (node)", diLoro.back());
            }
            std::fflush(stdout);
        }
    }
    const Esito nostro = mediana(nostri);
    const Esito loro = mediana(diLoro);
    if (quanto.volte > 1) {
        std::printf("  the medians of %d runs:\n", quanto.volte);
        stampa("tombola-sala", nostro);
        stampa("ws (node)", loro);
    }
    // At a few dozen phones node's collector can give back more than they took: no figure then.
    const bool memoriaMisurata = nostro.kibPerTelefono > 0 && loro.kibPerTelefono > 0;
    const bool avanti = nostro.p50 < loro.p50 && nostro.p99 < loro.p99 &&
                        (!memoriaMisurata || nostro.kibPerTelefono < loro.kibPerTelefono) &&
                        nostro.cpuPerEstrazione < loro.cpuPerEstrazione;
    char memoria[80];
    std::snprintf(memoria, sizeof memoria, "%.2f", nostro.kibPerTelefono / loro.kibPerTelefono);
    std::printf("  tombola-sala / ws: p50 %.2f, p99 %.2f, memory %s, CPU %.2f: %s\n",
                nostro.p50 / loro.p50, nostro.p99 / loro.p99,
                memoriaMisurata ? memoria : "not told (a relay's memory shrank as the phones came)",
                nostro.cpuPerEstrazione / loro.cpuPerEstrazione,
                !avanti           ? "not ahead on every figure"
                : memoriaMisurata ? "ahead on every figure"
                                  : "ahead on every figure told");
    return 0;
}
