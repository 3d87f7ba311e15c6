// The roster's count of its cards, kept as players come and go, against a count made afresh.

#include "casuale.h"
#include "elenco.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

std::uint64_t contate(const Elenco& elenco) {
    std::uint64_t schede = 0;
    for (const Giocatore& giocatore : elenco) {
        schede += giocatore.getSchede().size();
    }
    return schede;
}

// The kept count, which must match a fresh count of the same roster.
void controllaConto(const Elenco& elenco, std::uint64_t attese) {
    EXPECT_EQ(elenco.schede(), attese);
    EXPECT_EQ(contate(elenco), attese);
}

TEST(Elenco, ContoNelleAggiunteENelleEliminazioni) {
    inizializzaCasuale(11);
    Elenco elenco;
    controllaConto(elenco, 0);
    elenco.emplace_back("Anna", 3);
    elenco.push_back(Giocatore("Bruno", 0));
    elenco.emplace_back("Carla", 5);
    elenco.emplace_back("Dario", -4); // no cards at all
    elenco.emplace_back("Elena", 2);
    controllaConto(elenco, 10);
    elenco.erase(elenco.begin() + 2); // Carla
    controllaConto(elenco, 5);
    elenco.erase(elenco.begin()); // the first
    controllaConto(elenco, 2);
    elenco.erase(elenco.begin() + 2); // the last, Elena
    controllaConto(elenco, 0);
    EXPECT_EQ(elenco.size(), 2U);
    EXPECT_THROW(elenco.erase(elenco.end()), std::out_of_range);
    controllaConto(elenco, 0);
    elenco.erase(elenco.begin());
    elenco.erase(elenco.begin());
    EXPECT_TRUE(elenco.empty());
    controllaConto(elenco, 0);
    const Elenco iniziale{Giocatore("Anna", 4), Giocatore("Bruno", 1)};
    controllaConto(iniziale, 5);
}

TEST(Elenco, ContoNelleCopieENeiTrasferimenti) {
    inizializzaCasuale(12);
    Elenco elenco{Giocatore("Anna", 4), Giocatore("Bruno", 6)};
    Elenco copia = elenco;
    controllaConto(copia, 10);
    copia.erase(copia.begin());
    controllaConto(copia, 6);
    controllaConto(elenco, 10); // the source keeps its own
    copia = elenco;
    controllaConto(copia, 10);
    Elenco trasferito = std::move(copia);
    controllaConto(trasferito, 10);
    controllaConto(copia, 0); // a roster moved from is left empty
    EXPECT_TRUE(copia.empty());
    copia.emplace_back("Carla", 2);
    controllaConto(copia, 2);
    trasferito = std::move(copia);
    controllaConto(trasferito, 2);
    controllaConto(copia, 0);
}

// A player whose making runs out of memory is refused: the roster and its count stay as they
// were, and the players added after it count as ever.
TEST(Elenco, ContoDopoUnRifiutoPerLaMemoria) {
    inizializzaCasuale(13);
    Elenco elenco{Giocatore("Anna", 3)};
    const Giocatore grande("Bruno", 5000);
    const Avanzamento esaurita = [](std::size_t fatte) {
        if (fatte >= 4096) {
            throw std::bad_alloc();
        }
    };
    EXPECT_THROW(elenco.emplace_back(grande, esaurita), std::bad_alloc);
    EXPECT_EQ(elenco.size(), 1U);
    controllaConto(elenco, 3);
    elenco.emplace_back(grande, nullptr);
    controllaConto(elenco, 5003);
    elenco.emplace_back("Carla", 7);
    controllaConto(elenco, 5010);
}

} // namespace
