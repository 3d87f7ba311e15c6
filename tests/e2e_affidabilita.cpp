// What a person or a script may do to the game: too many cards, input that ends anywhere,
// signals, every possible key, long and odd names.

#include "processo.h"
#include "requisiti.h"
#include "schermate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using schermo::pagine;

const std::string avvisoMemoria = "\t\atroppe schede per la memoria!!";

std::string primoElenco(const std::vector<std::string>& p) {
    for (const std::string& pagina : p) {
        if (pagina.rfind(schermo::banner() + "\n\n   Giocatore n.1 : ", 0) == 0) {
            return pagina.substr(schermo::banner().size());
        }
    }
    return "";
}

std::size_t schedeDelPrimo(const std::vector<std::string>& p) {
    const auto giocatori = schermo::leggiElenco(primoElenco(p));
    EXPECT_TRUE(giocatori.has_value());
    return giocatori && !giocatori->empty() ? giocatori->front().schede.size() : 0;
}

TEST(Memoria, TroppeSchedeSiChiedonoDiNuovoSubito) {
    RICHIEDE(Requisito::pipe);
    const Esito esito = eseguiSessione("1"
                                       "1\r"
                                       "Anna\n"
                                       "2147483646\r"
                                       "1\r"
                                       "vke");
    const std::vector<std::string> p = pagine(esito.output);
    ASSERT_EQ(p.size(), 5u);
    const std::string coda = "\tNome : " + schermo::domandaSchede() + "2147483646\n" +
                             avvisoMemoria + schermo::domandaSchede() + "1\n";
    EXPECT_EQ(p.at(1).substr(p.at(1).size() - coda.size()), coda);
    EXPECT_EQ(schedeDelPrimo(p), 1u);
}

// Whether the game under test is a 32-bit program: its ELF class.
bool giocoA32Bit() {
    std::ifstream eseguibile(comandoTombola().back(), std::ios::binary);
    char intestazione[5] = {};
    return eseguibile.read(intestazione, sizeof intestazione) &&
           std::string(intestazione, 4) == "\x7f"
                                           "ELF" &&
           intestazione[4] == 1;
}

// Thirty million cards can never be held by a 32-bit process, whatever the machine: the count
// is refused before any card is generated, so no progress line ever shows.
TEST(Memoria, OltreLoSpazioDiUnProcessoA32BitSubitoRifiutate) {
    RICHIEDE(Requisito::terminale);
    if (!giocoA32Bit()) {
        GTEST_SKIP() << "the game under test is not a 32-bit program";
    }
    SessionePty pty;
    ASSERT_NO_FATAL_FAILURE(finoAlNome(pty));
    pty.digita("Anna\r");
    ASSERT_TRUE(pty.attendi(schermo::domandaSchede()));
    pty.segna();
    pty.digita("30000000\r");
    ASSERT_TRUE(pty.attendi(avvisoMemoria + schermo::domandaSchede()));
    EXPECT_EQ(pty.dalSegno(),
              comeTerminale("30000000\n" + avvisoMemoria + schermo::domandaSchede()));
    pty.digita("1\r");
    ASSERT_TRUE(pty.attendi("scelta : "));
    ASSERT_NO_FATAL_FAILURE(esciConE(pty));
}

#ifndef TOMBOLA_CON_SANITIZER
// AddressSanitizer reserves far more address space than these limits leave, so these run only in
// plain builds.
constexpr std::size_t spazioLimitato = 256u << 20;

// How much address space the process has held at the most so far, from /proc; 0 when unknown.
std::size_t piccoDelloSpazio(pid_t pid) {
    std::ifstream stato("/proc/" + std::to_string(pid) + "/status");
    std::string campo;
    std::size_t kib = 0;
    while (stato >> campo) {
        if (campo == "VmPeak:" && stato >> kib) {
            return kib << 10;
        }
    }
    return 0;
}

class OltreIlLimiteDelloSpazio : public testing::TestWithParam<int> {};

// At a terminal: refused before any card is generated, so no progress line ever shows, whether
// far beyond the limit or just inside what the cards alone would take, where the rest of the
// process leaves them too little.
TEST_P(OltreIlLimiteDelloSpazio, SubitoRifiutate) {
    RICHIEDE(Requisito::terminale, Requisito::limiteDelloSpazio, Requisito::mappaDellaMemoria);
    OpzioniPty opzioni;
    opzioni.limiteMemoria = spazioLimitato;
    SessionePty pty(opzioni);
    ASSERT_NO_FATAL_FAILURE(finoAlNome(pty));
    pty.digita("Anna\r");
    ASSERT_TRUE(pty.attendi(schermo::domandaSchede()));
    pty.segna();
    const std::string schede = std::to_string(GetParam());
    pty.digita(schede + "\r");
    ASSERT_TRUE(pty.attendi(avvisoMemoria + schermo::domandaSchede(), 120s));
    EXPECT_EQ(pty.dalSegno(),
              comeTerminale(schede + "\n" + avvisoMemoria + schermo::domandaSchede()));
    EXPECT_LT(piccoDelloSpazio(pty.pid()), spazioLimitato / 4);
}

INSTANTIATE_TEST_SUITE_P(Schede, OltreIlLimiteDelloSpazio,
                         // At 184 bytes a card, 1,450,000 cards alone take 254.4 MiB of the 256.
                         testing::Values(2000000, 1450000));

TEST(Memoria, SchedeCheNonStannoNellaMemoriaConcessa) {
    RICHIEDE(Requisito::pipe, Requisito::limiteDelloSpazio);
    const Esito esito = eseguiSessione("1"
                                       "1\r"
                                       "Anna\n"
                                       "2000000\r"
                                       "2\r"
                                       "vke",
                                       spazioLimitato);
    const std::vector<std::string> p = pagine(esito.output);
    ASSERT_EQ(p.size(), 5u);
    const std::string coda =
        schermo::domandaSchede() + "2000000\n" + avvisoMemoria + schermo::domandaSchede() + "2\n";
    EXPECT_EQ(p.at(1).substr(p.at(1).size() - coda.size()), coda);
    EXPECT_EQ(schedeDelPrimo(p), 2u);
}

// 4,096 players, then one whose cards only just fit in what the address space leaves: whether
// the cards or the roster's own growth run out, the game goes on with the roster intact.
TEST(Memoria, UnGiocatoreInPiuQuandoLaMemoriaFinisce) {
    RICHIEDE(Requisito::terminale, Requisito::limiteDelloSpazio);
    constexpr int giaInseriti = 4096;
    OpzioniPty opzioni;
    opzioni.limiteMemoria = 300u << 20;
    SessionePty pty(opzioni);
    ASSERT_TRUE(pty.attendi("scelta : "));
    pty.digita("1");
    ASSERT_TRUE(pty.attendi("inserire ? : "));
    std::string giocatori = std::to_string(giaInseriti + 1) + "\r";
    for (int i = 0; i < giaInseriti; ++i) {
        giocatori += "P\r1\r";
    }
    pty.digita(giocatori);
    ASSERT_TRUE(pty.attendi("Giocatore n." + std::to_string(giaInseriti + 1) + "\r\n", 120s));
    pty.segna();
    pty.digita("Z\r");
    ASSERT_TRUE(pty.attendi(schermo::domandaSchede()));
    pty.segna();
    pty.digita("1640000\r");
    ASSERT_TRUE(pty.attendiChe(
        [](const std::string& testo) {
            return testo.find(avvisoMemoria) != std::string::npos ||
                   testo.find("scelta : ") != std::string::npos;
        },
        300s));
    const bool rifiutato = pty.dalSegno().find(avvisoMemoria) != std::string::npos;
    if (rifiutato) {
        pty.digita("1\r");
        ASSERT_TRUE(pty.attendi("scelta : "));
    }
    // Z goes, whatever its cards; the players before it are all still there.
    pty.digita("2");
    ASSERT_TRUE(pty.attendi("da eliminare : "));
    pty.segna();
    pty.digita("Z\r");
    ASSERT_TRUE(pty.attendi("Giocatore eliminato"));
    pty.digita("k");
    ASSERT_TRUE(pty.attendi("scelta : "));
    pty.segna();
    pty.digita("v");
    pty.digita("k");
    ASSERT_TRUE(pty.attendi("scelta : ", 120s));
    EXPECT_EQ(nomiElencati(pty.dalSegno()), std::vector<std::string>(giaInseriti, "P"));
    ASSERT_NO_FATAL_FAILURE(esciConE(pty));
}

struct CasoRigaLunga {
    const char* nome;
    char riempimento; // 1200 MiB of it, more than the address space allows, start the line
    const char* resto;
    std::size_t lunghezzaLetta;
    char letto;
    const char* restoLetto;
    friend void PrintTo(const CasoRigaLunga& caso, std::ostream* os) { *os << caso.nome; }
};

class RigaLunga : public testing::TestWithParam<CasoRigaLunga> {};

// A line longer than the address space allows is read in bounded memory: a name keeps its first
// mebibyte, and blanks before a name are skipped without being kept.
TEST_P(RigaLunga, LettaInMemoriaLimitata) {
    RICHIEDE(Requisito::pipe, Requisito::limiteDelloSpazio);
    const Esito esito = eseguiSessione(
        "1"
        "1\r" +
            std::string(std::size_t{1200} << 20, GetParam().riempimento) + GetParam().resto +
            "\n"
            "1\r"
            "vke",
        std::size_t{1} << 30);
    const auto giocatori = schermo::leggiElenco(primoElenco(pagine(esito.output)));
    ASSERT_TRUE(giocatori.has_value());
    ASSERT_EQ(giocatori->size(), 1u);
    EXPECT_EQ(giocatori->front().nome,
              std::string(GetParam().lunghezzaLetta, GetParam().letto) + GetParam().restoLetto);
}

INSTANTIATE_TEST_SUITE_P(
    Tabella, RigaLunga,
    testing::Values(CasoRigaLunga{"nomeTroppoLungo", 'N', "", std::size_t{1} << 20, 'N', ""},
                    CasoRigaLunga{"bianchiPrimaDelNome", ' ', "Anna", 0, ' ', "Anna"}),
    [](const testing::TestParamInfo<CasoRigaLunga>& info) { return std::string(info.param.nome); });

// Inside a match, a listing whose copy does not fit gives up alone: the same draw's command menu
// comes back and the match goes on.
TEST(Memoria, ElencoNellaPartitaCheNonStaNellaMemoria) {
    RICHIEDE(Requisito::pipe, Requisito::limiteDelloSpazio);
    const Esito esito = eseguiSessione("1"
                                       "2\r"
                                       "Anna\n"
                                       "550000\r"
                                       "Bruno\n"
                                       "1\r"
                                       "3vkcvkt"
                                       "ke",
                                       spazioLimitato);
    const std::vector<std::string> p = pagine(esito.output);
    ASSERT_EQ(p.size(), 7u);
    const std::string fallito =
        schermo::comandiPartita() + "\n\n\t\amemoria insufficiente!!" + schermo::comandiPartita();
    // The first draw's page: its listing failed, then c drew the second one, whose listing
    // failed again before t.
    EXPECT_NE(p.at(4).find(fallito), std::string::npos);
    EXPECT_EQ(p.at(4).find(schermo::finePartita()), std::string::npos);
    const std::string fine = fallito + schermo::finePartita();
    ASSERT_GE(p.at(5).size(), fine.size());
    EXPECT_EQ(p.at(5).substr(p.at(5).size() - fine.size()), fine);
}

TEST(Memoria, CopiaPerLaPartitaCheNonStaNellaMemoria) {
    RICHIEDE(Requisito::pipe, Requisito::limiteDelloSpazio);
    const Esito esito = eseguiSessione("1"
                                       "2\r"
                                       "Anna\n"
                                       "900000\r"
                                       "Bruno\n"
                                       "1\r"
                                       "3k"
                                       "2"
                                       "Bruno\n"
                                       "k"
                                       "3ke",
                                       spazioLimitato);
    const std::vector<std::string> p = pagine(esito.output);
    ASSERT_EQ(p.size(), 7u);
    EXPECT_EQ(p.at(2), schermo::menuSenzaPulizia() + "\n\n\t\amemoria insufficiente!!");
    EXPECT_EQ(p.at(4), schermo::banner() + "\n\tInserisci il nome del giocatore da eliminare : " +
                           "\nGiocatore eliminato");
    // Anna and her cards are still there: she alone is too few for a match.
    EXPECT_EQ(p.at(5),
              schermo::menuSenzaPulizia() + "\n\n\t\adevi inserire almeno due giocatori!!");
}
#endif

} // namespace

namespace {

const std::string dueGiocatori = "1"
                                 "2\r"
                                 "Anna\n"
                                 "1\r"
                                 "Bruno\n"
                                 "2\r";

struct Taglio {
    const char* nome;
    std::string ingresso;
    std::string fineOutput; // what the output must end with
    bool conElenco = false; // or: a whole roster listing that starts with it
    friend void PrintTo(const Taglio& taglio, std::ostream* os) { *os << taglio.nome; }
};

class FineInput : public testing::TestWithParam<Taglio> {};

// Wherever the input ends, the program ends at once with status 0.
TEST_P(FineInput, TerminaSubitoConZero) {
    RICHIEDE(Requisito::pipe);
    const Esito esito = eseguiConPipe(GetParam().ingresso, std::chrono::seconds(20));
    ASSERT_TRUE(esito.terminato) << "still running at the time limit";
    EXPECT_EQ(esito.stato, 0);
    const std::string& fine = GetParam().fineOutput;
    if (GetParam().conElenco) {
        const std::size_t inizio = esito.output.rfind(fine);
        ASSERT_NE(inizio, std::string::npos);
        EXPECT_TRUE(schermo::leggiElenco(esito.output.substr(inizio)).has_value());
        return;
    }
    ASSERT_GE(esito.output.size(), fine.size());
    EXPECT_EQ(esito.output.substr(esito.output.size() - fine.size()), fine);
}

const Taglio tagli[] = {
    {"menu", "", "\tscelta : "},
    {"menuDopoUnComando", "xx", "\tscelta : "},
    {"quantiGiocatori", "1", "inserire ? : "},
    {"quantiGiocatoriAMeta",
     "1"
     "12",
     "inserire ? : 12"},
    {"nome",
     "1"
     "1\r",
     "\tNome : " + schermo::domandaSchede()},
    {"nomeSenzaFineRiga",
     "1"
     "1\r"
     "Anna",
     "\tNome : " + schermo::domandaSchede()},
    {"quanteSchede",
     "1"
     "1\r"
     "Anna\n",
     schermo::domandaSchede()},
    {"avvisoPochiGiocatori", "3", "almeno due giocatori!!"},
    {"eliminaSenzaGiocatori", "2", "Nessun giocatore inserito!!"},
    {"nomeDaEliminare", dueGiocatori + "2",
     "\tInserisci il nome del giocatore da eliminare : \n\t\aIl giocatore  non e' nell'elenco!!"},
    {"attesaDopoEliminazione",
     dueGiocatori + "2"
                    "Anna\n",
     "\nGiocatore eliminato"},
    {"attesaElenco", dueGiocatori + "v", "\n\n   Giocatore n.1 : Anna\n", true},
    {"menuDeiComandi", dueGiocatori + "3", schermo::comandiPartita()},
    {"elencoNellaPartita", dueGiocatori + "3v", "\n\n   Giocatore n.1 : Anna\n", true},
    {"finePartita", dueGiocatori + "3t", schermo::finePartita()},
};

INSTANTIATE_TEST_SUITE_P(Tabella, FineInput, testing::ValuesIn(tagli),
                         [](const testing::TestParamInfo<Taglio>& info) {
                             return info.param.nome;
                         });

} // namespace

namespace {

// At a terminal, adds Anna with the given card count and waits for the menu; `dopo` is what the
// program wrote from the count's echo on.
void aggiungiAlTerminale(SessionePty& pty, const std::string& schede, std::string& dopo) {
    ASSERT_NO_FATAL_FAILURE(finoAlNome(pty));
    pty.digita("Anna\r");
    ASSERT_TRUE(pty.attendi(schermo::domandaSchede()));
    pty.segna();
    pty.digita(schede + "\r");
    ASSERT_TRUE(pty.attendi("\tscelta : ", std::chrono::seconds(300)));
    dopo = pty.dalSegno();
}

struct CasoSegnale {
    int segnale;
    bool durantenome;
    friend void PrintTo(const CasoSegnale& caso, std::ostream* os) {
        *os << strsignal(caso.segnale) << " (" << caso.segnale << ")"
            << (caso.durantenome ? " reading a name" : " at a key");
    }
};

class Segnali : public testing::TestWithParam<CasoSegnale> {};

// A signal ends the game by its default action, and the terminal's modes are as before the start.
TEST_P(Segnali, RipristinanoIlTerminale) {
    const int segnale = GetParam().segnale;
    // qemu-user keeps the host's first two real-time signals for itself.
    const bool delleEmulazioni = segnale == SIGRTMIN || segnale == SIGRTMIN + 1;
    if (delleEmulazioni) {
        RICHIEDE(Requisito::terminale, Requisito::ogniSegnale);
    } else {
        RICHIEDE(Requisito::terminale);
    }
    SessionePty pty;
    if (GetParam().durantenome) {
        ASSERT_NO_FATAL_FAILURE(finoAlNome(pty));
        pty.digita("Ann");
    } else {
        ASSERT_TRUE(pty.attendi("scelta : "));
        EXPECT_FALSE(stessiModi(pty.modiAttuali(), pty.modiIniziali()));
    }
    kill(pty.pid(), GetParam().segnale);
    Esito esito;
    ASSERT_TRUE(pty.attendiFine(esito));
    EXPECT_EQ(esito.segnale, GetParam().segnale);
    EXPECT_TRUE(stessiModi(pty.modiAttuali(), pty.modiIniziali()));
    // The shell's prompt will start on a line of its own.
    ASSERT_GE(esito.output.size(), 2u);
    EXPECT_EQ(esito.output.substr(esito.output.size() - 2), "\r\n");
}

// A signal while the cursor stands inside a name that wraps over three rows: the line is ended
// from where the name's text ends, so the shell's words start below the whole name.
TEST(SegnaleInUnNome, LaRigaFinisceDopoIlNome) {
    RICHIEDE(Requisito::terminale);
    OpzioniPty opzioni;
    opzioni.colonne = 20;
    SessionePty pty(opzioni);
    ASSERT_NO_FATAL_FAILURE(finoAlNome(pty));
    pty.digita(std::string(30, 'a'));
    ASSERT_TRUE(pty.attendi(std::string(5, 'a')));
    pty.segna();
    pty.digita("\x1b[H");
    ASSERT_TRUE(pty.attendi("\x1b[2A"));
    pty.segna();
    kill(pty.pid(), SIGINT);
    Esito esito;
    ASSERT_TRUE(pty.attendiFine(esito));
    EXPECT_EQ(esito.segnale, SIGINT);
    EXPECT_EQ(pty.dalSegno(), "\x1b[2B\x1b[10D\r\n");
    EXPECT_TRUE(stessiModi(pty.modiAttuali(), pty.modiIniziali()));
}

// Every signal whose default action ends the process, at a key, the real-time ones included;
// the usual ones in a name too.
std::vector<CasoSegnale> casiSegnali() {
    std::vector<CasoSegnale> casi;
    for (const int segnale :
         {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGPIPE, SIGABRT,  SIGALRM, SIGUSR1,
          SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSEGV,  SIGBUS,  SIGFPE,
          SIGILL,  SIGTRAP, SIGSYS,  SIGPWR,    SIGIO,   SIGSTKFLT}) {
        casi.push_back({segnale, false});
    }
    for (int segnale = SIGRTMIN; segnale <= SIGRTMAX; ++segnale) {
        casi.push_back({segnale, false});
    }
    for (const int segnale : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        casi.push_back({segnale, true});
    }
    return casi;
}

INSTANTIATE_TEST_SUITE_P(Tabella, Segnali, testing::ValuesIn(casiSegnali()),
                         [](const testing::TestParamInfo<CasoSegnale>& info) {
                             const int segnale = info.param.segnale;
                             const std::string nome =
                                 segnale >= SIGRTMIN ? "RTMIN" + std::to_string(segnale - SIGRTMIN)
                                                     : sigabbrev_np(segnale);
                             return nome + (info.param.durantenome ? "InUnNome" : "AlTasto");
                         });

TEST(Segnali, UscitaChiusaRipristinaIlTerminale) {
    RICHIEDE(Requisito::terminale);
    OpzioniPty opzioni;
    opzioni.uscitaSuPipe = true;
    SessionePty pty(opzioni);
    ASSERT_TRUE(pty.attendi("scelta : "));
    pty.chiudiUscita();
    pty.digita("x"); // the next menu page goes to a pipe nobody reads
    Esito esito;
    ASSERT_TRUE(pty.attendiFine(esito));
    EXPECT_EQ(esito.segnale, SIGPIPE);
    EXPECT_TRUE(stessiModi(pty.modiAttuali(), pty.modiIniziali()));
}

// Every byte but Escape and the 8-bit C1 controls 0x80 to 0x9F, which begin sequences, and but
// the given keys that act.
std::string byteSenza(const std::string& tastiCheAgiscono) {
    std::string byte;
    for (int codice = 0; codice < 256; ++codice) {
        const char c = static_cast<char>(codice);
        const bool introduttore = codice == 27 || (codice >= 0x80 && codice <= 0x9F);
        if (!introduttore && tastiCheAgiscono.find(c) == std::string::npos) {
            byte += c;
        }
    }
    return byte;
}

std::string tutteLeSequenze() {
    std::string testo;
    for (const std::string& sequenza : schermo::tastiSpeciali()) {
        testo += sequenza;
    }
    return testo;
}

TEST(OgniTasto, AlMenuSoloITastiDeiComandiAgiscono) {
    RICHIEDE(Requisito::pipe);
    const std::string ignorati = byteSenza("123ve");
    const std::size_t speciali = schermo::tastiSpeciali().size();
    const Esito esito = eseguiSessione(ignorati + tutteLeSequenze() + "e");
    std::string atteso;
    for (std::size_t pagina = 0; pagina < 1 + ignorati.size() + speciali; ++pagina) {
        atteso += schermo::paginaMenu();
    }
    EXPECT_EQ(esito.output, atteso);
}

TEST(OgniTasto, AlNumeroSoloCifreMenoCancellaEInvio) {
    RICHIEDE(Requisito::pipe);
    const std::string ignorati = byteSenza("0123456789-\b\x7f\r\n") + tutteLeSequenze();
    const Esito esito = eseguiSessione("1" + ignorati + "1" + ignorati +
                                       "\r"
                                       "Anna\n" +
                                       ignorati + "2\r" + "vke");
    const std::vector<std::string> p = pagine(esito.output);
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p.at(1), schermo::banner() + "\n\tInserimento dei giocatori\n\n" +
                           "\n\tquanti giocatori vuoi inserire ? : 1\n" +
                           "\n\tGiocatore n.1\n\tNome : " + schermo::domandaSchede() + "2\n");
    EXPECT_EQ(schedeDelPrimo(p), 2u);
}

TEST(OgniTasto, AiComandiDellaPartitaSoloCVT) {
    RICHIEDE(Requisito::pipe);
    const Esito esito =
        eseguiSessione(dueGiocatori + "3" + byteSenza("cvt") + tutteLeSequenze() + "tke");
    const std::vector<std::string> p = pagine(esito.output);
    ASSERT_EQ(p.size(), 6u);
    EXPECT_EQ(p.at(3), schermo::banner());
    const std::string& pagina = p.at(4);
    const std::string coda = schermo::comandiPartita() + schermo::finePartita();
    ASSERT_GT(pagina.size(), coda.size());
    EXPECT_EQ(pagina.substr(pagina.size() - coda.size()), coda);
    EXPECT_EQ(pagina.find(schermo::comandiPartita()), pagina.size() - coda.size());
    EXPECT_EQ(p.at(5), schermo::menuSenzaPulizia());
}

// At a real terminal too: sequences arrive whole, and nothing is echoed at the number prompt.
TEST(OgniTasto, AlTerminaleNienteEcoAlNumero) {
    RICHIEDE(Requisito::terminale);
    SessionePty pty;
    ASSERT_TRUE(pty.attendi("scelta : "));
    pty.digita("1");
    ASSERT_TRUE(pty.attendi("inserire ? : "));
    pty.segna();
    std::string ignorati = tutteLeSequenze();
    for (const char c : byteSenza("0123456789-\b\x7f\r\n\x03\x1a\x1c")) {
        ignorati += c;
    }
    pty.digita(ignorati);
    pty.digita("3");
    ASSERT_TRUE(pty.attendi("3"));
    pty.digita("\r");
    ASSERT_TRUE(pty.attendi("Nome : "));
    EXPECT_EQ(pty.dalSegno(), comeTerminale("3\n\n\tGiocatore n.1\n\tNome : "));
}

// The numeric keypad in application mode gives its digits, its minus and its Enter.
TEST(OgniTasto, IlTastierinoScriveINumeri) {
    RICHIEDE(Requisito::terminale);
    SessionePty pty;
    ASSERT_TRUE(pty.attendi("scelta : "));
    pty.digita("1");
    ASSERT_TRUE(pty.attendi("inserire ? : "));
    pty.segna();
    pty.digita("\x1bOm\x1bOq\x1bOM");
    ASSERT_TRUE(pty.attendi("almeno un giocatore!!"));
    const std::string avviso = comeTerminale("-1\n\n\t\aalmeno un giocatore!!");
    EXPECT_EQ(pty.dalSegno().substr(0, avviso.size()), avviso);
    pty.segna();
    pty.digita("\x1bOr\x1bOM");
    ASSERT_TRUE(pty.attendi("Nome : "));
    EXPECT_EQ(pty.dalSegno().substr(0, 1), "2");
}

// Names are printed raw on later screens, so no control byte or escape sequence may stay in
// one, in its 8-bit form neither; every other byte stays as typed.
TEST(Nomi, LunghiEStraniRestanoComeScrittiSenzaControlli) {
    RICHIEDE(Requisito::pipe);
    const std::string lungo(1 << 20, 'L');
    const struct {
        std::string scritto;
        std::string nome;
    } nomi[] = {
        {"Nicol\xc3\xb2", "Nicol\xc3\xb2"},
        {"\xff\xfe\x80\x01", "\xff\xfe"},
        {"Dora\x9b"
         "1mX\x9d"
         "0;t\x07",
         "DoraX"},
        {"a\x7f"
         "b",
         "ab"},
        {lungo, lungo},
        {"Anna\x1b(0\x1b[?25l\a", "Anna"},
        {"\x1b]2;titolo\aBea\xc2\x9b", "Bea"},
        {"\x01\x02 Carlo", "Carlo"},
    };
    std::string ingresso = "1" + std::to_string(std::size(nomi)) + "\r";
    for (const auto& nome : nomi) {
        ingresso += nome.scritto + "\n"
                                   "1\r";
    }
    const Esito esito = eseguiSessione(ingresso + "vke");
    const auto giocatori = schermo::leggiElenco(primoElenco(pagine(esito.output)));
    ASSERT_TRUE(giocatori.has_value());
    ASSERT_EQ(giocatori->size(), std::size(nomi));
    for (std::size_t i = 0; i < std::size(nomi); ++i) {
        EXPECT_EQ(giocatori->at(i).nome, nomi[i].nome) << i;
    }
}

// The names of the first listing of a scripted session.
std::vector<std::string> nomiDellaSessione(const std::string& ingresso) {
    const Esito esito = eseguiSessione(ingresso);
    const auto giocatori = schermo::leggiElenco(primoElenco(pagine(esito.output)));
    EXPECT_TRUE(giocatori.has_value());
    std::vector<std::string> nomi;
    for (const auto& giocatore : giocatori.value_or(std::vector<schermo::GiocatoreLetto>{})) {
        nomi.push_back(giocatore.nome);
    }
    return nomi;
}

// The 1 MiB of a name is a word's, not a line's: a longer word keeps its first MiB, and the word
// after it on the same line is kept whole.
TEST(Nomi, OgniParolaTieneIlSuoPrimoMiB) {
    RICHIEDE(Requisito::pipe);
    const std::size_t mib = std::size_t{1} << 20;
    const std::string seconda(600000, 'B');
    EXPECT_EQ(
        nomiDellaSessione("12\r" + std::string(mib + 10, 'A') + " " + seconda + "\n1\r1\rvke"),
        (std::vector<std::string>{std::string(mib, 'A'), seconda}));
}

// Controls are taken out before the cut, so a name holds up to 1 MiB of what is kept.
TEST(Nomi, IControlliSiTolgonoPrimaDelTaglio) {
    RICHIEDE(Requisito::pipe);
    std::string nome;
    for (int i = 0; i < 614400; ++i) {
        nome += "\x01"
                "A";
    }
    EXPECT_EQ(nomiDellaSessione("11\r" + nome + "\n1\rvke"),
              std::vector<std::string>{std::string(614400, 'A')});
}

TEST(Nomi, UnaRigaDiMoltiNomi) {
    RICHIEDE(Requisito::pipe);
    const int quanti = 300;
    std::string riga;
    std::string schede;
    for (int i = 0; i < quanti; ++i) {
        riga += "N" + std::to_string(i) + (i % 2 ? "\t" : "  ");
        schede += "1\r";
    }
    const Esito esito =
        eseguiSessione("1" + std::to_string(quanti) + "\r" + riga + "\n" + schede + "vke");
    const auto giocatori = schermo::leggiElenco(primoElenco(pagine(esito.output)));
    ASSERT_TRUE(giocatori.has_value());
    ASSERT_EQ(giocatori->size(), static_cast<std::size_t>(quanti));
    for (int i = 0; i < quanti; ++i) {
        EXPECT_EQ(giocatori->at(static_cast<std::size_t>(i)).nome, "N" + std::to_string(i));
    }
}

} // namespace

namespace {

// Generating a million cards at a terminal shows a progress line that is erased afterwards: what
// remains is exactly the screen without it. Through a pipe nothing of it is written.
TEST(Avanzamento, RigaPerUnMilioneDiSchedePoiCancellata) {
    RICHIEDE(Requisito::pipe, Requisito::terminale);
    const std::string schede = "1000000";
    SessionePty pty;
    std::string dopo;
    ASSERT_NO_FATAL_FAILURE(aggiungiAlTerminale(pty, schede, dopo));

    const std::string eco = comeTerminale(schede + "\n");
    ASSERT_EQ(dopo.substr(0, eco.size()), eco);
    const std::size_t finePagina = dopo.find(schermo::pulizia());
    ASSERT_NE(finePagina, std::string::npos);
    EXPECT_EQ(dopo.substr(finePagina), comeTerminale(schermo::paginaMenu()));

    // Between them: the line saved, updated in place with rising percentages, then erased.
    std::string avanzamento = dopo.substr(eco.size(), finePagina - eco.size());
    const std::string prima = "\0337\tgenerazione schede ";
    const std::string ancora = "\0338\tgenerazione schede ";
    const std::string cancella = "\0338\033[J";
    ASSERT_EQ(avanzamento.substr(0, prima.size()), prima) << testing::PrintToString(avanzamento);
    ASSERT_GE(avanzamento.size(), cancella.size());
    ASSERT_EQ(avanzamento.substr(avanzamento.size() - cancella.size()), cancella);
    avanzamento.resize(avanzamento.size() - cancella.size());
    int precedente = -1;
    for (std::size_t dove = 0; dove < avanzamento.size();) {
        const std::string& inizio = dove == 0 ? prima : ancora;
        ASSERT_EQ(avanzamento.compare(dove, inizio.size(), inizio), 0)
            << testing::PrintToString(avanzamento.substr(dove));
        dove += inizio.size();
        std::size_t cifre = 0;
        const int percento = std::stoi(avanzamento.substr(dove), &cifre);
        EXPECT_GE(percento, precedente);
        EXPECT_LE(percento, 100);
        precedente = percento;
        dove += cifre;
        ASSERT_EQ(avanzamento.compare(dove, 4, "%\033[J"), 0);
        dove += 4;
    }

    const Esito daPipe = eseguiSessione("1"
                                        "1\r"
                                        "Anna\n" +
                                        schede +
                                        "\r"
                                        "e");
    EXPECT_EQ(daPipe.output.find("generazione"), std::string::npos);
    EXPECT_EQ(daPipe.output.find("\0337"), std::string::npos);
}

} // namespace

namespace {

bool pagineGrandiDisponibili() {
    std::ifstream modo("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string testo;
    return std::getline(modo, testo) && testo.find("[never]") == std::string::npos;
}

// Resident bytes of the process in areas advised for large pages.
std::uint64_t residentiInPagineGrandi(pid_t pid) {
    std::ifstream aree("/proc/" + std::to_string(pid) + "/smaps");
    std::uint64_t totale = 0;
    std::uint64_t residentiArea = 0;
    std::string riga;
    while (std::getline(aree, riga)) {
        std::istringstream campi(riga);
        std::string nome;
        campi >> nome;
        if (nome == "Rss:") {
            campi >> residentiArea;
            residentiArea *= 1024;
        } else if (nome == "VmFlags:") {
            const std::vector<std::string> segni{std::istream_iterator<std::string>(campi), {}};
            if (std::find(segni.begin(), segni.end(), "hg") != segni.end()) {
                totale += residentiArea;
            }
        }
    }
    return totale;
}

// A large roster is built in memory advised for large pages, which first touches far fewer
// pages; the advice must reach the cards themselves, not only a block freed before them.
TEST(PagineGrandi, UnGrandeElencoStaInMemoriaPerPagineGrandi) {
    RICHIEDE(Requisito::terminale, Requisito::mappaDellaMemoria);
#ifdef TOMBOLA_CON_SANITIZER
    GTEST_SKIP() << "the sanitizer's allocator places the cards itself";
#endif
    if (!pagineGrandiDisponibili()) {
        GTEST_SKIP() << "this system offers no large pages";
    }
    constexpr std::uint64_t schede = 200000;
    SessionePty pty;
    std::string dopo;
    ASSERT_NO_FATAL_FAILURE(aggiungiAlTerminale(pty, std::to_string(schede), dopo));

    // Each card takes 184 bytes with its rows.
    EXPECT_GE(residentiInPagineGrandi(pty.pid()), schede * 184 * 9 / 10);
    ASSERT_NO_FATAL_FAILURE(esciConE(pty));
}

} // namespace
