#include "codici.h"
#include "flusso.h"
#include "tasti.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int T = tasti::nessunByte; // the short wait after an Escape expired here
constexpr int S = tasti::speciale;
constexpr int F = tasti::fine;

// Bytes as a terminal delivers them; T marks a pause longer than an escape sequence takes.
// A blocking read never sees a pause, and at the end the source keeps answering end of input.
std::vector<int>
decodificaTutto(const std::vector<int>& byte,
                int (tasti::Decodificatore::*decodifica)() = &tasti::Decodificatore::tasto,
                tasti::Provenienza provenienza = tasti::Provenienza::terminale) {
    std::size_t posizione = 0;
    tasti::Decodificatore decodificatore(
        [&](tasti::Attesa attesa) {
            while (attesa == tasti::Attesa::tasto && posizione < byte.size() &&
                   byte.at(posizione) == T) {
                ++posizione;
            }
            return posizione < byte.size() ? byte.at(posizione++) : tasti::fineByte;
        },
        provenienza);
    std::vector<int> codici;
    for (int codice = 0; codice != F;) {
        codice = (decodificatore.*decodifica)();
        codici.push_back(codice);
    }
    return codici;
}

struct Caso {
    const char* nome;
    std::vector<int> byte;
    std::vector<int> codici;
    tasti::Provenienza provenienza = tasti::Provenienza::terminale;

    friend void PrintTo(const Caso& caso, std::ostream* os) { *os << caso.nome; }
};

class DecodificaTasti : public testing::TestWithParam<Caso> {};

TEST_P(DecodificaTasti, DaiByteAiCodici) {
    EXPECT_EQ(
        decodificaTutto(GetParam().byte, &tasti::Decodificatore::tasto, GetParam().provenienza),
        GetParam().codici);
}

const Caso casi[] = {
    {"nulla", {}, {F}},
    {"lettereECifre", codiciDi("aZ3e"), {'a', 'Z', '3', 'e', F}},
    // A decomposed character is no ASCII key: e and U+0301 together are a key without meaning.
    {"letteraEUnSegno", codiciDi("e\xcc\x81"), {S, F}},
    {"letteraEDueSegniPoiUnaLettera", codiciDi("e\xcc\x81\xcc\xa3x"), {S, 'x', F}},
    // Beyond the BMP too, and a spacing mark as well, which takes a column of its own.
    {"letteraEUnSegnoOltreIlBmp", codiciDi("e\xf0\x90\x87\xbd"), {S, F}},
    {"letteraEUnSegnoSpaziato", codiciDi("c\xf0\x9d\x85\xa5v"), {S, 'v', F}},
    {"letteraEUnaVocaleDevanagari", codiciDi("t\xe0\xa4\xbe"), {S, F}},
    {"unSegnoDopoUnaPausaNonSiUnisce", {'e', T, 0xCC, 0x81}, {'e', 0xCC, 0x81, F}},
    {"letteraPoiLetteraAccentata", codiciDi("e\xc3\xa9"), {'e', 0xC3, 0xA9, F}},
    {"letteraPoiCarattereLargo", codiciDi("e\xe4\xb8\x80"), {'e', 0xE4, 0xB8, 0x80, F}},
    {"letteraPoiMezzoSegno", codiciDi("e\xcc"), {'e', 0xCC, F}},
    {"letteraPoiSegnoInterrottoDaUnaLettera", codiciDi("e\xccx"), {'e', 0xCC, 'x', F}},
    {"invioPoiUnSegno", codiciDi("\r\xcc\x81"), {13, 0xCC, 0x81, F}},
    {"letteraPoiUnControlloC1InUtf8", codiciDi("e\xc2\x9b"), {'e', S, F}},
    // Characters of no width that are no marks (a zero-width space, a byte order mark, a joiner)
    // join nothing: the key before them is the key.
    {"cifraPoiSpazioDiLarghezzaZero", codiciDi("2\xe2\x80\x8b"), {'2', 0xE2, 0x80, 0x8B, F}},
    {"letteraPoiBom", codiciDi("e\xef\xbb\xbf"), {'e', 0xEF, 0xBB, 0xBF, F}},
    {"letteraPoiUnione", codiciDi("c\xe2\x80\x8d"), {'c', 0xE2, 0x80, 0x8D, F}},
    {"segnoPoiSpazioDiLarghezzaZero", codiciDi("e\xcc\x81\xe2\x80\x8b"), {S, 0xE2, 0x80, 0x8B, F}},
    // A mark that encloses (U+20DD) or a variation selector (U+FE0F) joins like an accent.
    {"letteraPoiSegnoCheRacchiude", codiciDi("e\xe2\x83\x9d"), {S, F}},
    {"letteraPoiSelettoreDiVariante", codiciDi("c\xef\xb8\x8f"), {S, F}},
    // A key that came as a sequence is that key: a mark after it is a character of its own.
    {"tastierinoPoiUnSegno", codiciDi("\x1bOr\xcc\x81"), {'2', 0xCC, 0x81, F}},
    {"tastierinoInvioPoiUnSegno", codiciDi("\x1bOM\xcc\x81"), {13, 0xCC, 0x81, F}},
    {"invioDaCrDaLfEDaCrLf", codiciDi("a\rb\nc\r\nd"), {'a', 13, 'b', 13, 'c', 13, 'd', F}},
    {"lfCrSonoDueInvii", codiciDi("\n\r\r"), {13, 13, 13, F}},
    {"crPausaLfSonoDueInvii", {13, T, 10}, {13, 13, F}},
    {"cancellaDaDelEBs", {127, 8}, {8, 8, F}},
    {"byteQualsiasi", {0, 1, 200, 255}, {0, 1, 200, 255, F}},
    {"frecce", codiciDi("\x1b[A\x1b[B\x1b[C\x1b[D"), {S, S, S, S, F}},
    {"canc", codiciDi("\x1b[3~"), {S, F}},
    {"cancSeguitoDaTre", codiciDi("\x1b[3~3"), {S, '3', F}},
    {"insHomeEndPagine",
     codiciDi("\x1b[2~\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[5~\x1b[6~"),
     {S, S, S, S, S, S, S, F}},
    {"homeEndSs3", codiciDi("\x1bOH\x1bOF"), {S, S, F}},
    {"f1F4Ss3", codiciDi("\x1bOP\x1bOQ\x1bOR\x1bOS"), {S, S, S, S, F}},
    {"f5F12",
     codiciDi("\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"),
     {S, S, S, S, S, S, S, S, F}},
    {"f1ConsoleLinux", codiciDi("\x1b[[A\x1b[[E1"), {S, S, '1', F}},
    {"modificatori", codiciDi("\x1b[1;5C\x1b[3;2~v"), {S, S, 'v', F}},
    {"altTasto",
     codiciDi("\x1b"
              "1\x1b"
              "c\x1b"
              "e"),
     {S, S, S, F}},
    {"escapeDaSolo", {27, T, '3'}, {S, '3', F}},
    // Alt+Enter, in each line end's spelling, is Alt with a key: nothing.
    {"altInvio",
     codiciDi("\x1b\r\x1b\n\x1b\r\n"
              "1"),
     {S, S, S, '1', F}},
    {"escapePausaInvio", {27, T, 13}, {S, 13, F}},
    // In a file or a pipe, a stray Escape never takes the line end with it.
    {"escPrimaDiUnaFineRigaDaUnFlusso",
     codiciDi("a\x1b\rb\x1b\nc\x1b\r\nd"),
     {'a', S, 13, 'b', S, 13, 'c', S, 13, 'd', F},
     tasti::Provenienza::flusso},
    {"escapeAllaFine", {27}, {S, F}},
    {"dueEscapeSoli", {27, T, 27, T, 'e'}, {S, S, 'e', F}},
    {"sequenzaSpezzata", {27, '[', '3', '~', 'x'}, {S, 'x', F}},
    {"sequenzaInterrotta", {27, '[', '3', T, '~'}, {S, '~', F}},
    {"sequenzaIncompiutaAllaFine", {27, '[', '1', ';'}, {S, F}},
    {"ss3IncompiutaAllaFine", {27, 'O'}, {S, F}},
    // Alt with a key that is itself a sequence, as PuTTY and rxvt send it.
    {"altF1", codiciDi("\x1b\x1b[11~"), {S, F}},
    {"altF5SeguitoDaUno", codiciDi("\x1b\x1b[15~1"), {S, '1', F}},
    {"treEscapeSoli", {27, 27, 27, T, 'e'}, {S, S, 'e', F}},
    {"altEscapePoiUnTasto",
     codiciDi("\x1b\x1b"
              "e\x1b\x1b\x1b"
              "e"),
     {S, 'e', S, S, F}},
    {"altConLetteraAccentata", codiciDi("\x1b\xc3\xa8x"), {S, 'x', F}},
    {"altConUnByteQualsiasi", codiciDi("\x1b\xc3x"), {S, 'x', F}},
    // SS3 with parameters: modifiers, in vte's older and konsole's spellings.
    {"shiftF1Vte", codiciDi("\x1bO1;2P2"), {S, '2', F}},
    {"shiftF1Konsole", codiciDi("\x1bO2P3"), {S, '3', F}},
    // The numeric keypad in application mode is its digits, signs and Enter.
    {"tastierino",
     codiciDi("\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy"),
     {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', F}},
    {"tastierinoSegniEInvio",
     codiciDi("\x1bOm\x1bOk\x1bOj\x1bOo\x1bOn\x1bOl\x1bOX\x1bOM"),
     {'-', '+', '*', '/', '.', ',', '=', 13, F}},
    {"mouseX10", codiciDi("\x1b[M e!e"), {S, 'e', F}},
    {"mouseX10ConByteAlti",
     codiciDi("\x1b[M\xff\x9b\x1b"
              "3"),
     {S, '3', F}},
    {"mouseSgr", codiciDi("\x1b[<0;10;5M\x1b[<0;10;5m1"), {S, S, '1', F}},
    {"mouseUrxvt", codiciDi("\x1b[32;10;5M2"), {S, '2', F}},
    // ESC with intermediates, and control strings to their end.
    {"escConIntermedi", codiciDi("\x1b(0\x1b#8a"), {S, S, 'a', F}},
    {"oscFinoABel",
     codiciDi("\x1b]0;titolo\x07"
              "1"),
     {S, '1', F}},
    {"oscFinoAEscBarra",
     codiciDi("\x1b]0;titolo\x1b\\"
              "1"),
     {S, '1', F}},
    {"dcsConUnaNuovaSequenza", codiciDi("\x1bPq#0\x1b[A2"), {S, S, '2', F}},
    {"apcAnnullatoDaCan",
     codiciDi("\x1b_abc\x18"
              "3"),
     {S, '3', F}},
    {"stringaFinoAllaFineDellaRiga", codiciDi("\x1b]0;x\ry"), {S, 13, 'y', F}},
    {"stringaConCaratteriUtf8",
     codiciDi("\x1b]0;\xd0\x9c\x9c"
              "1"),
     {S, '1', F}},
    {"altParentesiSeguitaDaUnaPausa", {27, ']', T, 'e'}, {S, 'e', F}},
    {"csiInterrottaDaUnControllo", codiciDi("\x1b[1\x03"), {S, 3, F}},
    // C1 controls in their 8-bit form, never inside a UTF-8 character.
    {"csiAOttoBit",
     codiciDi("\x9b"
              "3~3\x9b"
              "A"),
     {S, '3', S, F}},
    {"ss3AOttoBit", codiciDi("\x8fP1"), {S, '1', F}},
    {"oscAOttoBit",
     codiciDi("\x9d"
              "0;t\x9c"
              "2"),
     {S, '2', F}},
    {"altriC1AOttoBit",
     codiciDi("\x85\x84"
              "e"),
     {S, S, 'e', F}},
    // C1 controls written in UTF-8 are the same controls, sequences and all.
    {"c1InUtf8",
     codiciDi("X\xc2\x9b"
              "3~Y\xc2\x9d"
              "0;t\xc2\x9c"
              "1\xc2\x8f"
              "P2\xc2\x85"
              "3"),
     {'X', S, 'Y', S, '1', S, '2', S, '3', F}},
    {"stringaFinoAStInUtf8ConAltriC2",
     codiciDi("\x1b]0;\xc2\xa0\xc2\x9c"
              "1"),
     {S, '1', F}},
    {"c2SenzaC1ELetteraComeSempre", codiciDi("\xc2\xa0\xc2"), {0xc2, 0xa0, 0xc2, F}},
    {"c2ConUnaPausaPrimaDelC1", {0xc2, T, 0x9b, 'A'}, {0xc2, S, F}},
    {"continuazioneNonEC1", codiciDi("\xc4\x9b\xe2\x80\x9c"), {0xc4, 0x9b, 0xe2, 0x80, 0x9c, F}},
    {"continuazioneFuoriPostoEC1",
     codiciDi("\xc4"
              "a\x9b"
              "A"),
     {0xc4, 'a', S, F}},
};

INSTANTIATE_TEST_SUITE_P(Tabella, DecodificaTasti, testing::ValuesIn(casi),
                         [](const testing::TestParamInfo<Caso>& info) { return info.param.nome; });

class DecodificaTastiRiga : public testing::TestWithParam<Caso> {};

// What a line editor tells apart; every other sequence is one speciale, as for the screens.
TEST_P(DecodificaTastiRiga, DaiByteAiCodici) {
    EXPECT_EQ(
        decodificaTutto(GetParam().byte, &tasti::Decodificatore::tastoRiga, GetParam().provenienza),
        GetParam().codici);
}

constexpr int Si = tasti::sinistra;
constexpr int De = tasti::destra;
constexpr int Su = tasti::su;
constexpr int Gi = tasti::giu;
constexpr int In = tasti::inizioRiga;
constexpr int Fi = tasti::fineRiga;
constexpr int Ca = tasti::cancellaAvanti;
constexpr int Es = tasti::esc;

const Caso casiRiga[] = {
    {"lettere", codiciDi("aZ\r\x7f"), {'a', 'Z', 13, 8, F}},
    {"frecceCsi", codiciDi("\x1b[A\x1b[B\x1b[C\x1b[D"), {Su, Gi, De, Si, F}},
    {"frecceSs3", codiciDi("\x1bOA\x1bOB\x1bOC\x1bOD"), {Su, Gi, De, Si, F}},
    {"inizio", codiciDi("\x1b[H\x1bOH\x1b[1~\x1b[7~"), {In, In, In, In, F}},
    {"fine", codiciDi("\x1b[F\x1bOF\x1b[4~\x1b[8~"), {Fi, Fi, Fi, Fi, F}},
    {"canc", codiciDi("\x1b[3~3"), {Ca, '3', F}},
    {"conModificatori", codiciDi("\x1b[1;5D\x1b[1;2C\x1b[3;5~\x1b[1;3H"), {Si, De, Ca, In, F}},
    {"altriSpeciali",
     codiciDi("\x1b[2~\x1b[5~\x1b[15~\x1bOP\x1b[[A\x1b[?1A\x1b[2A"),
     {S, S, S, S, S, S, S, F}},
    {"altTasto",
     codiciDi("\x1b"
              "a\x1b\x1b"),
     {S, S, F}},
    {"escapeDaSolo", {27, T, 'a'}, {Es, 'a', F}},
    {"escapeAllaFine", {27}, {Es, F}},
    {"sequenzaInterrotta", {27, '[', '1', T, 'D'}, {S, 'D', F}},
    {"altSinistra", codiciDi("\x1b\x1b[Da"), {S, 'a', F}},
    {"frecceKonsole", codiciDi("\x1bO5C\x1bO2D"), {De, Si, F}},
    {"frecceAOttoBit",
     codiciDi("\x9b"
              "D\x9b"
              "1;5C\x9b"
              "3~"),
     {Si, De, Ca, F}},
    {"altInvio", codiciDi("\x1b\ra\x1b\n"), {S, 'a', S, F}},
    {"frecceC1InUtf8",
     codiciDi("\xc2\x9b"
              "D\xc2\x8f"
              "C\xc2\x9b"
              "3~"),
     {Si, De, Ca, F}},
    {"escapeDopoUnaPausaResta", {27, T, 27, '[', 'D'}, {Es, Si, F}},
    {"rxvtFrecceModificate",
     codiciDi("\x1b[a\x1b[b\x1b[c\x1b[d\x1bOa\x1bOb\x1bOc\x1bOd"),
     {Su, Gi, De, Si, Su, Gi, De, Si, F}},
    {"rxvtInizioFineCancModificati",
     codiciDi("\x1b[7$\x1b[7^\x1b[8$\x1b[8^\x1b[3$\x1b[3^x"),
     {In, In, Fi, Fi, Ca, Ca, 'x', F}},
    {"rxvtAltriModificati", codiciDi("\x1b[2$\x1b[5^\x1b[11$x\x1b[?1$y"), {S, S, S, 'x', S, F}},
};

INSTANTIATE_TEST_SUITE_P(Tabella, DecodificaTastiRiga, testing::ValuesIn(casiRiga),
                         [](const testing::TestParamInfo<Caso>& info) { return info.param.nome; });

// A platform's reads, block by block, become one byte at a time: a read that finds nothing in
// the wait is no byte, the end of the input stays the end, and so does Ctrl-D's.
TEST(FlussoDiByte, DaiBlocchiAiByte) {
    const std::vector<std::string> blocchi = {"ab", "", "c"};
    std::size_t letture = 0;
    std::vector<std::size_t> chiesti;
    tasti::FlussoDiByte flusso(
        [&](char* dove, std::size_t quanti, tasti::Attesa attesa) -> long {
            chiesti.push_back(quanti);
            if (attesa == tasti::Attesa::pronto) {
                return -1;
            }
            if (letture == blocchi.size()) {
                return 0;
            }
            const std::string& blocco = blocchi.at(letture++);
            blocco.copy(dove, quanti);
            return blocco.empty() ? 0 : static_cast<long>(blocco.size());
        },
        4);
    EXPECT_EQ(flusso.prossimoByte(tasti::Attesa::tasto), 'a');
    EXPECT_EQ(flusso.prossimoByte(tasti::Attesa::pronto), 'b'); // already read: no wait
    EXPECT_EQ(flusso.prossimoByte(tasti::Attesa::pronto), tasti::nessunByte);
    EXPECT_EQ(flusso.prossimoByte(tasti::Attesa::tasto), tasti::fineByte); // the empty block
    EXPECT_EQ(flusso.prossimoByte(tasti::Attesa::tasto), tasti::fineByte);
    EXPECT_EQ(letture, 2u); // nothing is read after the end
    EXPECT_EQ(chiesti, (std::vector<std::size_t>{4, 4, 4}));

    tasti::FlussoDiByte terminato([](char*, std::size_t, tasti::Attesa) -> long { return 1; }, 1);
    terminato.termina();
    EXPECT_EQ(terminato.prossimoByte(tasti::Attesa::tasto), tasti::fineByte);
}

TEST(CodiceSpeciale, NonAgisceComeTastoDelGioco) {
    for (const int codice :
         {tasti::speciale, tasti::esc, tasti::sinistra, tasti::destra, tasti::su, tasti::giu,
          tasti::inizioRiga, tasti::fineRiga, tasti::cancellaAvanti}) {
        const char basso = static_cast<char>(codice & 0xFF);
        for (const char tasto : std::string("0123456789-123vectE")) {
            EXPECT_NE(basso, tasto) << codice;
        }
        EXPECT_NE(basso, static_cast<char>(tasti::invio));
        EXPECT_NE(basso, static_cast<char>(tasti::cancella));
    }
}

} // namespace
