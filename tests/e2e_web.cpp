// The web build under node, where memory is WebAssembly's own, capped by the build: the refusals
// of what does not fit hold there as they do natively. Skipped unless the game under test is the
// web build's launcher (TOMBOLA_LANCIATORE=node TOMBOLA_ESEGUIBILE_PROVA=build-web/tombola.js).

#include "processo.h"
#include "requisiti.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A card count the memory can never hold is refused at once, and asked for again.
TEST(MemoriaWeb, SchedeOltreLoSpazioSubitoRifiutate) {
    RICHIEDE(Requisito::pipe, Requisito::memoriaWebAssembly);
    const Esito esito = eseguiSessione("11\rAnna\n"
                                       "20000000\r"
                                       "1\r"
                                       "e");
    EXPECT_EQ(occorrenze(esito.output, "\t\atroppe schede per la memoria!!"), 1U);
    EXPECT_EQ(occorrenze(esito.output, "\tQuantita' schede ? : "), 2U);
}

// A roster that fits once but not with its copy: the listing is given up with its message, and
// the game goes on.
TEST(MemoriaWeb, CopiaCheNonStaRifiutata) {
    RICHIEDE(Requisito::pipe, Requisito::memoriaWebAssembly);
    const Esito esito = eseguiSessione("11\rAnna\n"
                                       "5500000\r"
                                       "vke");
    EXPECT_EQ(occorrenze(esito.output, "\n\n\t\amemoria insufficiente!!"), 1U);
    EXPECT_EQ(occorrenze(esito.output, "Giocatore n.1 : Anna"), 0U);
}

// The copy that runs out on the last player's cards, down to the heap's last bytes, is refused as
// the one that runs out at once: both the match and the listing, and the game goes on.
TEST(MemoriaWeb, CopiaRifiutataSulleSchedeDellUltimo) {
    RICHIEDE(Requisito::pipe, Requisito::memoriaWebAssembly);
    const Esito esito = eseguiSessione("12\rAnna\n1\rBruno\n"
                                       "5000000\r"
                                       "3kvke");
    EXPECT_EQ(occorrenze(esito.output, "\n\n\t\amemoria insufficiente!!"), 2U);
    EXPECT_EQ(occorrenze(esito.output, "Tabellone da 90 numeri"), 0U);
}

} // namespace
