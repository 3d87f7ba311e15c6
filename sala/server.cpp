/*
 * Accepts connections, serves the site over HTTP and joins host and phones to rooms over
 * WebSocket. Ascoltatore accepts a socket, counts it with a Presenza and hands it to a
 * SessioneHttp, which answers requests in turn or moves its stream into a SessioneWs for an
 * upgrade at /sala. That session enters a Stanza, handles what its peer sends and queues what the
 * room sends it. They share one Server::Stato without locks, which holds only while a single
 * thread runs the context. Handlers of pending operations keep their object alive through a
 * shared_ptr, so a session ends when its last handler does.
 */
#include "server.h"

#include "chiavi.h"
#include "json.h"
#include "messaggi.h"
#include "rete.h"
#include "sito.h"
#include "stanze.h"
#include "tls.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/core/detect_ssl.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <type_traits>

namespace sala {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
// The one context's own executor, not a type-erased one: every operation's handler is smaller and
// called without an indirection.
using Esecutore = asio::io_context::executor_type;
using Presa = asio::basic_stream_socket<tcp, Esecutore>;
using FlussoTcp = beast::basic_stream<tcp, Esecutore, beast::unlimited_rate_policy>;
using FlussoTls = beast::ssl_stream<FlussoTcp>;

// One connection from its accept to its end: counted against the limits, and one line on
// standard error at each end of it. No secret is ever written there.
class Presenza {
public:
    Presenza(std::shared_ptr<Server::Stato> stato, std::string indirizzo, unsigned short porta);
    ~Presenza();
    Presenza(const Presenza&) = delete;
    Presenza& operator=(const Presenza&) = delete;

    bool diLoopback() const { return loopback_; }
    // Why it ended, the first reason given standing.
    void motivo(const std::string& motivo) {
        if (motivo_.empty()) {
            motivo_ = motivo;
        }
    }

private:
    // Shared, so the counters outlive the Server while connections are still being torn down.
    std::shared_ptr<Server::Stato> stato_;
    std::string indirizzo_;
    std::string chi_;
    bool loopback_;
    std::string motivo_;
};

// What the listener and the connections share. `opzioni` must stay declared before `stanze`, whose
// constructor is given its limits: members are initialised in declaration order.
struct Server::Stato {
    explicit Stato(Opzioni lette)
        : opzioni(std::move(lette)),
          stanze(opzioni.limiti.stanze, opzioni.limiti.telefoniPerStanza) {}

    Opzioni opzioni;
    // In canonical form, which rispondiFile's prefix comparison relies on.
    std::filesystem::path sito;
    std::string chiave;
    std::shared_ptr<asio::ssl::context> tls;
    // The port really bound, set by Ascoltatore: it differs from opzioni.porta when that is 0.
    unsigned short porta = 0;
    // Open connections by address text; Presenza erases an entry that falls to zero, so a missing
    // one means none.
    std::map<std::string, std::size_t> perIndirizzo;
    std::size_t connessioni = 0;
    Stanze stanze;
    unsigned long long prossimoTelefono = 1;
    // Set by ~Server for handlers that were already queued when their operation was cancelled and
    // so see no error.
    bool fermo = false;
};

// `chi_` and `loopback_` are built from `indirizzo_`, not from the parameter already moved from,
// so `indirizzo_` must stay declared before them. The sala:: is needed because the member function
// diLoopback hides the free one.
Presenza::Presenza(std::shared_ptr<Server::Stato> stato, std::string indirizzo,
                   unsigned short porta)
    : stato_(std::move(stato)), indirizzo_(std::move(indirizzo)),
      chi_(indirizzo_ + " " + std::to_string(porta)), loopback_(sala::diLoopback(indirizzo_)) {
    ++stato_->connessioni;
    ++stato_->perIndirizzo[indirizzo_];
    std::cerr << "tombola-sala: " << chi_ << " connesso\n";
}

Presenza::~Presenza() {
    --stato_->connessioni;
    auto voce = stato_->perIndirizzo.find(indirizzo_);
    if (voce != stato_->perIndirizzo.end() && --voce->second == 0) {
        stato_->perIndirizzo.erase(voce);
    }
    std::cerr << "tombola-sala: " << chi_ << " chiuso"
              << (motivo_.empty() ? std::string() : " (" + motivo_ + ")") << "\n";
}

namespace {

std::string_view vista(beast::string_view testo) {
    return {testo.data(), testo.size()};
}

// The address as one text for counting, an IPv4-mapped IPv6 address as its IPv4 one.
std::string testoDellIndirizzo(const asio::ip::address& ip) {
    if (ip.is_v6() && ip.to_v6().is_v4_mapped()) {
        return asio::ip::make_address_v4(asio::ip::v4_mapped, ip.to_v6()).to_string();
    }
    return ip.to_string();
}

// Whether an Origin header names a page on this machine's loopback, or there is none (a
// program, not a browser's page).
bool origineLocale(std::string_view origine) {
    if (origine.empty()) {
        return true;
    }
    for (const std::string_view locale :
         {"http://127.0.0.1:", "http://localhost:", "http://[::1]:", "https://127.0.0.1:",
          "https://localhost:", "https://[::1]:"}) {
        if (origine.substr(0, locale.size()) == locale) {
            return true;
        }
    }
    return false;
}

// Whether this connection may make rooms: a page of this machine's own, or one that carries the
// server's secret (the host's link).
bool puoCreare(const Presenza& presenza, const Server::Stato& server,
               const std::optional<std::string>& crea, std::string_view origine) {
    // A `crea` that is present decides alone: a wrong one is refused even from loopback. Without
    // it both tests are needed, since a page from elsewhere, open in a browser on this machine,
    // also connects from loopback but with its own Origin.
    return crea ? costanteUguale(*crea, server.chiave)
                : presenza.diLoopback() && origineLocale(origine);
}

// A connection's end once its last answer is sent: TLS's close first, bounded in time.
void chiudiFlusso(FlussoTcp& flusso, const std::shared_ptr<void>&) {
    // Nothing here is left to wait for, so the pointer goes unused; the parameter lets the
    // template code call either overload alike.
    beast::error_code errore;
    flusso.socket().shutdown(tcp::socket::shutdown_send, errore);
}

void chiudiFlusso(FlussoTls& flusso, std::shared_ptr<void> tieni) {
    beast::get_lowest_layer(flusso).expires_after(std::chrono::seconds(5));
    // The handler holds `tieni`, and with it the stream, until the shutdown ends or the five
    // seconds run out.
    flusso.async_shutdown([tieni = std::move(tieni)](const beast::error_code&) {});
}

} // namespace

constexpr std::chrono::seconds intervalloDelleRichieste{5};
constexpr std::size_t passoDelTelefono = 128;

// The messages waiting for a connection, oldest first: nothing allocated while there are none,
// and no more room kept than the most that waited at once.
class Coda {
public:
    using Voce = std::shared_ptr<const std::string>;

    bool empty() const { return testa_ == voci_.size(); }
    std::size_t size() const { return voci_.size() - testa_; }
    void push_back(Voce voce) { voci_.push_back(std::move(voce)); }
    // Moves the front out and advances testa_ instead of shifting the vector each time. The spent
    // slots go once they are half of it: with five waiting, the third pop finds 3 * 2 >= 5, erases
    // three and leaves two from index 0. Call it only when the queue is not empty: at() throws
    // otherwise.
    Voce pop_front() {
        Voce prima = std::move(voci_.at(testa_));
        ++testa_;
        if (testa_ == voci_.size()) {
            clear();
        } else if (testa_ * 2 >= voci_.size()) {
            voci_.erase(voci_.begin(), voci_.begin() + static_cast<std::ptrdiff_t>(testa_));
            testa_ = 0;
        }
        return prima;
    }
    void clear() {
        voci_.clear();
        testa_ = 0;
    }

private:
    std::vector<Voce> voci_;
    std::size_t testa_ = 0;
};

// A WebSocket's connection, the host's or a phone's, over TCP or TLS.
template <class Flusso>
class SessioneWs : public Partecipante, public std::enable_shared_from_this<SessioneWs<Flusso>> {
public:
    // Each session takes a number, the host's too, so the phones' numbers are unique while the
    // server runs but not consecutive.
    SessioneWs(Flusso flusso, std::shared_ptr<Presenza> presenza,
               std::shared_ptr<Server::Stato> server)
        : ws_(std::move(flusso)), presenza_(std::move(presenza)), server_(std::move(server)),
          numero_(server_->prossimoTelefono++) {}

    // The room is handed a plain `this`, so the session must leave it before it dies. Where chiudi
    // or letto already did so, stanza_ is null and this does nothing.
    ~SessioneWs() override {
        if (stanza_) {
            stanza_->esce(this);
        }
    }

    unsigned long long numero() const override { return numero_; }
    void risposto() override { richiestaInCorso_ = false; }

    void accetta(http::request<http::empty_body> richiesta);
    void invia(std::shared_ptr<const std::string> messaggio, bool diStato) override;
    void chiudi(websocket::close_code codice, const std::string& motivo) override;

private:
    void accettata(const beast::error_code& errore, const std::string& target,
                   const std::string& origine);
    void entraTelefono(const std::optional<std::string>& codice);
    void entraOspite(const std::optional<std::string>& codice,
                     const std::optional<std::string>& chiave, bool creatore);
    void leggi();
    void letto(const beast::error_code& errore);
    void dallOspite(std::string_view testo);
    void dalTelefono(std::string_view testo);
    void scrivi();

    websocket::stream<Flusso> ws_;
    beast::flat_buffer buffer_;
    std::shared_ptr<Presenza> presenza_;
    std::shared_ptr<Server::Stato> server_;
    // Set once the entry is accepted and reset on leaving. The message handlers use it without a
    // test, as letto stops dispatching once chiusa_ is set.
    std::shared_ptr<Stanza> stanza_;
    unsigned long long numero_;
    bool ospite_ = false;
    bool aperta_ = false;
    // Set by chiudi or by a failed read: from then on nothing more is queued or dispatched.
    bool chiusa_ = false;
    // One write is in flight; a websocket stream allows no second one until it completes.
    bool scrivendo_ = false;
    // The queue overflowed: scrivi is to send the whole state before what is queued.
    bool istantanea_ = false;
    bool richiestaInCorso_ = false;
    std::chrono::steady_clock::time_point ultimaRichiesta_;
    Coda coda_;
    std::vector<std::string> scelta_;
};

template <class Flusso>
void SessioneWs<Flusso>::accetta(http::request<http::empty_body> richiesta) {
    const Limiti& limiti = server_->opzioni.limiti;
    // The websocket stream keeps its own timeouts, set below; the deadline left by the HTTP read
    // must not act beneath them.
    beast::get_lowest_layer(ws_).expires_never();
    websocket::stream_base::timeout tempi{};
    tempi.handshake_timeout = limiti.attesa;
    tempi.idle_timeout = limiti.silenzio;
    // With pings on, a quiet but living peer answers and stays; one that has vanished is dropped
    // after limiti.silenzio.
    tempi.keep_alive_pings = true;
    ws_.set_option(tempi);
    ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& risposta) {
        risposta.set(http::field::server, "tombola-sala");
    }));
    // The phone's limit holds at first for the host too; entraOspite changes it once the host is
    // accepted.
    ws_.read_message_max(limiti.messaggioDelTelefono);
    // Copied out now: the request is gone when the handler runs.
    std::string target(richiesta.target());
    std::string origine(richiesta[http::field::origin]);
    ws_.async_accept(richiesta, [self = this->shared_from_this(), target,
                                 origine](const beast::error_code& errore) {
        self->accettata(errore, target, origine);
    });
}

template <class Flusso>
void SessioneWs<Flusso>::accettata(const beast::error_code& errore, const std::string& target,
                                   const std::string& origine) {
    if (errore) {
        presenza_->motivo("handshake: " + errore.message());
        return;
    }
    // Before the entry, because entraOspite already sends through invia, which drops messages
    // until aperta_ is set.
    aperta_ = true;
    const std::optional<std::string> codice = parametro(target, "stanza");
    if (parametro(target, "ruolo").value_or("") == "ospite") {
        entraOspite(codice, parametro(target, "chiave"),
                    puoCreare(*presenza_, *server_, parametro(target, "crea"), origine));
    } else {
        entraTelefono(codice);
    }
    // Also after a refused entry: reading goes on so that the closing handshake can finish.
    leggi();
}

template <class Flusso>
void SessioneWs<Flusso>::entraTelefono(const std::optional<std::string>& codice) {
    if (!codice || !codiceValido(*codice)) {
        chiudi(websocket::close_code::policy_error, "stanza non valida");
        return;
    }
    std::shared_ptr<Stanza> stanza = server_->stanze.trova(*codice);
    if (!stanza) {
        chiudi(websocket::close_code::policy_error, "nessuna sala con questo codice");
        return;
    }
    if (stanza->piena()) {
        chiudi(websocket::close_code::try_again_later, "troppi telefoni nella sala");
        return;
    }
    // Set only after the checks, so that chiudi on a refusal does not take the session out of a
    // room it never entered.
    stanza_ = std::move(stanza);
    stanza_->entraTelefono(this);
}

// The host of a new room, which the server makes, where it names none; else of its own room, by
// its secret. A room the server does not hold (forgotten empty, or a restart's) is made again
// under the same code for a page that may make rooms.
template <class Flusso>
void SessioneWs<Flusso>::entraOspite(const std::optional<std::string>& codice,
                                     const std::optional<std::string>& chiave, bool creatore) {
    std::string suaChiave;
    std::shared_ptr<Stanza> stanza;
    // A new room's code is derived from its fresh secret, so chiaveDellaStanza can later check a
    // secret against a code without looking for a room. That is what lets a forgotten room be
    // opened again under its old code.
    if (!codice && creatore) {
        suaChiave = segretoCasuale();
        stanza = server_->stanze.apri(codiceDellaStanza(suaChiave));
    } else if (codice && chiave && chiaveDellaStanza(*chiave, *codice)) {
        suaChiave = *chiave;
        stanza = server_->stanze.trova(*codice);
        if (!stanza && !creatore) {
            chiudi(websocket::close_code::policy_error,
                   "la sala non c'è più: la riapre la pagina del gioco");
            return;
        }
        if (!stanza) {
            stanza = server_->stanze.apri(*codice);
        }
    } else {
        chiudi(websocket::close_code::policy_error, "solo l'ospite pubblica: serve il suo link");
        return;
    }
    if (!stanza) {
        chiudi(websocket::close_code::try_again_later, "troppe stanze aperte");
        return;
    }
    ospite_ = true;
    // Only now, its right to be host settled, does the connection get the host's message limit.
    ws_.read_message_max(server_->opzioni.limiti.messaggioDellOspite);
    stanza_ = std::move(stanza);
    // The code and the secret are queued before entering, so they reach the page ahead of whatever
    // the room sends on entry.
    invia(std::make_shared<const std::string>(scriviStanza(stanza_->codice(), suaChiave)), false);
    stanza_->entraOspite(this);
}

template <class Flusso> void SessioneWs<Flusso>::leggi() {
    // A phone's message in small steps: a read that waits holds that much, and most phones never
    // send. The host's in the stream's own steps.
    ws_.async_read_some(buffer_, ospite_ ? 0 : passoDelTelefono,
                        [self = this->shared_from_this()](const beast::error_code& errore,
                                                          std::size_t) { self->letto(errore); });
}

// Ends the session on an error, else gathers a message in buffer_ over as many reads as it takes
// and dispatches it when complete. Only one read waits at a time: each path but the error one
// calls leggi once.
template <class Flusso> void SessioneWs<Flusso>::letto(const beast::error_code& errore) {
    if (errore) {
        if (errore == websocket::error::closed) {
            presenza_->motivo("chiusa");
        } else {
            presenza_->motivo(errore.message());
        }
        chiusa_ = true;
        coda_.clear();
        if (stanza_) {
            stanza_->esce(this);
            stanza_.reset();
        }
        return;
    }
    if (!ws_.is_message_done()) {
        leggi();
        return;
    }
    const std::string testo = beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    if (buffer_.capacity() > (ospite_ ? 16 * 1024 : passoDelTelefono)) {
        buffer_.shrink_to_fit(); // a long message's room is not kept for the next
    }
    if (chiusa_) {
        leggi(); // until the close handshake ends
        return;
    }
    if (!ws_.got_text()) {
        chiudi(websocket::close_code::unknown_data, "solo messaggi di testo");
    } else if (ospite_) {
        dallOspite(testo);
    } else {
        dalTelefono(testo);
    }
    leggi();
}

template <class Flusso> void SessioneWs<Flusso>::dallOspite(std::string_view testo) {
    std::optional<ospite::Messaggio> messaggio = leggiDallOspite(testo);
    if (!messaggio) {
        chiudi(websocket::close_code::policy_error, "messaggio dell'ospite non valido");
        return;
    }
    // An answer goes to the one phone it names and changes no state here. The other messages go
    // through applica, and nothing is published when that returns nothing.
    if (const auto* risposta = std::get_if<ospite::Risposta>(&*messaggio)) {
        stanza_->alTelefono(risposta->telefono, std::make_shared<const std::string>(
                                                    scriviRisposta(risposta->accettata)));
        return;
    }
    if (std::optional<std::string> perITelefoni = stanza_->stato().applica(*messaggio)) {
        stanza_->pubblicaDallOspite(*perITelefoni,
                                    std::holds_alternative<ospite::Stato>(*messaggio));
    }
}

template <class Flusso> void SessioneWs<Flusso>::dalTelefono(std::string_view testo) {
    std::optional<telefono::Messaggio> messaggio = leggiDalTelefono(testo);
    if (!messaggio) {
        chiudi(websocket::close_code::policy_error,
               "un telefono sceglie i suoi giocatori e chiede di giocare, nient'altro");
        return;
    }
    if (auto* scelta = std::get_if<telefono::Scelta>(&*messaggio)) {
        scelta_ = std::move(scelta->nomi);
        return;
    }
    const auto& richiesta = std::get<telefono::Richiesta>(*messaggio);
    // With no host to ask, the phone is refused at once and its request is not counted as pending.
    if (!stanza_->conOspite()) {
        invia(std::make_shared<const std::string>(scriviRisposta(false)), false);
        return;
    }
    // One request every few seconds from a phone: a phone that repeats itself cannot bury the
    // host's page in requests.
    const auto adesso = std::chrono::steady_clock::now();
    // Both conditions must hold for a request to be dropped, silently: once risposto has cleared
    // the flag the phone may ask again at once, and after five seconds even without an answer. An
    // unanswered request at 0 s blocks one at 3 s, not one at 6 s.
    if (richiestaInCorso_ && adesso - ultimaRichiesta_ < intervalloDelleRichieste) {
        return;
    }
    richiestaInCorso_ = true;
    ultimaRichiesta_ = adesso;
    stanza_->allOspite(std::make_shared<const std::string>(
        scriviRichiesta(numero_, richiesta.nome, richiesta.schede)));
}

// Queues a message and starts writing if no write is under way; otherwise the running write's
// handler takes it up. With messaggiInCoda at 3 and three waiting for a phone, the fourth empties
// the queue, is not queued itself and leaves istantanea_ set; state messages are then skipped
// until the snapshot goes.
template <class Flusso>
void SessioneWs<Flusso>::invia(std::shared_ptr<const std::string> messaggio, bool diStato) {
    if (chiusa_ || !aperta_) {
        return;
    }
    if (diStato && istantanea_) {
        return; // the snapshot to be sent holds it
    }
    if (coda_.size() >= server_->opzioni.limiti.messaggiInCoda) {
        // The host is cut off instead: the join requests queued for it could not be rebuilt from
        // the room's state.
        if (ospite_) {
            chiudi(websocket::close_code::policy_error, "l'ospite non legge i suoi messaggi");
            return;
        }
        // A phone that does not read: what waits is dropped, the whole state goes once it reads.
        coda_.clear();
        istantanea_ = true;
    } else {
        coda_.push_back(std::move(messaggio));
    }
    if (!scrivendo_) {
        scrivi();
    }
}

// Sends one message and, from its handler, the next, until nothing is waiting. The snapshot is
// built at this moment, not when the queue overflowed, so it covers the state messages skipped
// meanwhile; what was queued after the overflow follows it.
template <class Flusso> void SessioneWs<Flusso>::scrivi() {
    std::shared_ptr<const std::string> messaggio;
    if (istantanea_ && stanza_) {
        istantanea_ = false;
        messaggio = stanza_->stato().istantanea(stanza_->conOspite());
    } else if (!coda_.empty()) {
        messaggio = coda_.pop_front();
    } else {
        return;
    }
    scrivendo_ = true;
    ws_.text(true);
    // The handler holds `messaggio` because asio::buffer only refers to its bytes.
    ws_.async_write(asio::buffer(*messaggio), [self = this->shared_from_this(), messaggio](
                                                  const beast::error_code& errore, std::size_t) {
        self->scrivendo_ = false;
        if (errore) {
            self->presenza_->motivo("scrittura: " + errore.message());
            self->coda_.clear();
            return;
        }
        if (!self->chiusa_) {
            self->scrivi();
        }
    });
}

// Ends the session once; later calls do nothing. The flag is set and the queue emptied before the
// room is left, so that what the room might send during esce is dropped by invia. The reason
// travels in the close frame, which has room for at most 123 bytes of it, so keep these texts
// short.
template <class Flusso>
void SessioneWs<Flusso>::chiudi(websocket::close_code codice, const std::string& motivo) {
    if (chiusa_) {
        return;
    }
    chiusa_ = true;
    coda_.clear();
    istantanea_ = false;
    presenza_->motivo(motivo);
    if (stanza_) {
        stanza_->esce(this);
        stanza_.reset();
    }
    ws_.async_close(websocket::close_reason(codice, motivo),
                    [self = this->shared_from_this()](const beast::error_code&) {});
}

namespace {

// Gives ready URLs: for a wildcard or no address, one for each network address found; for a
// loopback one, none, as no phone could reach it. IPv6 goes in brackets, since its colons would
// run into the port's.
std::vector<std::string> indirizziDelServer(const Opzioni& opzioni, unsigned short porta,
                                            bool tls) {
    std::vector<std::string> indirizzi;
    if (opzioni.indirizzo.empty() || opzioni.indirizzo == "0.0.0.0" || opzioni.indirizzo == "::") {
        indirizzi = indirizziDiRete();
    } else if (!diLoopback(opzioni.indirizzo)) {
        indirizzi.push_back(opzioni.indirizzo);
    }
    for (std::string& indirizzo : indirizzi) {
        const bool v6 = indirizzo.find(':') != std::string::npos;
        indirizzo = std::string(tls ? "https://" : "http://") +
                    (v6 ? "[" + indirizzo + "]" : indirizzo) + ":" + std::to_string(porta) + "/";
    }
    return indirizzi;
}

// A whole answer written as it is, then the connection ended: for what comes before HTTP can
// be spoken (a refusal past the limits, plain HTTP at a TLS port).
void rispostaGrezza(Presa& socket, std::shared_ptr<void> tieni, std::string_view stato,
                    const std::string& motivo) {
    // Content-Length counts bytes, with the newline added at the end: "troppe connessioni" is 18
    // bytes, so the header says 19.
    auto testo = std::make_shared<std::string>(
        "HTTP/1.1 " + std::string(stato) +
        "\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
        std::to_string(motivo.size() + 1) + "\r\n\r\n" + motivo + "\n");
    // `socket` is captured by reference, so `tieni` must own it, along with whatever else has to
    // live until the answer is out.
    asio::async_write(socket, asio::buffer(*testo),
                      [&socket, testo, tieni](const beast::error_code&, std::size_t) {
                          beast::error_code errore;
                          socket.shutdown(tcp::socket::shutdown_both, errore);
                      });
}

// An HTTP connection, over TCP or TLS: the site's files, the room's address book, and the
// upgrade to a room's WebSocket.
template <class Flusso>
class SessioneHttp : public std::enable_shared_from_this<SessioneHttp<Flusso>> {
public:
    SessioneHttp(Flusso flusso, std::shared_ptr<Presenza> presenza,
                 std::shared_ptr<Server::Stato> server)
        : stream_(std::move(flusso)), presenza_(std::move(presenza)), server_(std::move(server)) {}

    // Over TLS: what the client says first tells TLS from plain HTTP, whose request is answered
    // with where the room is; the handshake bounded by the same time as a request.
    void avvia() {
        if constexpr (std::is_same_v<Flusso, FlussoTls>) {
            // Set once for detection and handshake together; leggi sets a new deadline after them.
            beast::get_lowest_layer(stream_).expires_after(server_->opzioni.limiti.attesa);
            beast::async_detect_ssl(
                stream_.next_layer(), buffer_,
                [self = this->shared_from_this()](const beast::error_code& errore, bool tls) {
                    self->rilevato(errore, tls);
                });
        } else {
            leggi();
        }
    }

private:
    void rilevato(const beast::error_code& errore, bool tls) {
        // A compile-time test, because a plain TCP stream has no async_handshake to call.
        if constexpr (std::is_same_v<Flusso, FlussoTls>) {
            if (errore) {
                presenza_->motivo(errore == beast::error::timeout
                                      ? "TLS: handshake non finito in tempo"
                                      : "TLS: " + errore.message());
                return;
            }
            if (!tls) {
                presenza_->motivo("HTTP senza TLS");
                rispostaGrezza(beast::get_lowest_layer(stream_).socket(), this->shared_from_this(),
                               "400 Bad Request", "questa sala si apre con https://");
                return;
            }
            // Detection has already read the first TLS bytes into buffer_. They are handed to the
            // handshake, and those it used are then consumed, lest leggi take them for HTTP.
            stream_.async_handshake(asio::ssl::stream_base::server, buffer_.data(),
                                    [self = this->shared_from_this()](const beast::error_code& fine,
                                                                      std::size_t usati) {
                                        if (fine) {
                                            self->presenza_->motivo(
                                                fine == beast::error::timeout
                                                    ? "TLS: handshake non finito in tempo"
                                                    : "TLS: " + fine.message());
                                            return;
                                        }
                                        self->buffer_.consume(usati);
                                        self->leggi();
                                    });
        }
    }

    void leggi() {
        // A parser reads one message, so each request gets a new one, while buffer_ stays: it may
        // hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(8 * 1024);
        // No body is taken: a request that carries one ends as an error in letta.
        parser_->body_limit(0);
        beast::get_lowest_layer(stream_).expires_after(server_->opzioni.limiti.attesa);
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](const beast::error_code& errore,
                                                           std::size_t) { self->letta(errore); });
    }

    void letta(const beast::error_code& errore) {
        if (errore == http::error::end_of_stream) {
            presenza_->motivo("fine");
            chiudiFlusso(stream_, this->shared_from_this());
            return;
        }
        if (errore) {
            presenza_->motivo(errore == beast::error::timeout ? "richiesta non finita in tempo"
                                                              : "richiesta: " + errore.message());
            // After a timeout the stream has closed its socket, so no answer can go.
            if (errore != beast::error::timeout) {
                rispondiTesto(http::status::bad_request, "richiesta non valida\n", false);
            }
            return;
        }
        http::request<http::empty_body> richiesta = parser_->release();
        const std::optional<std::string> percorso =
            percorsoDellaRichiesta(vista(richiesta.target()));
        // Tested before the method and the other paths, because an upgrade is itself a GET; a
        // plain GET of /sala gets 426 below.
        if (websocket::is_upgrade(richiesta)) {
            if (percorso && *percorso == "/sala") {
                // The stream moves to the new session and presenza_ is shared with it, so the
                // connection stays counted once. This object must not touch stream_ again, and
                // ends when the handler returns.
                auto sessione =
                    std::make_shared<SessioneWs<Flusso>>(std::move(stream_), presenza_, server_);
                sessione->accetta(std::move(richiesta));
                return;
            }
            rispondiTesto(http::status::not_found, "nessun WebSocket qui\n", false);
            return;
        }
        const bool testa = richiesta.method() == http::verb::head;
        if (!testa && richiesta.method() != http::verb::get) {
            rispondiTesto(http::status::method_not_allowed, "solo GET e HEAD\n", false);
            return;
        }
        if (percorso && *percorso == "/sala.json") {
            rispondiRubrica(richiesta, testa);
        } else if (percorso && *percorso == "/sala") {
            rispondiTesto(http::status::upgrade_required, "la sala è un WebSocket\n",
                          richiesta.keep_alive());
        } else {
            rispondiFile(richiesta, testa);
        }
    }

    // The answer sits in a shared_ptr held by the handler, as async_write only refers to it.
    // Afterwards the connection is closed where need_eof says so, as with keep-alive off, or leggi
    // waits for the next request.
    template <class Corpo> void invia(http::response<Corpo>&& risposta) {
        auto condivisa = std::make_shared<http::response<Corpo>>(std::move(risposta));
        condivisa->set(http::field::server, "tombola-sala");
        condivisa->set(http::field::cache_control, "no-cache");
        condivisa->set("X-Content-Type-Options", "nosniff");
        // A length already set is left alone: for HEAD it states the size GET would send, and
        // prepare_payload would replace it with that of the empty body.
        if (!condivisa->has_content_length()) {
            condivisa->prepare_payload();
        }
        beast::get_lowest_layer(stream_).expires_after(server_->opzioni.limiti.silenzio);
        http::async_write(stream_, *condivisa,
                          [self = this->shared_from_this(),
                           condivisa](const beast::error_code& errore, std::size_t) {
                              if (errore) {
                                  self->presenza_->motivo("risposta: " + errore.message());
                                  return;
                              }
                              if (condivisa->need_eof()) {
                                  chiudiFlusso(self->stream_, self);
                              } else {
                                  self->leggi();
                              }
                          });
    }

    void rispondiTesto(http::status stato, const std::string& testo, bool tieni) {
        http::response<http::string_body> risposta{stato, 11};
        risposta.set(http::field::content_type, "text/plain; charset=utf-8");
        if (stato == http::status::method_not_allowed) {
            risposta.set(http::field::allow, "GET, HEAD");
        }
        risposta.keep_alive(tieni);
        risposta.body() = testo;
        invia(std::move(risposta));
    }

    // What a page asks of the room: that it is one, where phones reach it, and whether this page
    // may make rooms and be their host (on this machine, or with the server's secret).
    void rispondiRubrica(const http::request<http::empty_body>& richiesta, bool testa) {
        const std::optional<std::string> crea = parametro(vista(richiesta.target()), "crea");
        // With the Origin left empty origineLocale passes, so without `crea` only loopback counts
        // here; the upgrade checks the real Origin.
        const bool ospite = puoCreare(*presenza_, *server_, crea, "");
        std::string corpo = "{\"sala\":true,\"ospite\":";
        corpo += ospite ? "true" : "false";
        corpo += ",\"indirizzi\":[";
        bool primo = true;
        for (const std::string& indirizzo :
             indirizziDelServer(server_->opzioni, server_->porta, server_->tls != nullptr)) {
            corpo += primo ? "" : ",";
            scriviTesto(corpo, indirizzo);
            primo = false;
        }
        corpo += "]}";
        http::response<http::string_body> risposta{http::status::ok, richiesta.version()};
        risposta.set(http::field::content_type, "application/json");
        risposta.keep_alive(richiesta.keep_alive());
        if (testa) {
            risposta.content_length(corpo.size());
        } else {
            risposta.body() = std::move(corpo);
        }
        invia(std::move(risposta));
    }

    void rispondiFile(const http::request<http::empty_body>& richiesta, bool testa) {
        const std::optional<std::string> relativo = percorsoNelSito(vista(richiesta.target()));
        std::error_code errore;
        std::filesystem::path file;
        if (relativo) {
            // Symbolic links and ".." are resolved first, so the test below sees where the file
            // really is, and a link leading out of the site is refused.
            file = std::filesystem::weakly_canonical(server_->sito / *relativo, errore);
        }
        const auto& sito = server_->sito.native();
        // Inside means the site's path followed by a slash: with the site at /srv/sito, nine
        // characters, /srv/sito2/a shares the prefix but has '2' at index 9. Testing the size
        // first keeps at() in range.
        const bool dentro = relativo && !errore && file.native().size() > sito.size() &&
                            file.native().compare(0, sito.size(), sito) == 0 &&
                            file.native().at(sito.size()) == '/';
        if (!dentro || !std::filesystem::is_regular_file(file, errore)) {
            rispondiTesto(http::status::not_found, "non c'è\n", richiesta.keep_alive());
            return;
        }
        http::file_body::value_type corpo;
        beast::error_code apertura;
        corpo.open(file.c_str(), beast::file_mode::scan, apertura);
        if (apertura) {
            rispondiTesto(http::status::not_found, "non c'è\n", richiesta.keep_alive());
            return;
        }
        const auto dimensione = corpo.size();
        const std::string tipo(tipoDelFile(file.native()));
        if (testa) {
            http::response<http::empty_body> risposta{http::status::ok, richiesta.version()};
            risposta.set(http::field::content_type, tipo);
            risposta.content_length(dimensione);
            risposta.keep_alive(richiesta.keep_alive());
            invia(std::move(risposta));
            return;
        }
        http::response<http::file_body> risposta{
            std::piecewise_construct, std::make_tuple(std::move(corpo)),
            std::make_tuple(http::status::ok, richiesta.version())};
        risposta.set(http::field::content_type, tipo);
        risposta.content_length(dimensione);
        risposta.keep_alive(richiesta.keep_alive());
        invia(std::move(risposta));
    }

    Flusso stream_;
    // At most 16 KiB, which bounds what one connection's unread input can take.
    beast::flat_buffer buffer_{16 * 1024};
    std::optional<http::request_parser<http::empty_body>> parser_;
    std::shared_ptr<Presenza> presenza_;
    std::shared_ptr<Server::Stato> server_;
};

// Accepts connections, refusing with a reason those past the limits, and forgets the rooms left
// empty for long.
class Ascoltatore : public std::enable_shared_from_this<Ascoltatore> {
public:
    Ascoltatore(asio::io_context& contesto, std::shared_ptr<Server::Stato> server)
        : contesto_(contesto), accettore_(contesto), attesa_(contesto), pulizia_(contesto),
          server_(std::move(server)) {
        const Opzioni& opzioni = server_->opzioni;
        if (!opzioni.indirizzo.empty()) {
            apri(tcp::endpoint(asio::ip::make_address(opzioni.indirizzo), opzioni.porta), false);
        } else {
            // Every interface: IPv6 and IPv4 on one socket, or IPv4 alone where the system has
            // no IPv6.
            beast::error_code senzaV6;
            // Passing an error code keeps apri from throwing. Any failure, not just a missing
            // IPv6, leads to the IPv4 attempt, whose own failure does throw and reaches main. The
            // acceptor is closed in between, as an open one cannot be opened again.
            apri(tcp::endpoint(asio::ip::address_v6::any(), opzioni.porta), true, &senzaV6);
            if (senzaV6) {
                beast::error_code chiusura;
                accettore_.close(chiusura);
                apri(tcp::endpoint(asio::ip::address_v4::any(), opzioni.porta), false);
            }
        }
        server_->porta = accettore_.local_endpoint().port();
    }

    // Opens, binds and listens at `dove`; throws on failure, or gives the error in `errore`.
    void apri(const tcp::endpoint& dove, bool doppio, beast::error_code* errore = nullptr) {
        beast::error_code mio;
        beast::error_code& esito = errore != nullptr ? *errore : mio;
        accettore_.open(dove.protocol(), esito);
        if (!esito) {
            // Lets a restarted server bind while connections of the old one still linger in
            // TIME_WAIT.
            accettore_.set_option(asio::socket_base::reuse_address(true), esito);
        }
        if (!esito && doppio) {
            // Must come before bind, after which the option can no longer change.
            accettore_.set_option(asio::ip::v6_only(false), esito);
        }
        if (!esito) {
            accettore_.bind(dove, esito);
        }
        if (!esito) {
            accettore_.listen(asio::socket_base::max_listen_connections, esito);
        }
        if (esito && errore == nullptr) {
            throw boost::system::system_error(esito);
        }
    }

    void accetta() {
        // One accept waits at a time: accettato starts the next, except once the server is
        // stopping.
        accettore_.async_accept(
            contesto_, [self = shared_from_this()](const beast::error_code& errore, Presa socket) {
                self->accettato(errore, std::move(socket));
            });
    }

    // Every second, or as often as the rooms' time to be forgotten where it is shorter.
    void pulisci() {
        const auto ogni = std::min<std::chrono::milliseconds>(server_->opzioni.limiti.stanzaVuota,
                                                              std::chrono::seconds(1));
        pulizia_.expires_after(ogni);
        // The handler's `self` keeps the listener alive between rounds, and the timer is set again
        // only after the rooms have been swept.
        pulizia_.async_wait([self = shared_from_this()](const beast::error_code& errore) {
            if (errore || self->server_->fermo) {
                return;
            }
            self->server_->stanze.dimentica(std::chrono::steady_clock::now(),
                                            self->server_->opzioni.limiti.stanzaVuota);
            self->pulisci();
        });
    }

    void ferma() {
        beast::error_code errore;
        // Closing and cancelling make the waiting handlers run with an error; they return without
        // starting anew, and the listener goes with the last reference to it.
        accettore_.close(errore);
        attesa_.cancel();
        pulizia_.cancel();
    }

private:
    void accettato(const beast::error_code& errore, Presa socket) {
        if (errore == asio::error::operation_aborted || server_->fermo) {
            return;
        }
        if (errore) {
            // Out of descriptors, say: the connections there are play on, accepting resumes soon.
            std::cerr << "tombola-sala: accept: " << errore.message() << "\n";
            // A pause, since retrying at once would likely fail again and spin while descriptors
            // are short.
            attesa_.expires_after(std::chrono::milliseconds(100));
            attesa_.async_wait([self = shared_from_this()](const beast::error_code& fine) {
                if (!fine) {
                    self->accetta();
                }
            });
            return;
        }
        beast::error_code senzaPeer;
        const tcp::endpoint peer = socket.remote_endpoint(senzaPeer);
        if (senzaPeer) {
            accetta();
            return;
        }
        // Each draw is a small write of its own: sent at once, not held back for an ACK.
        socket.set_option(tcp::no_delay(true), senzaPeer);
        const std::string indirizzo = testoDellIndirizzo(peer.address());
        const Limiti& limiti = server_->opzioni.limiti;
        auto voce = server_->perIndirizzo.find(indirizzo);
        // Read before the Presenza below adds this connection, while server_->connessioni is read
        // after; hence >= for one and > for the other. With a limit of 2, a third connection finds
        // 2 >= 2 here, or 3 > 2 for the total.
        const std::size_t diQuesto = voce == server_->perIndirizzo.end() ? 0 : voce->second;
        auto presenza = std::make_shared<Presenza>(server_, indirizzo, peer.port());
        if (server_->connessioni > limiti.connessioni ||
            diQuesto >= limiti.connessioniPerIndirizzo) {
            rifiuta(std::move(socket), std::move(presenza),
                    server_->connessioni > limiti.connessioni ? "troppe connessioni"
                                                              : "troppe connessioni da "
                                                                "questo indirizzo");
        } else if (server_->tls) {
            std::make_shared<SessioneHttp<FlussoTls>>(
                FlussoTls(FlussoTcp(std::move(socket)), *server_->tls), std::move(presenza),
                server_)
                ->avvia();
        } else {
            std::make_shared<SessioneHttp<FlussoTcp>>(FlussoTcp(std::move(socket)),
                                                      std::move(presenza), server_)
                ->avvia();
        }
        accetta();
    }

    // Past the limits, before any TLS: plain HTTP's 503 with the reason, or, at a TLS port, the
    // connection closed.
    void rifiuta(Presa socket, std::shared_ptr<Presenza> presenza, const std::string& motivo) {
        presenza->motivo(motivo);
        // The socket closes as it goes out of scope: a TLS client could not read a plain answer.
        if (server_->tls) {
            return;
        }
        // On the heap, so that the reference given to rispostaGrezza stays valid until the write
        // ends. The pair also keeps the Presenza, so a refused connection counts until it is
        // answered.
        auto condiviso = std::make_shared<Presa>(std::move(socket));
        rispostaGrezza(
            *condiviso,
            std::make_shared<std::pair<std::shared_ptr<Presa>, std::shared_ptr<Presenza>>>(
                condiviso, std::move(presenza)),
            "503 Service Unavailable", motivo);
    }

    asio::io_context& contesto_;
    tcp::acceptor accettore_;
    asio::steady_timer attesa_;
    asio::steady_timer pulizia_;
    std::shared_ptr<Server::Stato> server_;
};

} // namespace

// What the handlers read is in place before the first accept is started, and none of them runs
// until contesto.run(). A failure to open, such as a port in use, throws out of here, and main
// reports it.
Server::Server(asio::io_context& contesto, Opzioni opzioni)
    : stato_(std::make_shared<Stato>(std::move(opzioni))) {
    stato_->sito = std::filesystem::weakly_canonical(stato_->opzioni.sito);
    if (!stato_->opzioni.certificato.empty()) {
        stato_->tls = contestoTls(stato_->opzioni.certificato, stato_->opzioni.chiaveTls);
    }
    stato_->chiave = segretoCasuale();
    auto ascoltatore = std::make_shared<Ascoltatore>(contesto, stato_);
    ascoltatore->accetta();
    ascoltatore->pulisci();
    ascoltatore_ = ascoltatore;
}

Server::~Server() {
    // Connections still open are not closed here: each holds the shared state and ends on its own
    // or with the context.
    stato_->fermo = true;
    // The header cannot name Ascoltatore, which lives in this file's unnamed namespace, so the
    // pointer kept there is cast back.
    std::static_pointer_cast<Ascoltatore>(ascoltatore_)->ferma();
}

unsigned short Server::porta() const {
    return stato_->porta;
}

bool Server::tls() const {
    return stato_->tls != nullptr;
}

std::vector<std::string> Server::indirizziPerITelefoni() const {
    return indirizziDelServer(stato_->opzioni, stato_->porta, tls());
}

const std::string& Server::chiave() const {
    return stato_->chiave;
}

} // namespace sala
