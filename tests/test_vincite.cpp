/*
 * Checks that a Vincite gives each prize once: controllaVincita returns the code the first time
 * and 0 after, while ultimaVincita keeps the highest code taken. Prize names are read from what
 * vincita prints. Every test builds its own Vincite, so no prize carries over.
 */
#include "CatturaOutput.h"
#include "Vincite.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The capture must exist before the call, since the name is printed and not returned.
std::string nomeDi(int codice) {
    CatturaOutput cattura;
    Vincite::vincita(codice);
    return cattura.prendi();
}

TEST(Vincite, NuovaNonHaPremi) {
    EXPECT_EQ(Vincite().ultimaVincita(), 0);
}

TEST(Vincite, UnPremioAltoSenzaIPrecedenti) {
    Vincite vincite;
    EXPECT_EQ(vincite.controllaVincita(3), 3);
    EXPECT_EQ(vincite.ultimaVincita(), 3);
    EXPECT_EQ(vincite.controllaVincita(2), 2);
    EXPECT_EQ(vincite.ultimaVincita(), 3);
}

TEST(Vincite, UnPremioGiaRegistratoDaZero) {
    Vincite vincite;
    for (int codice = 2; codice <= 5; ++codice) {
        EXPECT_EQ(vincite.controllaVincita(codice), codice);
        EXPECT_EQ(vincite.controllaVincita(codice), 0);
        EXPECT_EQ(vincite.ultimaVincita(), codice);
    }
}

// 1 and 7 lie just outside the prize codes, 2 to 6.
TEST(Vincite, CodiciCheNonSonoPremiNonCambianoNulla) {
    Vincite vincite;
    for (const int codice : {0, 1, 7, -1, -6, 100}) {
        EXPECT_EQ(vincite.controllaVincita(codice), 0);
        EXPECT_EQ(vincite.ultimaVincita(), 0);
        EXPECT_EQ(nomeDi(codice), "");
    }
}

// The lower prizes come after 6, so a record that kept the latest code would end at 5.
TEST(Vincite, TombolaVinceSuTutto) {
    Vincite vincite;
    vincite.controllaVincita(6);
    EXPECT_EQ(vincite.ultimaVincita(), 6);
    vincite.controllaVincita(2);
    vincite.controllaVincita(5);
    EXPECT_EQ(vincite.ultimaVincita(), 6);
}

TEST(Vincite, ResettaTogliTutto) {
    Vincite vincite;
    vincite.controllaVincita(2);
    vincite.controllaVincita(6);
    vincite.resetta();
    EXPECT_EQ(vincite.ultimaVincita(), 0);
    // A 0 here would mean that 6 was still recorded as taken.
    EXPECT_EQ(vincite.controllaVincita(6), 6);
}

TEST(Vincite, NomiDeiPremi) {
    EXPECT_EQ(nomeDi(2), " Ambo");
    EXPECT_EQ(nomeDi(3), " Terno");
    EXPECT_EQ(nomeDi(4), " Quaterna");
    EXPECT_EQ(nomeDi(5), " Cinquina");
    EXPECT_EQ(nomeDi(6), " Tombola");
}

} // namespace
