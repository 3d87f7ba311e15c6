// tombola-sala: the room's server. It serves the site and each room's WebSocket, over HTTP or
// HTTPS, and says where the phones find it and the host's link.
#include "server.h"

#include <boost/asio/signal_set.hpp>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include <malloc.h>
#include <sys/resource.h>

#ifndef TOMBOLA_SITO
#define TOMBOLA_SITO "sito"
#endif

namespace {

constexpr std::string_view uso =
    "uso: tombola-sala [--porta N] [--sito CARTELLA] [--indirizzo IP] [--attesa SECONDI]\n"
    "                  [--connessioni N] [--per-indirizzo N] [--stanze N] [--telefoni N]\n"
    "                  [--vuota SECONDI] [--certificato FILE --chiave FILE]\n";

// Digits only, and at most nine of them: std::stoul would take a sign or leading spaces and throws
// past the range of unsigned long, while 999999999 fits. So "65535" passes with a `massimo` of
// 65535, and "65536", "-1" and "" give nothing.
std::optional<unsigned long> numero(const std::string& testo, unsigned long massimo) {
    if (testo.empty() || testo.find_first_not_of("0123456789") != std::string::npos ||
        testo.size() > 9) {
        return std::nullopt;
    }
    const unsigned long valore = std::stoul(testo);
    if (valore > massimo) {
        return std::nullopt;
    }
    return valore;
}

// Reads the arguments in pairs, a name and its value, over the defaults of sala::Opzioni. A name
// without a value, an unknown name or a number out of range gives nothing, and main prints the
// usage; when an option comes twice, the later value stands.
std::optional<sala::Opzioni> opzioni(int argc, char** argv) {
    sala::Opzioni lette;
    lette.sito = TOMBOLA_SITO;
    for (int i = 1; i < argc; ++i) {
        const std::string nome = argv[i];
        if (i + 1 >= argc) {
            return std::nullopt;
        }
        const std::string valore = argv[++i];
        std::optional<unsigned long> n;
        // The number is parsed inside the condition, so a bad value makes the test fail and falls
        // through the remaining names to the last else. Port 0 is allowed, unlike a zero limit:
        // the system then picks a port, which server->porta() reports.
        if (nome == "--porta" && (n = numero(valore, 65535))) {
            lette.porta = static_cast<unsigned short>(*n);
        } else if (nome == "--sito") {
            lette.sito = valore;
        } else if (nome == "--indirizzo") {
            lette.indirizzo = valore;
        } else if (nome == "--attesa" && (n = numero(valore, 3600)) && *n > 0) {
            lette.limiti.attesa = std::chrono::seconds(*n);
            // The silence allowed follows the wait: --attesa 20 gives 20 seconds for a request and
            // 60 for silence.
            lette.limiti.silenzio = std::chrono::seconds(*n * 3);
        } else if (nome == "--connessioni" && (n = numero(valore, 1000000)) && *n > 0) {
            lette.limiti.connessioni = *n;
        } else if (nome == "--per-indirizzo" && (n = numero(valore, 1000000)) && *n > 0) {
            lette.limiti.connessioniPerIndirizzo = *n;
        } else if (nome == "--stanze" && (n = numero(valore, 1000000)) && *n > 0) {
            lette.limiti.stanze = *n;
        } else if (nome == "--telefoni" && (n = numero(valore, 1000000)) && *n > 0) {
            lette.limiti.telefoniPerStanza = *n;
        } else if (nome == "--vuota" && (n = numero(valore, 7 * 24 * 3600)) && *n > 0) {
            lette.limiti.stanzaVuota = std::chrono::seconds(*n);
        } else if (nome == "--certificato" && !valore.empty()) {
            lette.certificato = valore;
        } else if (nome == "--chiave" && !valore.empty()) {
            lette.chiaveTls = valore;
        } else {
            return std::nullopt;
        }
    }
    // A certificate without its key, or a key alone, is no TLS.
    if (lette.certificato.empty() != lette.chiaveTls.empty()) {
        return std::nullopt;
    }
    return lette;
}

// As many descriptors as the system lets this process have: every connection takes one.
void piuDescrittori() {
    // Raises the soft limit to the hard one, which needs no privilege. A failure is ignored: the
    // process goes on with the limit it had.
    rlimit limite{};
    if (getrlimit(RLIMIT_NOFILE, &limite) == 0 && limite.rlim_cur < limite.rlim_max) {
        limite.rlim_cur = limite.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limite);
    }
}

// The heap kept between draws: a draw's thousand messages, freed once sent, would otherwise be
// given back to the kernel after each draw and taken again at the next, a fault a page.
void tieniLoSpazioTraLeEstrazioni() {
#if defined(__GLIBC__)
    // Free memory at the heap's top is given back only past 64 MiB, and each growth asks for 8 MiB
    // more than needed.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TOP_PAD, 8 * 1024 * 1024);
#endif
}

} // namespace

int main(int argc, char** argv) {
    std::optional<sala::Opzioni> lette = opzioni(argc, argv);
    if (!lette) {
        std::cerr << uso;
        return 2;
    }
    piuDescrittori();
    tieniLoSpazioTraLeEstrazioni();
    boost::asio::io_context contesto(1);
    // Declared after contesto so that it is destroyed before it, and optional so that the signal
    // handler can destroy it while contesto still runs.
    std::optional<sala::Server> server;
    try {
        server.emplace(contesto, *lette);
    } catch (const std::exception& errore) {
        std::cerr << "tombola-sala: non si apre la sala: " << errore.what() << "\n";
        return 1;
    }
    const std::string porta = std::to_string(server->porta());
    const std::string schema = server->tls() ? "https://" : "http://";
    std::cout << "La sala è aperta: su questa macchina " << schema << "127.0.0.1:" << porta
              << "/\n";
    const auto indirizzi = server->indirizziPerITelefoni();
    if (indirizzi.empty()) {
        std::cout << "Nessun indirizzo di rete: i telefoni non possono entrare.\n";
    }
    for (const std::string& indirizzo : indirizzi) {
        std::cout << "I telefoni la trovano su " << indirizzo << "\n";
    }
    const std::string base =
        indirizzi.empty() ? schema + "127.0.0.1:" + porta + "/" : indirizzi.front();
    std::cout << "Il link dell'ospite, per aprire la sala da un altro schermo: " << base
              << "?ospite=" << server->chiave() << "\n";
    // contesto.run() blocks until a signal, and a redirected standard output may be buffered:
    // without the flush the link would stay unseen.
    std::cout.flush();
    boost::asio::signal_set segnali(contesto, SIGINT, SIGTERM);
    segnali.async_wait([&](const boost::system::error_code&, int) {
        // The server goes first: its destructor stops accepting and cancels its timers. stop()
        // then makes run() return even with connections open.
        server.reset();
        contesto.stop();
    });
    contesto.run();
    return 0;
}
