// The room's state and its messages: what a host and a phone may say, read whole or refused,
// what the room makes of each, and the files a request may name.

#include "chiavi.h"
#include "json.h"
#include "messaggi.h"
#include "sito.h"
#include "stanza.h"
#include "stanze.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using namespace sala;

namespace {

// A message and whether its reader must accept it; shared by the tables for the JSON parser, the
// phone and the host.
struct Caso {
    std::string testo;
    bool valido;
};

// One card as JSON, three rows of five consecutive numbers: from 1 the rows start at 1, 6 and 11
// and the last number is 15. In general the last is primo + 14, so primo may be at most 76 for the
// card to stay within 90.
std::string schedaJson(int primo) {
    std::string testo = "[";
    for (int r = 0; r < 3; ++r) {
        testo += r > 0 ? ",[" : "[";
        for (int c = 0; c < 5; ++c) {
            testo += (c > 0 ? "," : "") + std::to_string(primo + r * 5 + c);
        }
        testo += "]";
    }
    return testo + "]";
}

// A roster message with one player. The name goes in unescaped, so it must hold no quote or
// backslash. The order of the keys and the lack of blanks matter too: the room's own output is
// later compared with this text character by character.
std::string schedeJson(const std::string& nome, int quante) {
    std::string testo =
        "{\"tipo\":\"schede\",\"giocatori\":[{\"nome\":\"" + nome + "\",\"schede\":[";
    for (int i = 0; i < quante; ++i) {
        // The first number runs from 1 to 70 and then starts over, so the highest on any card is
        // 84 and a large roster is refused for its size alone, not for a number out of range.
        testo += (i > 0 ? "," : "") + schedaJson(1 + i % 70);
    }
    return testo + "]}],\"totale\":" + std::to_string(quante) + "}";
}

} // namespace

TEST(JsonDellaSala, LeggeIlJsonValidoERifiutaIlResto) {
    const std::vector<Caso> casi = {
        {R"({"a":[1,-2.5e3,true,false,null,"x"]})", true},
        {R"("\u00e8\ud83d\ude00\n\"\\\/")", true},
        {"  [ ]  ", true},
        {"{}", true},
        {"", false},
        {"{", false},
        {R"({"a":1,})", false},
        {R"({"a" 1})", false},
        {"[1,]", false},
        {"[1] x", false},
        {"01", false},
        {"1.", false},
        {"-", false},
        {"1e", false},
        {"1e999", false}, // not finite
        {"NaN", false},
        {"tru", false},
        {R"("a)", false},
        {"\"\x01\"", false},             // a control character in a string
        {R"("\x")", false},              // an unknown escape
        {R"("\ud800")", false},          // a high surrogate alone
        {R"("\udc00")", false},          // a low surrogate alone
        {"\"\xc0\xaf\"", false},         // an overlong slash
        {"\"\xed\xa0\x80\"", false},     // a surrogate in UTF-8
        {"\"\xf4\x90\x80\x80\"", false}, // past U+10FFFF
        {"\"\xe2\x82\"", false},         // cut short
        {"\"\xff\"", false},
        {std::string(9, '[') + std::string(9, ']'), false}, // deeper than 8
        {std::string(8, '[') + std::string(8, ']'), true},
    };
    for (const Caso& caso : casi) {
        EXPECT_EQ(leggiJson(caso.testo).has_value(), caso.valido) << caso.testo;
    }
}

TEST(JsonDellaSala, UnTestoScrittoSiRileggeUguale) {
    // The written form is not fixed here, only that reading it gives back the same text: quotes, a
    // backslash, control characters that must be escaped, and characters of two and four bytes.
    for (const std::string& testo : {std::string("Anna"), std::string("a\"b\\c"),
                                     std::string("\x01\n\x1f"), std::string("Nicolò 😀")}) {
        std::string scritto;
        scriviTesto(scritto, testo);
        const auto letto = leggiJson(scritto);
        ASSERT_TRUE(letto.has_value()) << scritto;
        EXPECT_EQ(letto->testo, testo);
    }
    // The array counts as a value along with its 101 numbers, which makes 102: a limit of 101
    // refuses it and one of 102 lets it through. The 8 is the depth allowed.
    std::string lunga = "[1";
    for (int i = 0; i < 100; ++i) {
        lunga += ",1";
    }
    lunga += "]";
    EXPECT_FALSE(leggiJson(lunga, 8, 101)) << "102 values, past the limit";
    EXPECT_TRUE(leggiJson(lunga, 8, 102));
}

TEST(MessaggiDelTelefono, UnTelefonoSceglieIGiocatoriEChiedeDiGiocareNientAltro) {
    // Two kinds of message are a phone's, a choice of names and a request to play. A request needs
    // a name that is not empty, has no control characters and is not too long, and a whole number
    // of cards from 1 to 12. A well-formed message of the host's is refused here like an unknown
    // one.
    const std::vector<Caso> casi = {
        {R"({"tipo":"scelta","nomi":["Anna","Bruno"]})", true},
        {R"({"tipo":"scelta","nomi":[]})", true},
        {R"({"tipo":"richiesta","nome":"Marco","schede":2})", true},
        {R"({"tipo":"richiesta","nome":"Marco","schede":12})", true},
        {R"({"tipo":"richiesta","nome":"Marco","schede":13})", false},
        {R"({"tipo":"richiesta","nome":"Marco","schede":0})", false},
        {R"({"tipo":"richiesta","nome":"Marco","schede":1.5})", false},
        {R"({"tipo":"richiesta","nome":"Marco","schede":"2"})", false},
        {R"({"tipo":"richiesta","nome":"","schede":2})", false},
        {R"({"tipo":"richiesta","nome":"a\u0007b","schede":2})", false},
        {R"({"tipo":"richiesta","nome":")" + std::string(257, 'a') + R"(","schede":2})", false},
        {R"({"tipo":"richiesta","schede":2})", false},
        {R"({"tipo":"scelta","nomi":"Anna"})", false},
        {R"({"tipo":"scelta","nomi":[1]})", false},
        {R"({"tipo":"estrazione","numero":5})", false}, // the host's, not a phone's
        {R"({"tipo":"stato","giocatori":[],"totale":0,"inPartita":false,"estratti":[],"vincite":[]})",
         false},
        {R"({"tipo":"chissà"})", false},
        {R"({"nomi":[]})", false},
        {R"(["scelta"])", false},
        {"scelta", false},
    };
    for (const Caso& caso : casi) {
        EXPECT_EQ(leggiDalTelefono(caso.testo).has_value(), caso.valido) << caso.testo;
    }
    std::string nomi = R"({"tipo":"scelta","nomi":[)";
    // The bound is inclusive on purpose: it makes one name more than the limit, each different
    // from the others.
    for (std::size_t i = 0; i <= nomiDellaScelta; ++i) {
        nomi += (i > 0 ? ",\"" : "\"") + std::to_string(i) + "\"";
    }
    EXPECT_FALSE(leggiDalTelefono(nomi + "]}").has_value()) << "more names than a phone follows";
}

TEST(MessaggiDellOspite, LOspitePubblicaLeNotificheDelGiocoIntereEValide) {
    // Left open after inPartita: each case that uses it adds the draws and the prizes, or leaves
    // one out, and closes the object.
    const std::string stato0 = R"({"tipo":"stato","giocatori":[],"totale":0,"inPartita":true,)";
    // The reader checks what a single message can show: cards of three rows by five numbers up to
    // 90, at most 600 of them, draws from 1 to 90, known prizes with at least one winner, and no
    // draw or prize twice within one state. Whether a message suits the moment, such as a draw
    // with no match on, is left to the room, tested further down.
    const std::vector<Caso> casi = {
        {schedeJson("Anna", 2), true},
        {schedeJson("Anna", 600), true},
        {schedeJson("Anna", 601), false},
        {R"({"tipo":"schede","giocatori":[],"totale":0})", true},
        {R"({"tipo":"schede","giocatori":[{"nome":"A","schede":[[[1,2,3,4,5],[1,2,3,4,5]]]}],"totale":1})",
         false},
        {R"({"tipo":"schede","giocatori":[{"nome":"A","schede":[[[1,2,3,4,91],[1,2,3,4,5],[1,2,3,4,5]]]}],"totale":1})",
         false},
        {R"({"tipo":"schede","giocatori":[{"nome":"A","schede":[[[1,2,3,4],[1,2,3,4,5],[1,2,3,4,5]]]}],"totale":1})",
         false},
        {R"({"tipo":"schede","giocatori":[{"schede":[]}],"totale":0})", false},
        {R"({"tipo":"schede","giocatori":[]})", false},
        {R"({"tipo":"inizioPartita"})", true},
        {R"({"tipo":"finePartita"})", true},
        {R"({"tipo":"estrazione","numero":1})", true},
        {R"({"tipo":"estrazione","numero":90})", true},
        {R"({"tipo":"estrazione","numero":0})", false},
        {R"({"tipo":"estrazione","numero":91})", false},
        {R"({"tipo":"estrazione","numero":4.5})", false},
        {R"({"tipo":"estrazione"})", false},
        {R"({"tipo":"vincita","premio":"Terno","vincitori":["Anna","Bruno"]})", true},
        {R"({"tipo":"vincita","premio":"Sestina","vincitori":["Anna"]})", false},
        {R"({"tipo":"vincita","premio":"Terno","vincitori":[]})", false},
        {stato0 + R"("estratti":[5,6],"vincite":[{"premio":"Ambo","vincitori":["A"]}]})", true},
        {stato0 + R"("estratti":[5,5],"vincite":[]})", false},
        {stato0 +
             R"("estratti":[5],"vincite":[{"premio":"Ambo","vincitori":["A"]},{"premio":"Ambo","vincitori":["B"]}]})",
         false},
        {stato0 + R"("estratti":[5]})", false},
        {R"({"tipo":"risposta","telefono":3,"accettata":true})", true},
        {R"({"tipo":"risposta","telefono":-1,"accettata":true})", false},
        {R"({"tipo":"risposta","telefono":3,"accettata":1})", false},
        {R"({"tipo":"scelta","nomi":[]})", false}, // a phone's
    };
    for (const Caso& caso : casi) {
        // A roster of 600 cards is tens of kilobytes long, so a failure shows only its beginning.
        EXPECT_EQ(leggiDallOspite(caso.testo).has_value(), caso.valido)
            << caso.testo.substr(0, 200);
    }
}

TEST(StatoDellaSala, UnaPartitaPassaAiTelefoniComeLaPubblicaLOspite) {
    StatoStanza stanza;
    // Takes the same path as a host's message: read first, then applied to the room. The result is
    // the text to pass on to the phones, or nothing when the room changes nothing. A text that
    // cannot be read also gives nothing, but has by then failed the test.
    const auto applica = [&](const std::string& testo) {
        const auto messaggio = leggiDallOspite(testo);
        EXPECT_TRUE(messaggio.has_value()) << testo;
        return messaggio ? stanza.applica(*messaggio) : std::nullopt;
    };
    // The draw is valid in form, since the same text is accepted once the match has begun; it is
    // the room's state that turns it down.
    EXPECT_EQ(applica(R"({"tipo":"estrazione","numero":5})"), std::nullopt) << "no match yet";
    const auto schede = applica(schedeJson("Anna", 1));
    ASSERT_TRUE(schede);
    EXPECT_EQ(*schede, schedeJson("Anna", 1)) << "written anew, as it was meant";
    EXPECT_EQ(applica(R"({"tipo":"inizioPartita"})"), scriviInizioPartita());
    EXPECT_EQ(applica(R"({"tipo":"estrazione","numero":5})"), scriviEstrazione(5));
    EXPECT_EQ(applica(R"({"tipo":"estrazione","numero":5})"), std::nullopt) << "drawn twice";
    EXPECT_EQ(applica(R"({"tipo":"estrazione","numero":6})"), scriviEstrazione(6));
    const std::string ambo = R"({"tipo":"vincita","premio":"Ambo","vincitori":["Anna"]})";
    EXPECT_EQ(applica(ambo), ambo);
    EXPECT_EQ(applica(ambo), std::nullopt) << "awarded twice";

    // Taken in mid-match, with 5 and 6 drawn and the Ambo awarded, and kept to the end of the
    // test, where it serves as the state a returning host sends.
    const auto prima = stanza.istantanea(true);
    EXPECT_EQ(prima, stanza.istantanea(true)) << "one snapshot shared until a change";
    // The snapshot is itself a host's state message, so the host's reader can check it, and what
    // it reads must equal what the room holds.
    const auto letta = leggiDallOspite(*prima);
    ASSERT_TRUE(letta) << *prima;
    // A reference into letta, still compared at the end of the test, so it shows the match as it
    // was here whatever the room does next.
    const auto& stato = std::get<ospite::Stato>(*letta).stato;
    EXPECT_EQ(stato, stanza.stato());
    EXPECT_EQ(stato.estratti, (std::vector<int>{5, 6}));
    ASSERT_EQ(stato.giocatori.size(), 1u);
    // Third row, fifth number of the card that starts from 1: 1 + 2 * 5 + 4 = 15.
    EXPECT_EQ(stato.giocatori.at(0).schede.at(0).at(2).at(4), 15);

    EXPECT_EQ(applica(R"({"tipo":"finePartita"})"), scriviFinePartita());
    // The end of the match is a change, so the old snapshot no longer stands for the room.
    EXPECT_NE(prima, stanza.istantanea(true));
    EXPECT_EQ(applica(R"({"tipo":"finePartita"})"), std::nullopt);
    EXPECT_EQ(stanza.stato().estratti.size(), 2u) << "the last match's draws stay after its end";
    // The start of a match clears the draws and prizes, not the end of the one before: until then
    // the phones can still see how it finished.
    EXPECT_EQ(applica(R"({"tipo":"inizioPartita"})"), scriviInizioPartita());
    EXPECT_TRUE(stanza.stato().estratti.empty());
    EXPECT_TRUE(stanza.stato().vincite.empty());

    // A host back after a reload gives its whole state, which replaces the room's.
    StatoStanza altra;
    EXPECT_TRUE(altra.applica(*leggiDallOspite(*prima)));
    EXPECT_EQ(altra.stato(), stato);
}

TEST(FileDelSito, SoloIFileDelSitoNienteFuori) {
    // A target must start with a slash; its query is dropped, and a path ending in a slash means
    // the index in that folder. The checks hold for the decoded path, so "%2e%2e" is refused like
    // "..", and so are encoded slashes that lead upwards. Names starting with a dot, empty
    // segments, backslashes, NUL and incomplete or bad escapes give no path at all.
    const std::vector<std::pair<std::string, std::optional<std::string>>> casi = {
        {"/", "index.html"},
        {"/?stanza=x", "index.html"},
        {"/telefono.html?stanza=abc", "telefono.html"},
        {"/xterm/xterm.js", "xterm/xterm.js"},
        {"/a%20b.txt", "a b.txt"},
        {"/xterm/", "xterm/index.html"},
        {"/../etc/passwd", std::nullopt},
        {"/%2e%2e/etc/passwd", std::nullopt},
        {"/xterm/..%2f..%2fetc", std::nullopt},
        {"/xterm/%2E%2E/x", std::nullopt},
        {"/./index.html", std::nullopt},
        {"/.git/config", std::nullopt},
        {"//etc/passwd", std::nullopt},
        {"/a%5c..%5cb", std::nullopt},
        {"/a\\b", std::nullopt},
        {"/index.html%00.png", std::nullopt},
        {"/%zz", std::nullopt},
        {"/%2", std::nullopt},
        {"index.html", std::nullopt},
        {"http://x/index.html", std::nullopt},
    };
    for (const auto& [target, atteso] : casi) {
        EXPECT_EQ(percorsoNelSito(target), atteso) << target;
    }
    // A parameter is found in any position and its value comes back decoded. The name must match
    // whole: "stanzetta" only begins like "stanza".
    EXPECT_EQ(parametro("/sala?stanza=ab&ruolo=ospite", "ruolo"), "ospite");
    EXPECT_EQ(parametro("/sala?stanza=a%20b", "stanza"), "a b");
    EXPECT_EQ(parametro("/sala?stanzetta=1", "stanza"), std::nullopt);
    // Browsers compile WebAssembly while it downloads only when it is served with this type.
    EXPECT_EQ(tipoDelFile("gioco.wasm"), "application/wasm");
}

TEST(ChiaviDellaSala, IlCodiceEDellaChiaveESoloDiQuella) {
    const std::string chiave = segretoCasuale();
    const std::string codice = codiceDellaStanza(chiave);
    // The secret and the code have the same form, 32 lowercase hex digits, so this check alone
    // cannot tell one from the other.
    EXPECT_TRUE(codiceValido(chiave)) << chiave;
    EXPECT_TRUE(codiceValido(codice)) << codice;
    EXPECT_EQ(codiceDellaStanza(chiave), codice);
    EXPECT_NE(segretoCasuale(), chiave);
    // SHA-256 of "abc", its first 128 bits.
    EXPECT_EQ(codiceDellaStanza("abc"), "ba7816bf8f01cfea414140de5dae2223");
    std::string altra = chiave;
    // Only the last digit changes, and to another hex digit, so the altered secret is still well
    // formed and can be refused only because its digest differs.
    altra.back() = altra.back() == '0' ? '1' : '0';
    struct Caso {
        std::string chiave;
        std::string codice;
        bool apre;
    };
    // A secret opens a room when it is well formed and the room's code is the one derived from it.
    // The empty and the shortened secret come with their own matching codes, so it is their form
    // that must refuse them.
    const std::vector<Caso> casi = {
        {chiave, codice, true},
        {altra, codice, false},
        {codice, codice, false}, // the code itself, which every phone has
        {chiave, chiave, false}, // the secret for its own code
        {"", codiceDellaStanza(""), false},
        {chiave.substr(1), codiceDellaStanza(chiave.substr(1)), false}, // too short a secret
        {chiave, std::string(codice).replace(0, 1, "G"), false},
    };
    for (const Caso& caso : casi) {
        EXPECT_EQ(chiaveDellaStanza(caso.chiave, caso.codice), caso.apre)
            << caso.chiave << " " << caso.codice;
    }
    // One digit too few, one too many, uppercase, a letter past f, and a sign in the last place.
    for (const std::string& forma :
         {std::string(31, 'a'), std::string(33, 'a'), std::string(32, 'A'), std::string(32, 'g'),
          std::string(31, 'a') + "-"}) {
        EXPECT_FALSE(codiceValido(forma)) << forma;
    }
}

namespace {

// Takes up a place in a room and ignores whatever it is told, for tests that only need someone to
// be in.
class PartecipanteMuto : public Partecipante {
public:
    unsigned long long numero() const override { return 1; }
    void risposto() override {}
    void invia(std::shared_ptr<const std::string>, bool) override {}
    void chiudi(boost::beast::websocket::close_code, const std::string&) override {}
};

// Keeps what it is sent, to tell who got which of a room's messages.
class PartecipanteCheTiene : public Partecipante {
public:
    unsigned long long numero() const override { return 1; }
    void risposto() override {}
    // Copies the text, so what was received can be examined after the shared message is gone.
    void invia(std::shared_ptr<const std::string> messaggio, bool) override {
        ricevuti.push_back(*messaggio);
    }
    void chiudi(boost::beast::websocket::close_code, const std::string&) override {}
    std::vector<std::string> ricevuti;
};

} // namespace

// Phones leaving from the first, the middle and the last place: each of those still in gets every
// change once, those gone none, and the host the count each time.
TEST(StanzeDellaSala, ITelefoniRimastiRicevonoOgniCambioUnaVolta) {
    Stanza stanza("s", 10);
    PartecipanteCheTiene ospite;
    stanza.entraOspite(&ospite);
    // Created at full size and never grown: the room is given the addresses of these elements,
    // which a reallocation would change.
    std::vector<PartecipanteCheTiene> telefoni(6);
    for (PartecipanteCheTiene& telefono : telefoni) {
        stanza.entraTelefono(&telefono);
    }
    std::vector<bool> dentro(telefoni.size(), true);
    // Positions in this vector, where dentro records who should still be in. After 0, 3 and 5 have
    // left, phones 1, 2 and 4 remain.
    for (const std::size_t chi : {std::size_t{0}, std::size_t{3}, std::size_t{5}}) {
        stanza.esce(&telefoni.at(chi));
        dentro.at(chi) = false;
        // A different text each round, so the count below is not confused by earlier changes or by
        // the room's other messages.
        const std::string cambio = "cambio dopo " + std::to_string(chi);
        stanza.pubblica(cambio);
        for (std::size_t t = 0; t < telefoni.size(); ++t) {
            const auto& ricevuti = telefoni.at(t).ricevuti;
            // Counting tells apart a phone that was skipped (0) and one served twice (2), and
            // those that left in earlier rounds are checked again each time.
            EXPECT_EQ(std::count(ricevuti.begin(), ricevuti.end(), cambio), dentro.at(t) ? 1 : 0)
                << "phone " << t << ", " << cambio;
        }
    }
    EXPECT_EQ(stanza.telefoni(), 3u);
    ASSERT_FALSE(ospite.ricevuti.empty());
    // Only the latest message to the host is compared: the count after the third departure.
    EXPECT_EQ(ospite.ricevuti.back(), scriviTelefoni(3));
}

TEST(StanzeDellaSala, TieneLeSaleFinoAlLimiteEDimenticaSoloQuelleVuoteDaTempo) {
    Stanze stanze(2, 10);
    // Taken before any room is opened, so that an hour past it is well beyond the minute allowed
    // to an empty room.
    const auto adesso = Stanza::Orologio::now();
    const auto prima = stanze.apri("a");
    ASSERT_TRUE(prima);
    // Asking again for an open room gives the same one and takes no second slot, or "b" would not
    // fit under the limit of two.
    EXPECT_EQ(stanze.apri("a"), prima);
    const auto seconda = stanze.apri("b");
    ASSERT_TRUE(seconda);
    EXPECT_FALSE(stanze.apri("c")) << "one room past the limit";
    PartecipanteMuto telefono;
    seconda->entraTelefono(&telefono);
    // The time is passed in, so an hour goes by without waiting. Though prima is still in scope
    // here, that does not keep "a" listed; a participant inside does keep "b".
    stanze.dimentica(adesso + std::chrono::hours(1), std::chrono::minutes(1));
    EXPECT_FALSE(stanze.trova("a")) << "empty for an hour";
    EXPECT_EQ(stanze.trova("b"), seconda) << "a phone in";
    seconda->esce(&telefono);
    // The empty time runs from the last departure, not from the room's opening, and only moments
    // have passed since then.
    stanze.dimentica(Stanza::Orologio::now(), std::chrono::minutes(1));
    EXPECT_EQ(stanze.trova("b"), seconda) << "empty for less than its time";
    // The clock is read after the phone left, so at least the whole minute has gone by and the
    // room must go.
    stanze.dimentica(Stanza::Orologio::now() + std::chrono::minutes(1), std::chrono::minutes(1));
    EXPECT_EQ(stanze.quante(), 0u);
    // The same name was refused while both slots were taken: forgetting rooms gives their slots
    // back.
    EXPECT_TRUE(stanze.apri("c"));
}
