// The main menu and the terminal layer, driven through a pseudo-terminal and through a pipe.

#include "processo.h"
#include "requisiti.h"
#include "schermate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>

namespace {

const std::string avvisoPochi = "\n\n\t\adevi inserire almeno due giocatori!!";

void attendiMenu(SessionePty& pty) {
    ASSERT_TRUE(pty.attendi("\tscelta : ")) << pty.dalSegno();
}

TEST(MenuAlTerminale, PaginaEsattaEUscitaConE) {
    RICHIEDE(Requisito::terminale);
    SessionePty pty;
    attendiMenu(pty);
    EXPECT_EQ(pty.dalSegno(), comeTerminale(schermo::paginaMenu()));
    const termios inGioco = pty.modiAttuali();
    EXPECT_EQ(inGioco.c_lflag & (ECHO | ICANON), 0u);
    EXPECT_NE(inGioco.c_lflag & ISIG, 0u);
    EXPECT_NE(inGioco.c_oflag & OPOST, 0u);

    pty.segna();
    pty.digita("e");
    Esito esito;
    ASSERT_TRUE(pty.attendiFine(esito));
    EXPECT_EQ(esito.stato, 0);
    // The shell's prompt then starts on a line of its own.
    EXPECT_EQ(pty.dalSegno(), "\r\n");
    EXPECT_TRUE(stessiModi(pty.modiAttuali(), pty.modiIniziali()));
}

// Each of these is one key without a command: it brings exactly a fresh menu page, with nothing
// echoed and, for Delete (ESC [ 3 ~), no warning of the key 3.
TEST(MenuAlTerminale, TastiSenzaComandoRiportanoSoloIlMenu) {
    RICHIEDE(Requisito::terminale);
    std::vector<std::string> tasti = {"E", "V", "x", " ", "\t", "\r", "\x7f", "0", "4"};
    tasti.insert(tasti.end(), schermo::tastiSpeciali().begin(), schermo::tastiSpeciali().end());
    tasti.push_back("\x1b"); // a lone Escape: nothing follows within the wait
    SessionePty pty;
    attendiMenu(pty);
    for (const std::string& tasto : tasti) {
        pty.segna();
        pty.digita(tasto);
        attendiMenu(pty);
        EXPECT_EQ(pty.dalSegno(), comeTerminale(schermo::paginaMenu()))
            << testing::PrintToString(tasto);
    }
    pty.digita("e");
    Esito esito;
    ASSERT_TRUE(pty.attendiFine(esito));
    EXPECT_EQ(esito.stato, 0);
}

TEST(MenuAlTerminale, TreSenzaGiocatoriAvvisaEAttendeUnTasto) {
    RICHIEDE(Requisito::terminale);
    SessionePty pty;
    attendiMenu(pty);
    pty.segna();
    pty.digita("3");
    ASSERT_TRUE(pty.attendi("giocatori!!"));
    EXPECT_EQ(pty.dalSegno(), comeTerminale(avvisoPochi));
    pty.segna();
    pty.digita("\x1b[3~");
    attendiMenu(pty);
    EXPECT_EQ(pty.dalSegno(), comeTerminale(schermo::paginaMenu()));
}

TEST(MenuAlTerminale, CtrlCRipristinaIlTerminale) {
    RICHIEDE(Requisito::terminale);
    SessionePty pty;
    attendiMenu(pty);
    pty.digita("\x03");
    Esito esito;
    ASSERT_TRUE(pty.attendiFine(esito));
    EXPECT_EQ(esito.segnale, SIGINT);
    EXPECT_TRUE(stessiModi(pty.modiAttuali(), pty.modiIniziali()));
}

TEST(MenuDaPipe, SessioneCompleta) {
    RICHIEDE(Requisito::pipe);
    const Esito esito = eseguiConPipe("xEV\x1b[A\x1b[3~"
                                      "3"
                                      "ke");
    ASSERT_TRUE(esito.terminato);
    EXPECT_EQ(esito.stato, 0);
    std::string atteso;
    for (int pagina = 0; pagina < 6; ++pagina) {
        atteso += schermo::paginaMenu();
    }
    EXPECT_EQ(esito.output, atteso + avvisoPochi + schermo::paginaMenu());
}

TEST(MenuDaPipe, ESoloMinuscolaEsceEIlRestoNonSiLegge) {
    RICHIEDE(Requisito::pipe);
    const Esito esito = eseguiConPipe("e3333");
    ASSERT_TRUE(esito.terminato);
    EXPECT_EQ(esito.stato, 0);
    EXPECT_EQ(esito.output, schermo::paginaMenu());
}

// A decomposed e with an accent (e then U+0301, from a paste) is no e: the menu comes again, and
// so does a 3 with marks, which is no 3 either.
TEST(MenuDaPipe, UnaLetteraConISuoiSegniNonEUnComando) {
    RICHIEDE(Requisito::pipe);
    const Esito esito = eseguiConPipe("e\xcc\x81"
                                      "3\xcc\x81\xcc\xa3"
                                      "3"
                                      "ke");
    ASSERT_TRUE(esito.terminato);
    EXPECT_EQ(esito.stato, 0);
    std::string atteso;
    for (int pagina = 0; pagina < 3; ++pagina) {
        atteso += schermo::paginaMenu();
    }
    EXPECT_EQ(esito.output, atteso + avvisoPochi + schermo::paginaMenu());
}

TEST(MenuDaPipe, FineDellInputTerminaSubitoConZero) {
    RICHIEDE(Requisito::pipe);
    const auto inizio = std::chrono::steady_clock::now();
    const Esito esito = eseguiConPipe("", std::chrono::seconds(10));
    const auto durata = std::chrono::steady_clock::now() - inizio;
    ASSERT_TRUE(esito.terminato);
    EXPECT_EQ(esito.stato, 0);
    EXPECT_EQ(esito.output, schermo::paginaMenu());
    EXPECT_LT(durata, std::chrono::seconds(1));
}

TEST(MenuDaPipe, FineDellInputDopoLAvvisoTerminaConZero) {
    RICHIEDE(Requisito::pipe);
    const Esito esito = eseguiConPipe("3", std::chrono::seconds(10));
    ASSERT_TRUE(esito.terminato);
    EXPECT_EQ(esito.stato, 0);
    EXPECT_EQ(esito.output, schermo::paginaMenu() + avvisoPochi);
}

} // namespace
