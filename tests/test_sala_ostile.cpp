// The room's server against clients that do not play by its rules, each spoken by a raw WebSocket
// client of the tests' own: every one is refused with a clear reason, the server stays up and the
// room plays on for its host and its phones.

#include "sala_prova.h"

#include <gtest/gtest.h>

#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

const std::string schedeDiAnna =
    R"({"tipo":"schede","giocatori":[{"nome":"Anna","schede":[[[1,12,23,34,45],[6,17,28,39,50],[8,19,60,71,82]]]}],"totale":1})";

// The room plays on: a new room's host publishes a draw and a phone that joins now gets it.
void laSalaGiocaAncora(const ServerDiProva& server, int numero) {
    StanzaDiProva stanza = nuovaStanza(server.porta());
    stanza.ospite->invia(schedeDiAnna);
    stanza.ospite->invia(R"({"tipo":"inizioPartita"})");
    ClienteWs telefono(server.porta(), targetTelefono(stanza.codice));
    ASSERT_TRUE(telefono.attendi("\"tipo\":\"stato\""));
    stanza.ospite->invia(R"({"tipo":"estrazione","numero":)" + std::to_string(numero) + "}");
    EXPECT_TRUE(
        telefono.attendi(R"({"tipo":"estrazione","numero":)" + std::to_string(numero) + "}"));
    EXPECT_TRUE(server.vivo());
}

std::size_t righeCon(const std::string& testo, const std::string& parte) {
    std::size_t quante = 0;
    for (std::size_t dove = testo.find(parte); dove != std::string::npos;
         dove = testo.find(parte, dove + 1)) {
        ++quante;
    }
    return quante;
}

} // namespace

TEST(SalaOstile, SoloLOspitePubblicaEUnTelefonoSoloLegge) {
    ServerDiProva server;
    const std::string porta = std::to_string(server.porta());
    const StanzaDiProva casa = nuovaStanza(server.porta());
    const StanzaDiProva altra = nuovaStanza(server.porta());
    const std::string ospiteSenzaChiave = "/sala?stanza=" + casa.codice + "&ruolo=ospite";
    struct Caso {
        std::string descrizione;
        std::string target;
        std::string origine;
        std::string messaggio; // sent once connected; none when empty
        std::string motivo;
    };
    const std::string soloLOspite = "solo l'ospite pubblica: serve il suo link";
    const std::string soloLegge =
        "un telefono sceglie i suoi giocatori e chiede di giocare, nient'altro";
    const std::vector<Caso> casi = {
        {"a page of the network asking for a room", "/sala?ruolo=ospite",
         "http://192.0.2.2:" + porta, "", soloLOspite},
        {"another site's page in this machine's browser", "/sala?ruolo=ospite",
         "http://esempio.invalid", "", soloLOspite},
        {"a wrong server's secret", "/sala?ruolo=ospite&crea=" + std::string(32, '0'), "", "",
         soloLOspite},
        {"the host's role of a room without its secret, even from loopback", ospiteSenzaChiave, "",
         "", soloLOspite},
        {"a wrong secret", ospiteSenzaChiave + "&chiave=" + std::string(32, 'a'), "", "",
         soloLOspite},
        {"another room's secret", ospiteSenzaChiave + "&chiave=" + altra.chiave, "", "",
         soloLOspite},
        {"a phone publishing a draw", targetTelefono(casa.codice), "",
         R"({"tipo":"estrazione","numero":7})", soloLegge},
        {"a phone publishing a whole state", targetTelefono(casa.codice), "",
         R"({"tipo":"stato","giocatori":[],"totale":0,"inPartita":false,"estratti":[],"vincite":[]})",
         soloLegge},
        {"a phone saying what is no JSON", targetTelefono(casa.codice), "", "ciao", soloLegge},
        {"a room's code that is no code", "/sala?stanza=..%2f", "", "", "stanza non valida"},
        {"no room at all", "/sala", "", "", "stanza non valida"},
        {"a code of no room", targetTelefono(std::string(32, 'f')), "", "",
         "nessuna sala con questo codice"},
        {"the host saying what is not its", targetOspite(casa), "",
         R"({"tipo":"scelta","nomi":[]})", "messaggio dell'ospite non valido"},
    };
    for (const Caso& caso : casi) {
        ClienteWs cliente(server.porta(), caso.target, caso.origine);
        if (!caso.messaggio.empty()) {
            cliente.invia(caso.messaggio);
        }
        const auto chiusura = cliente.attendiChiusura();
        ASSERT_TRUE(chiusura) << caso.descrizione;
        EXPECT_EQ(chiusura->codice, 1008) << caso.descrizione;
        EXPECT_EQ(chiusura->motivo, caso.motivo) << caso.descrizione;
    }
    // The host's link, with the server's secret, makes a room from a page of the network; no
    // secret is on standard error.
    const std::string chiave = std::regex_replace(
        server.avvio(), std::regex("[\\s\\S]*\\?ospite=([0-9a-f]+)[\\s\\S]*"), "$1");
    ASSERT_EQ(chiave.size(), 32u) << server.avvio();
    {
        StanzaDiProva lontana =
            nuovaStanza(server.porta(), "&crea=" + chiave, "http://192.0.2.2:" + porta);
        ClienteWs telefono(server.porta(), targetTelefono(lontana.codice));
        ASSERT_TRUE(telefono.attendi("\"tipo\":\"stato\""));
        lontana.ospite->invia(schedeDiAnna);
        EXPECT_TRUE(telefono.attendi("\"nome\":\"Anna\""));
        const std::string errori = server.erroreStandard();
        for (const std::string& segreto : {chiave, lontana.chiave, casa.chiave}) {
            EXPECT_EQ(errori.find(segreto), std::string::npos);
        }
    }
    // A phone that repeats its request reaches the host's page once.
    {
        StanzaDiProva stanza = nuovaStanza(server.porta());
        ClienteWs& ospite = *stanza.ospite;
        ClienteWs telefono(server.porta(), targetTelefono(stanza.codice));
        ospite.invia(schedeDiAnna);
        ASSERT_TRUE(telefono.attendi("\"nome\":\"Anna\""));
        for (int i = 0; i < 20; ++i) {
            telefono.invia(R"({"tipo":"richiesta","nome":"Marco","schede":2})");
        }
        const auto prima = ospite.attendi("\"tipo\":\"richiesta\"");
        ASSERT_TRUE(prima);
        EXPECT_NE(prima->find(R"("nome":"Marco","schede":2)"), std::string::npos) << *prima;
        EXPECT_FALSE(ospite.attendi("\"tipo\":\"richiesta\"", std::chrono::seconds(2)));
    }
    // Once answered, it may ask again.
    {
        StanzaDiProva stanza = nuovaStanza(server.porta());
        ClienteWs& ospite = *stanza.ospite;
        ClienteWs telefono(server.porta(), targetTelefono(stanza.codice));
        ospite.invia(schedeDiAnna);
        ASSERT_TRUE(telefono.attendi("\"nome\":\"Anna\""));
        telefono.invia(R"({"tipo":"richiesta","nome":"Marco","schede":2})");
        const auto prima = ospite.attendi("\"tipo\":\"richiesta\"");
        ASSERT_TRUE(prima);
        const std::string numero =
            std::regex_replace(*prima, std::regex(R"(.*"telefono":(\d+).*)"), "$1");
        ospite.invia(R"({"tipo":"risposta","telefono":)" + numero + R"(,"accettata":false})");
        EXPECT_TRUE(telefono.attendi(R"({"tipo":"risposta","accettata":false})"));
        telefono.invia(R"({"tipo":"richiesta","nome":"Nico","schede":1})");
        const auto seconda = ospite.attendi("\"tipo\":\"richiesta\"");
        ASSERT_TRUE(seconda);
        EXPECT_NE(seconda->find(R"("nome":"Nico")"), std::string::npos);
    }
    laSalaGiocaAncora(server, 42);
}

TEST(SalaOstile, MessaggiTroppoGrandiOMalFattiChiudonoSoloChiLiManda) {
    ServerDiProva server;
    StanzaDiProva stanza = nuovaStanza(server.porta());
    ClienteWs& ospite = *stanza.ospite;
    const std::string telefonoDellaSala = targetTelefono(stanza.codice);
    const StanzaDiProva altra = nuovaStanza(server.porta());
    ospite.invia(schedeDiAnna);
    ospite.invia(R"({"tipo":"inizioPartita"})");
    ClienteWs telefono(server.porta(), telefonoDellaSala);
    ASSERT_TRUE(telefono.attendi("\"tipo\":\"stato\""));

    // A phone's message of 1 KiB exactly is read; one byte more closes it.
    {
        std::string scelta = R"({"tipo":"scelta","nomi":["Anna"]})";
        scelta.insert(scelta.size() - 1, std::string(1024 - scelta.size(), ' '));
        ASSERT_EQ(scelta.size(), 1024u);
        ClienteWs alLimite(server.porta(), telefonoDellaSala);
        alLimite.invia(scelta);
        ClienteWs oltre(server.porta(), telefonoDellaSala);
        oltre.invia(scelta + " ");
        const auto chiusura = oltre.attendiChiusura();
        ASSERT_TRUE(chiusura);
        EXPECT_EQ(chiusura->codice, 1009);
        ospite.invia(R"({"tipo":"estrazione","numero":11})");
        EXPECT_TRUE(alLimite.attendi(R"("numero":11)")) << "the phone at the limit stays in";
    }
    struct Caso {
        std::string descrizione;
        std::string target;
        bool binario;
        std::string dati;
        int codice;
    };
    const std::vector<Caso> casi = {
        {"a phone's binary frame", telefonoDellaSala, true, "\x01\x02", 1003},
        {"a phone's text in bad UTF-8", telefonoDellaSala, false,
         "{\"tipo\":\"scelta\",\"nomi\":[\"\xc3\x28\"]}", 1007},
        {"a phone's lone surrogate", telefonoDellaSala, false, "\"\xed\xa0\x80\"", 1007},
        {"a host's message past 1 MiB", targetOspite(altra), false,
         std::string(1024 * 1024 + 1, ' '), 1009},
    };
    for (const Caso& caso : casi) {
        ClienteWs cliente(server.porta(), caso.target);
        if (caso.binario) {
            cliente.inviaBinario(caso.dati);
        } else {
            cliente.invia(caso.dati);
        }
        const auto chiusura = cliente.attendiChiusura();
        ASSERT_TRUE(chiusura) << caso.descrizione;
        EXPECT_EQ(chiusura->codice, caso.codice) << caso.descrizione;
    }
    // A host's message of 1 MiB is read.
    {
        std::string schede = schedeDiAnna;
        schede.insert(schede.size() - 1, std::string(1024 * 1024 - schede.size(), ' '));
        ospite.invia(schede);
        ospite.invia(R"({"tipo":"estrazione","numero":12})");
        EXPECT_TRUE(telefono.attendi(R"("numero":12)"));
    }
    ospite.invia(R"({"tipo":"estrazione","numero":13})");
    EXPECT_TRUE(telefono.attendi(R"("numero":13)")) << "the room played on through them all";
}

// A phone's message reaches the host whole however it is cut: one frame longer than a read's
// step, or frames of any sizes; the limit holds for the whole message, not for each frame.
TEST(SalaOstile, UnMessaggioDelTelefonoArrivaInteroComunqueTagliato) {
    ServerDiProva server;
    StanzaDiProva stanza = nuovaStanza(server.porta());
    ClienteWs& ospite = *stanza.ospite;
    ospite.invia(schedeDiAnna);
    const std::string nome(200, 'n');
    const std::string richiesta = R"({"tipo":"richiesta","nome":")" + nome + R"(","schede":3})";
    const std::vector<std::vector<std::size_t>> tagli = {
        {}, {1}, {127, 1}, {128, 128}, {5, 0, 200}, {100, 20, 30, 40}};
    for (const auto& pezzi : tagli) {
        ClienteWs telefono(server.porta(), targetTelefono(stanza.codice));
        ASSERT_TRUE(telefono.attendi("\"nome\":\"Anna\""));
        telefono.inviaAPezzi(richiesta, pezzi);
        const auto arrivata = ospite.attendi("\"tipo\":\"richiesta\"");
        ASSERT_TRUE(arrivata) << pezzi.size() << " cuts";
        EXPECT_NE(arrivata->find("\"nome\":\"" + nome + "\",\"schede\":3"), std::string::npos)
            << *arrivata;
    }
    std::string scelta = R"({"tipo":"scelta","nomi":["Anna"]})";
    scelta.insert(scelta.size() - 1, std::string(1025 - scelta.size(), ' '));
    ClienteWs oltre(server.porta(), targetTelefono(stanza.codice));
    oltre.inviaAPezzi(scelta, {600});
    const auto chiusura = oltre.attendiChiusura();
    ASSERT_TRUE(chiusura);
    EXPECT_EQ(chiusura->codice, 1009);
    laSalaGiocaAncora(server, 7);
}

TEST(SalaOstile, SoloIFileDelSitoPerGetEHead) {
    // A site of its own, with a symbolic link that leads out of it.
    char modello[] = "/tmp/tombola-sito-XXXXXX";
    ASSERT_NE(mkdtemp(modello), nullptr);
    const std::string sito = modello;
    std::ofstream(sito + "/index.html") << "<p>la sala</p>";
    ASSERT_EQ(symlink("/etc/passwd", (sito + "/fuori").c_str()), 0);
    ServerDiProva server({"--sito", sito});
    struct Caso {
        std::string richiesta;
        std::string stato;
    };
    const std::string fine = " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    const std::vector<Caso> casi = {
        {"GET /sala.json" + fine, "HTTP/1.1 200"},
        {"GET /index.html" + fine, "HTTP/1.1 200"},
        {"HEAD /" + fine, "HTTP/1.1 200"},
        {"GET /fuori" + fine, "HTTP/1.1 404"},
        {"GET /nessuno.html" + fine, "HTTP/1.1 404"},
        {"HEAD /sala.json" + fine, "HTTP/1.1 200"},
        {"GET /../../../../etc/passwd" + fine, "HTTP/1.1 404"},
        {"GET /%2e%2e/%2e%2e/etc/passwd" + fine, "HTTP/1.1 404"},
        {"GET /..%2f..%2f..%2fetc%2fpasswd" + fine, "HTTP/1.1 404"},
        {"GET /etc/passwd" + fine, "HTTP/1.1 404"},
        {"POST /sala.json" + fine, "HTTP/1.1 405"},
        {"PUT /x" + fine, "HTTP/1.1 405"},
        {"DELETE /sala.json" + fine, "HTTP/1.1 405"},
        {"GET /sala" + fine, "HTTP/1.1 426"},
        {"GET http://x/../../etc/passwd" + fine, "HTTP/1.1 404"},
        {"GARBAGE\r\n\r\n", "HTTP/1.1 400"},
        {"GET / HTTP/1.1\r\nHost: x\r\n" + std::string(9000, 'a') + ": b\r\n\r\n", "HTTP/1.1 400"},
        {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nabcde", "HTTP/1.1 400"},
    };
    for (const Caso& caso : casi) {
        const std::string risposta = richiestaGrezza(server.porta(), caso.richiesta);
        EXPECT_EQ(risposta.substr(0, caso.stato.size()), caso.stato)
            << caso.richiesta.substr(0, 60);
        EXPECT_EQ(risposta.find("root:"), std::string::npos);
    }
    EXPECT_NE(richiestaGrezza(server.porta(), "GET /sala.json" + fine).find("\"sala\":true"),
              std::string::npos);
    EXPECT_NE(richiestaGrezza(server.porta(), "GET /" + fine).find("<p>la sala</p>"),
              std::string::npos);
    laSalaGiocaAncora(server, 3);
    std::filesystem::remove_all(sito);
}

TEST(SalaOstile, MilleConnessioniMuteMentreUnTelefonoEntra) {
    // Two seconds to finish a request: past them the mute connections are closed.
    ServerDiProva server({"--attesa", "2"});
    boost::asio::io_context contesto;
    std::vector<std::unique_ptr<boost::asio::ip::tcp::socket>> mute;
    // From 127.0.0.2 on, 50 from each, under the limit per address.
    for (int i = 0; i < 1000; ++i) {
        const std::string locale = "127.0.0." + std::to_string(2 + i / 50);
        auto socket = std::make_unique<boost::asio::ip::tcp::socket>(contesto);
        socket->open(boost::asio::ip::tcp::v4());
        socket->bind({boost::asio::ip::make_address(locale), 0});
        socket->connect({boost::asio::ip::make_address("127.0.0.1"), server.porta()});
        mute.push_back(std::move(socket));
    }
    // A WebSocket that never reads, so never answers the server's pings.
    const StanzaDiProva zitta = nuovaStanza(server.porta());
    ClienteWs silenzioso(server.porta(), targetTelefono(zitta.codice));
    const auto silenzioDa = std::chrono::steady_clock::now();
    laSalaGiocaAncora(server, 77);
    // Past the limit from one address: refused at once, with the reason.
    std::vector<std::unique_ptr<ClienteWs>> troppi;
    for (int i = 0; i < 64; ++i) {
        troppi.push_back(std::make_unique<ClienteWs>(server.porta(), targetTelefono(zitta.codice),
                                                     "", "127.0.1.1"));
    }
    const std::string rifiutata =
        richiestaGrezza(server.porta(), "GET / HTTP/1.1\r\nHost: x\r\n\r\n", "127.0.1.1");
    EXPECT_EQ(rifiutata.substr(0, 12), "HTTP/1.1 503");
    EXPECT_NE(rifiutata.find("troppe connessioni da questo indirizzo"), std::string::npos);
    // The mute ones are closed once their time is up.
    std::size_t chiuse = 0;
    for (auto& socket : mute) {
        socket->non_blocking(false);
        char byte;
        boost::system::error_code errore;
        // Each read ends by the server's close: a timeout of its own would hang the test here.
        struct timeval limite {
            10, 0
        };
        setsockopt(socket->native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
        socket->read_some(boost::asio::buffer(&byte, 1), errore);
        if (errore == boost::asio::error::eof || errore == boost::asio::error::connection_reset) {
            ++chiuse;
        }
    }
    EXPECT_EQ(chiuse, mute.size());
    // Silent past three times the wait (six seconds): the server has closed it, not this test.
    std::this_thread::sleep_until(silenzioDa + std::chrono::seconds(8));
    while (silenzioso.leggi(std::chrono::seconds(10))) {
    }
    EXPECT_NE(silenzioso.ultimoErrore(), boost::asio::error::operation_aborted);
    troppi.clear();
    laSalaGiocaAncora(server, 78);
    // One line on standard error at each connection's start and at its end.
    const auto fineAttesa = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string errori;
    do {
        errori = server.erroreStandard();
    } while (righeCon(errori, " connesso\n") != righeCon(errori, " chiuso") &&
             std::chrono::steady_clock::now() < fineAttesa);
    EXPECT_GE(righeCon(errori, " connesso\n"), 1000u + 64u + 1u);
    EXPECT_EQ(righeCon(errori, " connesso\n"), righeCon(errori, " chiuso"));
}

// The limits on all connections and on the phones of a room, each set low: the one past it is
// refused with its reason, those already in stay, and once they go the room plays on.
TEST(SalaOstile, OltreILimitiDelServerEDellaSala) {
    {
        ServerDiProva server({"--connessioni", "4"});
        StanzaDiProva stanza = nuovaStanza(server.porta());
        std::vector<std::unique_ptr<ClienteWs>> dentro;
        for (int i = 0; i < 3; ++i) {
            dentro.push_back(
                std::make_unique<ClienteWs>(server.porta(), targetTelefono(stanza.codice)));
        }
        const std::string rifiutata =
            richiestaGrezza(server.porta(), "GET / HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_EQ(rifiutata.substr(0, 12), "HTTP/1.1 503") << rifiutata;
        EXPECT_NE(rifiutata.find("troppe connessioni"), std::string::npos) << rifiutata;
        dentro.clear();
        laSalaGiocaAncora(server, 5);
    }
    ServerDiProva server({"--telefoni", "2"});
    StanzaDiProva stanza = nuovaStanza(server.porta());
    std::vector<std::unique_ptr<ClienteWs>> dentro;
    for (int i = 0; i < 2; ++i) {
        dentro.push_back(
            std::make_unique<ClienteWs>(server.porta(), targetTelefono(stanza.codice)));
        ASSERT_TRUE(dentro.back()->attendi("\"tipo\":\"stato\""));
    }
    ClienteWs diTroppo(server.porta(), targetTelefono(stanza.codice));
    const std::optional<Chiusura> chiusura = diTroppo.attendiChiusura();
    ASSERT_TRUE(chiusura.has_value());
    EXPECT_EQ(chiusura->codice, 1013);
    EXPECT_EQ(chiusura->motivo, "troppi telefoni nella sala");
    // Those already in stay in and follow the draws.
    stanza.ospite->invia(schedeDiAnna);
    stanza.ospite->invia(R"({"tipo":"inizioPartita"})");
    stanza.ospite->invia(R"({"tipo":"estrazione","numero":9})");
    for (auto& telefono : dentro) {
        EXPECT_TRUE(telefono->attendi(R"({"tipo":"estrazione","numero":9})"));
    }
    dentro.clear();
    laSalaGiocaAncora(server, 6);
}

// Rooms of their own at once: the phones of each see their own room's draws only, and a phone
// reaches no other room than its link's.
TEST(SalaOstile, DueSaleNonSiVedono) {
    ServerDiProva server;
    StanzaDiProva rossi = nuovaStanza(server.porta());
    StanzaDiProva bianchi = nuovaStanza(server.porta());
    ASSERT_NE(rossi.codice, bianchi.codice);
    ASSERT_NE(rossi.chiave, bianchi.chiave);
    ClienteWs telefonoRosso(server.porta(), targetTelefono(rossi.codice));
    ClienteWs telefonoBianco(server.porta(), targetTelefono(bianchi.codice));
    ASSERT_TRUE(telefonoRosso.attendi("\"tipo\":\"stato\""));
    ASSERT_TRUE(telefonoBianco.attendi("\"tipo\":\"stato\""));
    for (StanzaDiProva* stanza : {&rossi, &bianchi}) {
        stanza->ospite->invia(schedeDiAnna);
        stanza->ospite->invia(R"({"tipo":"inizioPartita"})");
    }
    // Each room draws its own numbers, in turn; every phone hears exactly its room's, in order.
    for (int i = 1; i <= 10; ++i) {
        rossi.ospite->invia(R"({"tipo":"estrazione","numero":)" + std::to_string(i) + "}");
        bianchi.ospite->invia(R"({"tipo":"estrazione","numero":)" + std::to_string(50 + i) + "}");
    }
    rossi.ospite->invia(R"({"tipo":"finePartita"})");
    bianchi.ospite->invia(R"({"tipo":"finePartita"})");
    for (auto [telefono, primo] : {std::pair{&telefonoRosso, 1}, std::pair{&telefonoBianco, 51}}) {
        std::vector<std::string> sentiti;
        while (const auto messaggio = telefono->leggi()) {
            if (messaggio->find("finePartita") != std::string::npos) {
                break;
            }
            if (messaggio->find("estrazione") != std::string::npos) {
                sentiti.push_back(*messaggio);
            }
        }
        std::vector<std::string> attesi;
        for (int i = 0; i < 10; ++i) {
            attesi.push_back(R"({"tipo":"estrazione","numero":)" + std::to_string(primo + i) + "}");
        }
        EXPECT_EQ(sentiti, attesi);
    }
    // The white room's phone, knowing only its own code, cannot take the red room's host role.
    ClienteWs intruso(server.porta(),
                      "/sala?stanza=" + rossi.codice + "&ruolo=ospite&chiave=" + bianchi.codice);
    const auto chiusura = intruso.attendiChiusura();
    ASSERT_TRUE(chiusura);
    EXPECT_EQ(chiusura->motivo, "solo l'ospite pubblica: serve il suo link");
    rossi.ospite->invia(R"({"tipo":"inizioPartita"})");
    rossi.ospite->invia(R"({"tipo":"estrazione","numero":33})");
    EXPECT_TRUE(telefonoRosso.attendi(R"({"tipo":"estrazione","numero":33})"));
}

// A room with neither host nor phone is forgotten after the time set, and its slot is free; its
// host, with its secret, makes it again under the same code from this machine, and only from it.
TEST(SalaOstile, UnaSalaVuotaEDimenticata) {
    ServerDiProva server({"--stanze", "1", "--vuota", "1"});
    StanzaDiProva stanza = nuovaStanza(server.porta());
    stanza.ospite.reset();
    {
        // A phone in keeps it past its time: a read of its ends by this test's own limit only.
        ClienteWs telefono(server.porta(), targetTelefono(stanza.codice));
        ASSERT_TRUE(telefono.attendi("\"tipo\":\"stato\""));
        EXPECT_FALSE(telefono.attendi("\"tipo\":\"nessuno\"", std::chrono::milliseconds(2500)));
        EXPECT_EQ(telefono.ultimoErrore(), boost::asio::error::operation_aborted);
    }
    {
        ClienteWs telefono(server.porta(), targetTelefono(stanza.codice));
        EXPECT_TRUE(telefono.attendi("\"tipo\":\"stato\"")) << "kept while a phone was in";
    }
    // Empty now, it is forgotten once its second is up, and another room may be made: asked for
    // until then by hosts that are refused, which touch no room.
    const auto apre = [&](const std::string& target) {
        auto ospite = std::make_unique<ClienteWs>(server.porta(), target);
        const auto primo = ospite->leggi();
        const bool aperta = primo && primo->find("\"tipo\":\"stanza\"") != std::string::npos;
        return aperta ? std::move(ospite) : nullptr;
    };
    const auto finche = [&](const std::string& target) {
        const auto fine = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::unique_ptr<ClienteWs> ospite;
        while (!(ospite = apre(target)) && std::chrono::steady_clock::now() < fine) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return ospite;
    };
    std::unique_ptr<ClienteWs> altra = finche("/sala?ruolo=ospite");
    ASSERT_TRUE(altra);
    {
        ClienteWs telefono(server.porta(), targetTelefono(stanza.codice));
        const auto chiusura = telefono.attendiChiusura();
        ASSERT_TRUE(chiusura);
        EXPECT_EQ(chiusura->motivo, "nessuna sala con questo codice");
    }
    {
        ClienteWs daLontano(server.porta(), targetOspite(stanza), "http://192.0.2.2:8000");
        const auto rifiutato = daLontano.attendiChiusura();
        ASSERT_TRUE(rifiutato);
        EXPECT_EQ(rifiutato->motivo, "la sala non c'è più: la riapre la pagina del gioco");
    }
    // The other room left empty and forgotten in turn, this one's host makes it again.
    altra.reset();
    std::unique_ptr<ClienteWs> diNuovo = finche(targetOspite(stanza));
    ASSERT_TRUE(diNuovo);
    diNuovo->invia(schedeDiAnna);
    ClienteWs telefono(server.porta(), targetTelefono(stanza.codice));
    EXPECT_TRUE(telefono.attendi("\"nome\":\"Anna\""));
    // One room at most: another is refused while this one is held.
    ClienteWs altro(server.porta(), "/sala?ruolo=ospite");
    const auto troppe = altro.attendiChiusura();
    ASSERT_TRUE(troppe);
    EXPECT_EQ(troppe->codice, 1013);
    EXPECT_EQ(troppe->motivo, "troppe stanze aperte");
}

TEST(SalaOstile, UnTelefonoCheNonLeggeRiceveLUltimoStatoQuandoLeggeDiNuovo) {
    ServerDiProva server;
    StanzaDiProva stanza = nuovaStanza(server.porta());
    ClienteWs& ospite = *stanza.ospite;
    ClienteWs lento(server.porta(), targetTelefono(stanza.codice));
    ClienteWs svelto(server.porta(), targetTelefono(stanza.codice));
    ASSERT_TRUE(svelto.attendi("\"tipo\":\"stato\""));
    // Rosters of some 50 KiB each, many more than any socket's buffers hold.
    std::string grande = R"({"tipo":"schede","giocatori":[{"nome":"Anna","schede":[)";
    for (int i = 0; i < 600; ++i) {
        grande +=
            std::string(i > 0 ? "," : "") + "[[1,12,23,34,45],[6,17,28,39,50],[8,19,60,71,82]]";
    }
    grande += "]}],\"totale\":";
    const int volte = 400;
    for (int i = 1; i <= volte; ++i) {
        ospite.invia(grande + std::to_string(1000 + i) + "}");
        if (i % 50 == 0) {
            ASSERT_TRUE(svelto.attendi("\"totale\":" + std::to_string(1000 + i)));
        }
    }
    // The slow one reads at last: fewer messages than were sent, and the last state among them.
    int letti = 0;
    bool ultimo = false;
    while (!ultimo) {
        const auto messaggio = lento.leggi(std::chrono::seconds(20));
        ASSERT_TRUE(messaggio) << "after " << letti << " messages";
        ++letti;
        ultimo = messaggio->find("\"totale\":" + std::to_string(1000 + volte)) != std::string::npos;
    }
    EXPECT_LT(letti, volte);
    laSalaGiocaAncora(server, 5);
}

// A phone that sends as fast as it can holds back neither another room's draws nor its own room's
// once it stops: the server's one thread takes each connection's messages in turn.
TEST(SalaOstile, UnTelefonoCheInondaNonFermaLeAltreSale) {
    ServerDiProva server;
    StanzaDiProva rossi = nuovaStanza(server.porta());
    StanzaDiProva bianchi = nuovaStanza(server.porta());
    ClienteWs inondante(server.porta(), targetTelefono(rossi.codice));
    ClienteWs telefonoBianco(server.porta(), targetTelefono(bianchi.codice));
    ASSERT_TRUE(inondante.attendi("\"tipo\":\"stato\""));
    ASSERT_TRUE(telefonoBianco.attendi("\"tipo\":\"stato\""));
    bianchi.ospite->invia(schedeDiAnna);
    bianchi.ospite->invia(R"({"tipo":"inizioPartita"})");

    std::atomic<bool> basta{false};
    std::atomic<long> inviati{0};
    std::thread inonda([&] {
        try {
            while (!basta) {
                inondante.invia(R"({"tipo":"scelta","nomi":["Anna"]})");
                ++inviati;
            }
        } catch (const std::exception&) {
            // the connection closed: what follows says whether it should have
        }
    });
    const auto scadenza = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (inviati < 1000 && std::chrono::steady_clock::now() < scadenza) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const long primaDelleEstrazioni = inviati;
    std::vector<int> sentiti;
    for (int numero = 1; numero <= 20; ++numero) {
        const std::string estrazione =
            R"({"tipo":"estrazione","numero":)" + std::to_string(numero) + "}";
        bianchi.ospite->invia(estrazione);
        if (!telefonoBianco.attendi(estrazione)) {
            break;
        }
        sentiti.push_back(numero);
    }
    const long dopoLeEstrazioni = inviati;
    basta = true;
    inonda.join();
    EXPECT_EQ(sentiti.size(), 20u)
        << "messages flooded during the draws: " << dopoLeEstrazioni - primaDelleEstrazioni;
    EXPECT_GE(primaDelleEstrazioni, 1000) << "the flood never got going";
    EXPECT_GT(dopoLeEstrazioni, primaDelleEstrazioni) << "the flood was held while the room drew";

    rossi.ospite->invia(schedeDiAnna);
    rossi.ospite->invia(R"({"tipo":"inizioPartita"})");
    rossi.ospite->invia(R"({"tipo":"estrazione","numero":77})");
    EXPECT_TRUE(inondante.attendi(R"({"tipo":"estrazione","numero":77})"));
    laSalaGiocaAncora(server, 42);
}
