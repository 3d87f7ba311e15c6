/*
 * Drives the number prompt with scripted keys and checks both the value it returns and every
 * character it puts on the screen. A helper captures the output, hands over the keys one by one
 * and returns the two results together. The table covers editing, ignored keys and the limits on
 * length and value, and a last test goes through ten-digit entries on both sides of the upper
 * limit.
 */
#include "CatturaOutput.h"
#include "codici.h"
#include "readInt.h"
#include "tasti.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const domanda = "P: ";
// It ends without a newline: the one that opens the next attempt comes after it, and the prompt is
// not written again.
const std::string rifiuto = "\n\a Numero non consentito. Ripeti!!";

struct Esito {
    int valore;
    std::string schermo;
};

// Keys from `tasti`; once they run out, Enter, so that any attempt ends.
Esito leggi(const std::vector<int>& tastiPremuti) {
    std::size_t posizione = 0;
    // Must exist before the call below, or the prompt would escape the capture.
    CatturaOutput cattura;
    const int valore = readInt(domanda, [&] {
        return posizione < tastiPremuti.size() ? tastiPremuti.at(posizione++) : tasti::invio;
    });
    return {valore, cattura.prendi()};
}

struct Caso {
    const char* nome;
    std::vector<int> tasti;
    int valore;
    std::string schermo; // after the prompt

    friend void PrintTo(const Caso& caso, std::ostream* os) { *os << caso.nome; }
};

class ReadInt : public testing::TestWithParam<Caso> {};

TEST_P(ReadInt, ValoreESchermo) {
    const Esito esito = leggi(GetParam().tasti);
    EXPECT_EQ(esito.valore, GetParam().valore);
    EXPECT_EQ(esito.schermo, domanda + GetParam().schermo);
}

// Two limits apply. The value may reach 2147483646, one less than a 32-bit int holds, and the
// entry may have ten characters, sign and leading zeros included, so "-1000000000" and
// "00000000007" are refused though both would fit an int. Typing stops at twelve characters: of
// thirteen digits the last is not echoed, and two erasures leave 1234567890.
const Caso casi[] = {
    {"vuoto", codiciDi("\r"), 0, "0\n"},
    {"menoDaSolo", codiciDi("-\r"), 0, "-\n"},
    {"soloZeri", codiciDi("000\r"), 0, "000\n"},
    {"positivo", codiciDi("42\r"), 42, "42\n"},
    {"negativo", codiciDi("-17\r"), -17, "-17\n"},
    {"limiteSuperiore", codiciDi("2147483646\r"), 2147483646, "2147483646\n"},
    {"oltreIlLimiteSuperiore", codiciDi("2147483647\r5\r"), 5, "2147483647" + rifiuto + "\n5\n"},
    {"negativoDiDieciCaratteri", codiciDi("-999999999\r"), -999999999, "-999999999\n"},
    {"negativoDiUndiciCaratteri", codiciDi("-1000000000\r1\r"), 1,
     "-1000000000" + rifiuto + "\n1\n"},
    {"limiteInferioreTroppoLungo", codiciDi("-2147483647\r1\r"), 1,
     "-2147483647" + rifiuto + "\n1\n"},
    {"zeriInTestaDieci", codiciDi("0000000007\r"), 7, "0000000007\n"},
    {"zeriInTestaUndici", codiciDi("00000000007\r2\r"), 2, "00000000007" + rifiuto + "\n2\n"},
    {"dodiciCifrePoiDueCancellazioni", codiciDi("1234567890123\b\b\r"), 1234567890,
     "123456789012\b \b\b \b\n"},
    {"dodiciCifreRifiutate", codiciDi("999999999999\r3\r"), 3, "999999999999" + rifiuto + "\n3\n"},
    {"menoDopoUnaCifra", codiciDi("1-2\r"), 12, "12\n"},
    {"menoDiNuovoDopoCancellazione", codiciDi("-\b-5\r"), -5, "-\b \b-5\n"},
    {"cancellazioneSuVuotoNonScrive", codiciDi("\b\b7\r"), 7, "7\n"},
    {"tastiSenzaSignificato", codiciDi("a+ 5x.E\t\x1b"), 5, "5\n"},
    {"tastoSpeciale", {tasti::speciale, '3', tasti::speciale, '\r'}, 3, "3\n"},
    {"dueRifiutiUnaSolaDomanda", codiciDi("2147483647\r-1000000000\r8\r"), 8,
     "2147483647" + rifiuto + "\n-1000000000" + rifiuto + "\n8\n"},
};

INSTANTIATE_TEST_SUITE_P(Tabella, ReadInt, testing::ValuesIn(casi),
                         [](const testing::TestParamInfo<Caso>& info) { return info.param.nome; });

// Every ten-digit entry beyond the upper limit is refused the same way, whatever its value does
// to a 32-bit conversion.
TEST(ReadIntDieciCifre, OltreIlLimiteSempreRifiutate) {
    // Cut to 32 bits, some of these would look acceptable: 4294967297 becomes 1 and 9999999999
    // becomes 1410065407. The 9 typed afterwards must be the value returned.
    for (const char* voce : {"2147483647", "2147483648", "3000000000", "4294967295", "4294967296",
                             "4294967297", "6442450943", "9999999999"}) {
        const Esito esito = leggi(codiciDi(std::string(voce) + "\r9\r"));
        EXPECT_EQ(esito.valore, 9) << voce;
        EXPECT_EQ(esito.schermo, domanda + std::string(voce) + rifiuto + "\n9\n") << voce;
    }
    // Ten digits are no reason for refusal in themselves: these come back unchanged, up to the
    // limit itself.
    for (const char* voce : {"1000000000", "2000000000", "2147483646"}) {
        EXPECT_EQ(std::to_string(leggi(codiciDi(std::string(voce) + "\r")).valore), voce);
    }
}

} // namespace
