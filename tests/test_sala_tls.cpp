// The room's server over TLS, with a certificate made here by the openssl command: HTTPS and WSS
// end to end, files it cannot use refused in one line, and clients that do not speak TLS as they
// should closed within the time of a request, the room playing on.

#include "sala_prova.h"

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/wait.h>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ssl = asio::ssl;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// One player with one card of three rows of five numbers. Both tests that play a game send this
// text as it stands, then look for the name Anna in the state a phone receives.
const std::string schedeDiAnna =
    R"({"tipo":"schede","giocatori":[{"nome":"Anna","schede":[[[1,12,23,34,45],[6,17,28,39,50],[8,19,60,71,82]]]}],"totale":1})";

// A folder with two self-signed certificates for tombola.test and 127.0.0.1, each with its key.
class Certificati : public ::testing::Test {
protected:
    // Runs once before the first test, since making keys in a child process for each test would be
    // repeated work. Every way out before the last line leaves `fatto` false, which SetUp turns
    // into a skip.
    static void SetUpTestSuite() {
        // A writable array, not a pointer to a literal: mkdtemp replaces the six X in place, and
        // the result is the name of the folder it made.
        char modello[] = "/tmp/tombola-tls-XXXXXX";
        ASSERT_NE(mkdtemp(modello), nullptr);
        cartella = modello;
        // Two unrelated pairs with the same names inside. The second serves as a key that does not
        // match the first certificate, and as the trust of a client that must refuse the server.
        for (const std::string nome : {"sala", "altra"}) {
            // The key is left without a passphrase (-nodes), so nothing has to be typed to load
            // it. The subjectAltName entry is what the clients' check of the host name is matched
            // against.
            const std::string comando =
                "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
                "-days 2 -subj /CN=tombola.test -addext "
                "subjectAltName=DNS:tombola.test,IP:127.0.0.1 -keyout " +
                cartella + "/" + nome + ".key -out " + cartella + "/" + nome +
                ".crt >/dev/null 2>&1";
            // A missing openssl command also lands here, because the shell itself then exits with
            // a non-zero status.
            if (std::system(comando.c_str()) != 0) {
                fatto = false;
                return;
            }
        }
        fatto = true;
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(cartella); }

    // GTEST_SKIP returns from SetUp and the body of the test does not run, so a machine without
    // openssl reports skipped tests and not failed ones.
    void SetUp() override {
        if (!fatto) {
            GTEST_SKIP() << "the openssl command could not make a certificate (Debian package "
                            "openssl)";
        }
    }

    static std::string file(const std::string& nome) { return cartella + "/" + nome; }
    static std::vector<std::string> conTls() {
        return {"--certificato", file("sala.crt"), "--chiave", file("sala.key")};
    }

    // Static because the suite's set-up and tear-down are static and gtest builds a new fixture
    // object for each test; the folder has to outlive them.
    static inline std::string cartella;
    static inline bool fatto = false;
};

// A client that trusts the test's own certificate only, and checks the server's name against it.
ssl::context contestoCliente(const std::string& certificato) {
    ssl::context contesto(ssl::context::tls_client);
    // A self-signed certificate is its own issuer, so loading it as an authority is enough to
    // verify the server that presents it. The system's authorities are not loaded.
    contesto.load_verify_file(certificato);
    // Without this a client context accepts whatever certificate it is shown, and the test of the
    // distrustful client could not fail its handshake.
    contesto.set_verify_mode(ssl::verify_peer);
    return contesto;
}

using FlussoTls = beast::ssl_stream<beast::tcp_stream>;

// Connects, then does the client's side of TLS. These calls take no error code, so a refused
// connection or a certificate that does not verify comes out as a boost::system::system_error.
void strettaDiMano(FlussoTls& flusso, unsigned short porta) {
    beast::get_lowest_layer(flusso).expires_after(std::chrono::seconds(10));
    beast::get_lowest_layer(flusso).connect(
        tcp::endpoint(asio::ip::make_address("127.0.0.1"), porta));
    // The name travels in the client's first message, so it must be set before the handshake. The
    // connection goes to a bare address, from which TLS would have no name to send.
    SSL_set_tlsext_host_name(flusso.native_handle(), "tombola.test");
    // Checks the name as well as the chain: a trusted certificate made out to another host would
    // still be refused.
    flusso.set_verify_callback(ssl::host_name_verification("tombola.test"));
    flusso.handshake(ssl::stream_base::client);
}

// A WebSocket over TLS, read with a time limit.
class ClienteWss {
public:
    ClienteWss(ssl::context& tls, unsigned short porta, const std::string& target)
        : ws_(contesto_, tls) {
        // The layers are opened from the inside out: TCP and TLS first, then the WebSocket
        // upgrade, which is an HTTP request sent through the encrypted stream.
        strettaDiMano(ws_.next_layer(), porta);
        ws_.handshake("tombola.test:" + std::to_string(porta), target);
        beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(30));
    }
    void invia(const std::string& testo) { ws_.write(asio::buffer(testo)); }
    // Returns one whole message, however many frames it came in. A closed connection makes the
    // read throw, which fails the test.
    std::string leggi() {
        beast::flat_buffer buffer;
        ws_.read(buffer);
        return beast::buffers_to_string(buffer.data());
    }
    // Messages that do not contain `parte` are read and dropped, so a later call cannot find them:
    // wait for things in the order they arrive. With no match the loop ends only when leggi
    // throws.
    std::string attendi(const std::string& parte) {
        for (;;) {
            std::string messaggio = leggi();
            if (messaggio.find(parte) != std::string::npos) {
                return messaggio;
            }
        }
    }

private:
    // Must stay declared before the stream: members are built in this order and destroyed in
    // reverse, and the stream uses the context for its whole life.
    asio::io_context contesto_;
    websocket::stream<FlussoTls> ws_;
};

// Whether the server closes a connection that has said `dati` (perhaps nothing) within `entro`,
// nothing of HTTP said back.
bool chiusaSenzaRisposta(unsigned short porta, const std::string& dati,
                         std::chrono::seconds entro) {
    asio::io_context contesto;
    tcp::socket socket(contesto);
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), porta));
    if (!dati.empty()) {
        asio::write(socket, asio::buffer(dati));
    }
    timeval limite{static_cast<time_t>(entro.count()), 0};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
    // Gathers everything said, so that "HTTP/" is found even when split between two reads. Other
    // bytes are allowed, such as a TLS alert sent before closing.
    std::string detto;
    for (;;) {
        char blocco[512];
        boost::system::error_code errore;
        const std::size_t letti = socket.read_some(asio::buffer(blocco), errore);
        detto.append(blocco, letti);
        if (errore) {
            // A reset counts as closed too: TCP may send one instead of an orderly end when a
            // socket is closed with received bytes still unread. Any other error does not count as
            // the server closing.
            const bool chiusa =
                errore == asio::error::eof || errore == asio::error::connection_reset;
            return chiusa && detto.find("HTTP/") == std::string::npos;
        }
    }
}

// Standard error is folded into the output so that one pipe carries both, and `timeout` stops a
// server that starts when it should have refused. Arguments are put between single quotes, so none
// may contain one.
std::string comandoDellaSala(const std::vector<std::string>& argomenti) {
    std::string comando =
        std::string("timeout 20 ") + TOMBOLA_SALA + " --porta 0 --indirizzo 127.0.0.1";
    for (const std::string& argomento : argomenti) {
        comando += " '" + argomento + "'";
    }
    return comando + " </dev/null 2>&1";
}

} // namespace

TEST_F(Certificati, FileCheNonSiUsanoSonoUnaRigaEUnUscitaNonZero) {
    // The temporary stream is destroyed at the end of this statement, so the text is on disk
    // before a server tries to read it.
    std::ofstream(file("testo.pem")) << "non sono un certificato\n";
    struct Caso {
        std::vector<std::string> argomenti;
        std::string detto;
    };
    // Each of the first six cases spoils one thing: a file that is missing, one that is not PEM, a
    // key of another pair, a key given as a certificate. The last gives a certificate with no key
    // and expects the usage text.
    const std::vector<Caso> casi = {
        {{"--certificato", file("nessuno.crt"), "--chiave", file("sala.key")},
         "il certificato " + file("nessuno.crt") + " non si apre: No such file or directory"},
        {{"--certificato", file("sala.crt"), "--chiave", file("nessuna.key")},
         "la chiave " + file("nessuna.key") + " non si apre"},
        {{"--certificato", file("testo.pem"), "--chiave", file("sala.key")},
         "il certificato " + file("testo.pem") + " non si usa"},
        {{"--certificato", file("sala.crt"), "--chiave", file("testo.pem")},
         "la chiave " + file("testo.pem") + " non si usa"},
        {{"--certificato", file("sala.crt"), "--chiave", file("altra.key")},
         "la chiave " + file("altra.key") + " non è quella del certificato " + file("sala.crt")},
        {{"--certificato", file("sala.key"), "--chiave", file("sala.key")}, "non si usa"},
        {{"--certificato", file("sala.crt")}, "uso: tombola-sala"},
    };
    for (const Caso& caso : casi) {
        FILE* uscita = popen(comandoDellaSala(caso.argomenti).c_str(), "r");
        ASSERT_NE(uscita, nullptr);
        std::string detto;
        char blocco[512];
        // Reads until the program closes its output, so pclose has a finished command to collect
        // and a full pipe cannot block it.
        while (const std::size_t letti = std::fread(blocco, 1, sizeof blocco, uscita)) {
            detto.append(blocco, letti);
        }
        const int stato = pclose(uscita);
        // The exit code has a meaning only if the process ended by itself, so this is asserted
        // before WEXITSTATUS is used.
        ASSERT_TRUE(WIFEXITED(stato)) << detto;
        EXPECT_NE(WEXITSTATUS(stato), 0) << detto;
        // 124 is what `timeout` returns when it had to stop the command. It is non-zero, so the
        // check above alone would take a server that went on running for one that refused.
        EXPECT_NE(WEXITSTATUS(stato), 124) << "still running: " << detto;
        EXPECT_NE(detto.find(caso.detto), std::string::npos) << detto;
        // The usage text is exempt from the one-line rule. For the others exactly one newline also
        // means that the line is ended.
        if (caso.detto != "uso: tombola-sala") {
            EXPECT_EQ(std::count(detto.begin(), detto.end(), '\n'), 1) << detto;
        }
    }
}

TEST_F(Certificati, HttpsEWssDaCapoAFondo) {
    ServerDiProva server(conTls());
    EXPECT_NE(server.avvio().find("La sala è aperta: su questa macchina https://127.0.0.1:"),
              std::string::npos)
        << server.avvio();
    EXPECT_NE(
        server.avvio().find("https://127.0.0.1:" + std::to_string(server.porta()) + "/?ospite="),
        std::string::npos)
        << server.avvio();
    ssl::context tls = contestoCliente(file("sala.crt"));
    {
        asio::io_context contesto;
        FlussoTls flusso(contesto, tls);
        strettaDiMano(flusso, server.porta());
        // The 11 is Beast's way of writing HTTP/1.1.
        beast::http::request<beast::http::empty_body> richiesta{beast::http::verb::get,
                                                                "/sala.json", 11};
        richiesta.set(beast::http::field::host, "tombola.test");
        beast::http::write(flusso, richiesta);
        beast::flat_buffer buffer;
        beast::http::response<beast::http::string_body> risposta;
        beast::http::read(flusso, buffer, risposta);
        EXPECT_EQ(risposta.result_int(), 200);
        EXPECT_EQ(risposta.body(), R"({"sala":true,"ospite":true,"indirizzi":[]})");
    }
    ClienteWss ospite(tls, server.porta(), "/sala?ruolo=ospite");
    const std::string stanza = ospite.leggi();
    // rfind from position 0 tests the prefix only. It is asserted because the next line cuts by
    // position: the prefix is 27 characters long, and the code is taken as the 32 after it.
    ASSERT_EQ(stanza.rfind(R"({"tipo":"stanza","codice":")", 0), 0u) << stanza;
    const std::string codice = stanza.substr(27, 32);
    ospite.invia(schedeDiAnna);
    ospite.invia(R"({"tipo":"inizioPartita"})");
    ClienteWss telefono(tls, server.porta(), "/sala?stanza=" + codice);
    EXPECT_NE(telefono.attendi("\"tipo\":\"stato\"").find("\"nome\":\"Anna\""), std::string::npos);
    // Sent only after the phone has received its state, so the phone is surely in the room when
    // the number is drawn. It must then arrive with the very same text.
    ospite.invia(R"({"tipo":"estrazione","numero":23})");
    EXPECT_EQ(telefono.attendi("estrazione"), R"({"tipo":"estrazione","numero":23})");
}

TEST_F(Certificati, ChiNonParlaTlsComeDeveEChiuso) {
    std::vector<std::string> argomenti = conTls();
    // A short wait, so that the clients below that stall are closed well inside the 20 seconds the
    // test allows them.
    argomenti.insert(argomenti.end(), {"--attesa", "2"});
    ServerDiProva server(argomenti);
    // What is not TLS is answered in plain HTTP with where the room is.
    for (const std::string& dati :
         {std::string("GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"),
          std::string("\x17\x03\x03\x00\x04", 5) + "dati",
          std::string("\x16\x03\x01\x00\x08", 5) + "garbage!"}) {
        // Besides plain HTTP, two openings shaped like TLS records: one of application data, which
        // cannot come first, and one of handshake type whose content is no hello. Their lengths, 4
        // and 8, match the text that follows. The explicit 5 keeps the zero byte, at which a plain
        // literal would end.
        const std::string rifiutata = richiestaGrezza(server.porta(), dati);
        EXPECT_EQ(rifiutata.substr(0, 12), "HTTP/1.1 400") << rifiutata;
        EXPECT_NE(rifiutata.find("questa sala si apre con https://"), std::string::npos)
            << rifiutata;
    }
    // A handshake that cannot end: closed, and nothing of HTTP said.
    struct Caso {
        std::string descrizione;
        std::string dati;
    };
    // The second case announces 0x0200, 512 bytes, and sends one, so the server is left waiting.
    // The third is complete: 0x40 is 64, the 6 bytes after the record header plus 58 of 'x', and
    // the inner length 0x3c is 60, the 64 less its own 4-byte header. Only its content is wrong.
    const std::vector<Caso> casi = {
        {"a socket that says nothing", ""},
        {"a client's hello cut short", std::string("\x16\x03\x01\x02\x00\x01", 6)},
        {"a client's hello of garbage",
         std::string("\x16\x03\x01\x00\x40\x01\x00\x00\x3c\x03\x03", 11) + std::string(58, 'x')},
    };
    for (const Caso& caso : casi) {
        EXPECT_TRUE(chiusaSenzaRisposta(server.porta(), caso.dati, std::chrono::seconds(20)))
            << caso.descrizione;
    }
    // A handshake done, then silence: closed once the time of a request is up.
    ssl::context tls = contestoCliente(file("sala.crt"));
    {
        asio::io_context contesto;
        FlussoTls flusso(contesto, tls);
        strettaDiMano(flusso, server.porta());
        beast::get_lowest_layer(flusso).expires_after(std::chrono::seconds(20));
        char byte;
        beast::error_code errore;
        // No request has been sent, so a byte of application data here would be an answer to
        // nothing. The read has to end in an error.
        flusso.read_some(asio::buffer(&byte, 1), errore);
        EXPECT_TRUE(errore) << "the server said something";
        EXPECT_NE(errore, beast::error::timeout) << "closed by this test, not by the server";
    }
    // A client that does not trust this certificate gives up; the server plays on.
    {
        asio::io_context contesto;
        // Both certificates carry the same name, so what fails here is the trust in the issuer and
        // not the check of the host.
        ssl::context altra = contestoCliente(file("altra.crt"));
        FlussoTls flusso(contesto, altra);
        EXPECT_THROW(strettaDiMano(flusso, server.porta()), boost::system::system_error);
    }
    // The same server that met all the clients above now has to open a room and admit a phone.
    ClienteWss ospite(tls, server.porta(), "/sala?ruolo=ospite");
    const std::string codice = ospite.leggi().substr(27, 32);
    ospite.invia(schedeDiAnna);
    ClienteWss telefono(tls, server.porta(), "/sala?stanza=" + codice);
    EXPECT_NE(telefono.attendi("\"tipo\":\"stato\"").find("\"nome\":\"Anna\""), std::string::npos);
    EXPECT_TRUE(server.vivo());
    const std::string errori = server.erroreStandard();
    // The two reasons come from different clients above: the plain HTTP request, and those whose
    // handshake stalled.
    EXPECT_NE(errori.find("(HTTP senza TLS)"), std::string::npos) << errori;
    EXPECT_NE(errori.find("(TLS: handshake non finito in tempo)"), std::string::npos) << errori;
}
