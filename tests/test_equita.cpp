// Fairness of the draw and of the cards, under fixed seeds so the outcome is reproducible.
// Each statistic is compared with the chi-square distribution's 1 % critical value.

#include "Bussolotto.h"
#include "Scheda.h"
#include "casuale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

namespace {

// Wilson-Hilferty: close to the tables (122.94 for 89 degrees of freedom).
double criticoAlUnoPerCento(int gradiDiLiberta) {
    const double z = 2.3263478740;
    const double k = gradiDiLiberta;
    const double termine = 1.0 - 2.0 / (9.0 * k) + z * std::sqrt(2.0 / (9.0 * k));
    return k * termine * termine * termine;
}

double chiQuadro(const std::vector<double>& osservati, const std::vector<double>& attesi) {
    double somma = 0.0;
    for (std::size_t i = 0; i < osservati.size(); ++i) {
        const double scarto = osservati.at(i) - attesi.at(i);
        somma += scarto * scarto / attesi.at(i);
    }
    return somma;
}

double chiQuadroUniforme(const std::vector<double>& osservati) {
    double totale = 0.0;
    for (const double conto : osservati) {
        totale += conto;
    }
    return chiQuadro(osservati, std::vector<double>(osservati.size(), totale / osservati.size()));
}

double combinazioni(int n, int k) {
    if (k < 0 || k > n) {
        return 0.0;
    }
    return std::exp(std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0));
}

// Probability that a uniformly random set of k of the numbers 1..n, taken round a circle,
// forms exactly r runs of consecutive numbers.
double probabilitaSequenze(int n, int k, int r) {
    return (static_cast<double>(n) / r) * combinazioni(k - 1, r - 1) *
           combinazioni(n - k - 1, r - 1) / combinazioni(n, k);
}

TEST(Statistica, CriticiEProbabilitaCorretti) {
    double totale = 0.0;
    for (int r = 1; r <= 15; ++r) {
        totale += probabilitaSequenze(90, 15, r);
    }
    EXPECT_NEAR(totale, 1.0, 1e-9);

    EXPECT_NEAR(criticoAlUnoPerCento(89), 122.94, 0.1);
    EXPECT_NEAR(criticoAlUnoPerCento(88), 121.77, 0.1);
    EXPECT_NEAR(criticoAlUnoPerCento(10), 23.21, 0.1);
}

TEST(Equita, PrimaEstrazioneUniforme) {
    inizializzaCasuale(1);
    std::vector<double> conti(90, 0.0);
    for (int prova = 0; prova < 90 * 200; ++prova) {
        Bussolotto bussolotto(90);
        conti.at(static_cast<std::size_t>(bussolotto.estrai() - 1)) += 1.0;
    }
    EXPECT_LT(chiQuadroUniforme(conti), criticoAlUnoPerCento(89));
}

// A draw that probes forward from a random start gives the number right after a drawn one twice
// its share. Here the second draw's distance from the first must be uniform over 1 to 89.
TEST(Equita, IlNumeroDopoUnEstrattoNonEFavorito) {
    inizializzaCasuale(2);
    std::vector<double> distanze(89, 0.0);
    const int prove = 89 * 200;
    for (int prova = 0; prova < prove; ++prova) {
        Bussolotto bussolotto(90);
        const int primo = bussolotto.estrai();
        const int secondo = bussolotto.estrai();
        const int distanza = (secondo - primo + 90) % 90;
        distanze.at(static_cast<std::size_t>(distanza - 1)) += 1.0;
    }
    EXPECT_LT(chiQuadroUniforme(distanze), criticoAlUnoPerCento(88));

    const double seguente = distanze.at(0);
    const double atteso = prove / 89.0;
    EXPECT_LT(chiQuadro({seguente, prove - seguente}, {atteso, prove - atteso}),
              criticoAlUnoPerCento(1));
}

std::vector<int> numeriDi(const Scheda& scheda) {
    std::vector<int> numeri;
    for (int riga = 0; riga < 3; ++riga) {
        for (const int numero : scheda.getRiga(riga)) {
            numeri.push_back(numero);
        }
    }
    return numeri;
}

TEST(Equita, NumeriDelleSchedeUniformi) {
    inizializzaCasuale(3);
    std::vector<double> conti(90, 0.0);
    for (int prova = 0; prova < 6000; ++prova) {
        for (const int numero : numeriDi(Scheda())) {
            conti.at(static_cast<std::size_t>(numero - 1)) += 1.0;
        }
    }
    EXPECT_LT(chiQuadroUniforme(conti), criticoAlUnoPerCento(89));
}

int sequenzeCircolari(const std::vector<int>& numeri) {
    std::set<int> presenti(numeri.begin(), numeri.end());
    int sequenze = 0;
    for (const int numero : presenti) {
        const int precedente = numero == 1 ? 90 : numero - 1;
        if (presenti.count(precedente) == 0) {
            ++sequenze;
        }
    }
    return sequenze;
}

// A lean towards consecutive numbers shows as cards with fewer runs than chance gives.
TEST(Equita, SchedeSenzaPreferenzaPerNumeriConsecutivi) {
    inizializzaCasuale(4);
    const int schede = 6000;
    std::vector<double> osservati(16, 0.0);
    for (int prova = 0; prova < schede; ++prova) {
        osservati.at(static_cast<std::size_t>(sequenzeCircolari(numeriDi(Scheda())))) += 1.0;
    }
    // Classes with fewer than five expected cards are pooled with their neighbour.
    std::vector<double> osservatiRaggruppati;
    std::vector<double> attesiRaggruppati;
    double osservatoInSospeso = 0.0;
    double attesoInSospeso = 0.0;
    for (int r = 1; r <= 15; ++r) {
        osservatoInSospeso += osservati.at(static_cast<std::size_t>(r));
        attesoInSospeso += schede * probabilitaSequenze(90, 15, r);
        if (attesoInSospeso >= 5.0) {
            osservatiRaggruppati.push_back(osservatoInSospeso);
            attesiRaggruppati.push_back(attesoInSospeso);
            osservatoInSospeso = 0.0;
            attesoInSospeso = 0.0;
        }
    }
    osservatiRaggruppati.back() += osservatoInSospeso;
    attesiRaggruppati.back() += attesoInSospeso;
    ASSERT_GE(osservatiRaggruppati.size(), 5u);
    const int gradi = static_cast<int>(osservatiRaggruppati.size()) - 1;
    EXPECT_LT(chiQuadro(osservatiRaggruppati, attesiRaggruppati), criticoAlUnoPerCento(gradi));
}

// The first card a run deals, as the numbers of its three rows.
std::vector<int> primaSchedaDallAvvio(std::int64_t nanosecondi, std::uint32_t processo) {
    inizializzaCasualeDallAvvio(nanosecondi, processo);
    const Scheda scheda;
    std::vector<int> numeri;
    for (int riga = 0; riga < 3; ++riga) {
        numeri.insert(numeri.end(), scheda.getRiga(riga).begin(), scheda.getRiga(riga).end());
    }
    return numeri;
}

// The seed of a run: the same time and process deal the same cards, and starts that differ in
// any bit of either deal their own, the bits above the low 32 of the time included.
TEST(Seme, DalTempoEDalProcesso) {
    constexpr std::int64_t unSecondo = 1000000000;
    const std::int64_t ora = 1797000000LL * unSecondo + 123456789;
    EXPECT_EQ(primaSchedaDallAvvio(ora, 4242), primaSchedaDallAvvio(ora, 4242));
    struct Coppia {
        std::int64_t primoTempo;
        std::uint32_t primoProcesso;
        std::int64_t secondoTempo;
        std::uint32_t secondoProcesso;
    };
    const Coppia coppie[] = {
        {ora, 4242, ora + (std::int64_t{1} << 32), 4242},
        {ora, 4242, ora ^ (std::int64_t{1} << 62), 4242},
        {ora, 4242, ora, 4242 | (std::uint32_t{1} << 31)},
        // 305 microseconds apart in one process: folded into one 32-bit seed, as it once was,
        // these two starts dealt the same cards.
        {1797000000192609789LL, 4242, 1797000000192914789LL, 4242},
    };
    for (const Coppia& coppia : coppie) {
        EXPECT_NE(primaSchedaDallAvvio(coppia.primoTempo, coppia.primoProcesso),
                  primaSchedaDallAvvio(coppia.secondoTempo, coppia.secondoProcesso))
            << coppia.primoTempo << "/" << coppia.primoProcesso << " and " << coppia.secondoTempo
            << "/" << coppia.secondoProcesso;
    }
    std::set<std::vector<int>> carte;
    for (std::uint32_t processo = 1000; processo < 1100; ++processo) {
        carte.insert(primaSchedaDallAvvio(ora, processo));
    }
    for (std::int64_t passo = 1; passo <= 100; ++passo) {
        carte.insert(primaSchedaDallAvvio(ora + passo, 1000));
        carte.insert(primaSchedaDallAvvio(ora + passo * 1000000, 1000));
    }
    EXPECT_EQ(carte.size(), 300u);
}

} // namespace
