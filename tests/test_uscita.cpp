#include "uscita_buffer.h"
#include "utf16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> scritture;
// Writes asked to take a character cut short: of the buffer, and of a caller's piece larger than
// it.
std::size_t tagli = 0;
std::size_t tagliDiretti = 0;

// A write that, as at a Windows console, takes whole characters only.
std::size_t soloInteri(const char* dati, std::size_t quanti) {
    const std::size_t interi = testo::byteInteri(dati, quanti);
    scritture.emplace_back(dati, interi);
    const bool taglio = interi < quanti;
    (quanti > 65536 ? tagliDiretti : tagli) += taglio ? 1 : 0;
    return interi;
}

struct Pezzo {
    std::size_t byte;
    bool svuota; // a flush after it
};

// Whatever the sizes the text comes in, small, the buffer's or larger, flushed or not, it goes out
// whole and in order, and no write cuts a character. The text is "Nicolò 漢🚀\n" again and again,
// 16 bytes, its rocket at bytes 11 to 14.
TEST(UscitaConBuffer, OgniPezzoEsceInteroEInOrdine) {
    std::string testo;
    while (testo.size() < 400000) {
        testo += "Nicol\xc3\xb2 \xe6\xbc\xa2\xf0\x9f\x9a\x80\n";
    }
    const Pezzo pezzi[] = {
        {13, true},                      // the flush cuts the rocket
        {3, true},                       // the buffer empty again
        {131081, false},                 // larger than the buffer, written at once, cut inside 漢
        {7, false},      {65536, false}, // the buffer filled, cut at its end
        {1, true},       {200000, false},
    };
    terminale::UscitaConBuffer buffer(soloInteri);
    std::ostream uscita(&buffer);
    scritture.clear();
    tagli = 0;
    tagliDiretti = 0;
    std::size_t fatti = 0;
    for (const Pezzo& pezzo : pezzi) {
        uscita.write(testo.data() + fatti, static_cast<std::streamsize>(pezzo.byte));
        fatti += pezzo.byte;
        if (pezzo.svuota) {
            uscita.flush();
        }
    }
    uscita.write(testo.data() + fatti, static_cast<std::streamsize>(testo.size() - fatti));
    uscita << 'X' << std::flush;
    std::string uscito;
    for (const std::string& scrittura : scritture) {
        EXPECT_EQ(testo::byteInteri(scrittura.data(), scrittura.size()), scrittura.size());
        uscito += scrittura;
    }
    EXPECT_TRUE(uscito == testo + 'X') << uscito.size() << " bytes out of " << testo.size() + 1;
    EXPECT_GT(tagli, 0u) << "the buffer's writes never cut a character: the pieces test nothing";
    EXPECT_GT(tagliDiretti, 0u) << "the large pieces never ended inside a character";
}

} // namespace
