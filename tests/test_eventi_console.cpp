#include "eventi_console.h"
#include "tasti.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace {

using namespace tasti::console;

constexpr int S = tasti::speciale;
constexpr int N = tasti::TastiDaEventi::nessuno;

// A key pressed, with the character it types and the control keys held.
tasti::EventoTasto giu(std::uint16_t tasto, char16_t carattere, std::uint32_t controlli = 0) {
    return {true, tasto, carattere, controlli};
}

tasti::EventoTasto su(std::uint16_t tasto, char16_t carattere = 0, std::uint32_t controlli = 0) {
    return {false, tasto, carattere, controlli};
}

// Virtual keys of an Italian keyboard, beside the console's own.
constexpr std::uint16_t vkOGrave = 0xC0;    // ò, ç with Shift, @ with AltGr
constexpr std::uint16_t vkAGrave = 0xDE;    // à, ° with Shift, # with AltGr
constexpr std::uint16_t vkUGrave = 0xBF;    // ù, § with Shift
constexpr std::uint16_t vkPacchetto = 0xE7; // a character with no key of its own (IME, paste)

struct Caso {
    const char* nome;
    std::vector<tasti::EventoTasto> eventi;
    std::vector<int> tasti;
    friend void PrintTo(const Caso& caso, std::ostream* os) { *os << caso.nome; }
};

class TastiDaEventi : public testing::TestWithParam<Caso> {};

TEST_P(TastiDaEventi, DagliEventiAiTasti) {
    tasti::TastiDaEventi lettore;
    std::vector<int> letti;
    for (const tasti::EventoTasto& evento : GetParam().eventi) {
        letti.push_back(lettore.tasto(evento));
    }
    EXPECT_EQ(letti, GetParam().tasti);
}

// Whatever the console's code page, the event carries the character itself: à is U+00E0 under
// 1252, where its byte is 224, the first code of a special key to _getch, as under 850.
const Caso casi[] = {
    {"comandi",
     {giu('1', u'1'), giu('E', u'e'), giu('V', u'v'), giu('C', u'c'), giu('T', u't'),
      giu(0xBD, u'-')},
     {'1', 'e', 'v', 'c', 't', '-'}},
    {"lettereItaliane",
     {giu(vkOGrave, u'\u00f2'), giu(vkAGrave, u'\u00e0'), giu(0xBA, u'\u00e8'),
      giu(0xDD, u'\u00ec'), giu(vkUGrave, u'\u00f9'), giu(0xBA, u'\u00e9', maiuscole),
      giu(vkOGrave, u'\u00e7', maiuscole), giu(vkAGrave, u'\u00b0', maiuscole),
      giu('3', u'\u00a3', maiuscole)},
     {S, S, S, S, S, S, S, S, S}},
    {"nessunSosiaAgisce",
     {giu('E', u'\u011b'), giu('E', u'\u0113'), giu('T', u'\u0165'), giu('C', u'\u010d'),
      giu(vkPacchetto, u'\uff56'), giu(vkPacchetto, u'\u00b9'), giu(vkPacchetto, u'\uff11'),
      giu(vkPacchetto, u'\u00b3')},
     {S, S, S, S, S, S, S, S}},
    {"coppiaSurrogata", {giu(vkPacchetto, u'\xd83d'), giu(vkPacchetto, u'\xde00')}, {N, S}},
    {"mezzaCoppiaPoiUnComando", {giu(vkPacchetto, u'\xd83d'), giu('V', u'v')}, {N, 'v'}},
    {"frecceConModificatori",
     {giu(vkSinistra, 0, ctrlSinistro), giu(vkSu, 0, maiuscole), giu(vkDestra, 0, altSinistro),
      giu(vkGiu, 0)},
     {tasti::sinistra, tasti::su, tasti::destra, tasti::giu}},
    {"inizioFineCancEsc",
     {giu(vkInizio, 0), giu(vkFine, 0, ctrlDestro), giu(vkCanc, 0), giu(vkEsc, 0x1B)},
     {tasti::inizioRiga, tasti::fineRiga, tasti::cancellaAvanti, tasti::esc}},
    {"altriSpeciali",
     {giu(vkPaginaSu, 0), giu(vkPaginaGiu, 0), giu(vkIns, 0), giu(vkF1, 0),
      giu(vkF1 + 11, 0, maiuscole), giu(vkF24, 0), giu(vkPausa, 0)},
     {S, S, S, S, S, S, S}},
    {"rilasciEModificatoriDaSoli",
     {giu(vkShift, 0, maiuscole), giu(vkCtrl, 0, ctrlSinistro), giu(vkAlt, 0, altSinistro),
      giu(vkShiftSinistro, 0), giu(vkBloccoMaiuscole, 0), giu(vkWinSinistro, 0), su('E', u'e'),
      su(vkShift)},
     {N, N, N, N, N, N, N, N}},
    {"invioECancella",
     {giu(vkInvio, u'\r'), giu(vkInvio, u'\n', ctrlSinistro), giu(vkBackspace, 0x08),
      giu(vkBackspace, 0x7F, ctrlSinistro)},
     {tasti::invio, tasti::invio, tasti::cancella, tasti::cancella}},
    {"ctrlC", {giu('C', 0x03, ctrlSinistro)}, {3}},
    {"altConUnTasto", {giu('1', u'1', altSinistro), giu('E', u'e', altDestro)}, {S, S}},
    {"altGrScrive", {giu(vkOGrave, u'@', altDestro | ctrlSinistro)}, {'@'}},
    {"altETastierino",
     {giu(vkAlt, 0, altSinistro), giu(0x60, 0, altSinistro), giu(0x62, 0, altSinistro),
      giu(0x64, 0, altSinistro), giu(0x62, 0, altSinistro), su(0x62, 0, altSinistro),
      su(vkAlt, u'\u00f2')},
     {N, N, N, N, N, N, S}},
    // Wine hands the last character typed over with Alt's release, after Alt with any key; only
    // digits of the keypad compose a character, whichever key is let go first.
    {"altELasciatoPrimaAlt",
     {giu(vkAlt, 0, altSinistro), giu('E', u'e', altSinistro), su(vkAlt, u'e'), su('E', u'e')},
     {N, S, N, N}},
    {"altELasciataPrimaLaLettera",
     {giu(vkAlt, 0, altSinistro), giu('E', u'e', altSinistro), su('E', u'e', altSinistro),
      su(vkAlt, u'e')},
     {N, S, N, N}},
    {"alt1EAltCInEntrambiGliOrdini",
     {giu(vkAlt, 0, altSinistro), giu('1', u'1', altSinistro), su(vkAlt, u'1'), su('1', u'1'),
      giu(vkAlt, 0, altSinistro), giu('C', u'c', altSinistro), su('C', u'c', altSinistro),
      su(vkAlt, u'c')},
     {N, S, N, N, N, S, N, N}},
    {"dopoUnaComposizioneAltELetteraNonScrive",
     {giu(vkAlt, 0, altSinistro), giu(0x66, 0, altSinistro), giu(0x65, 0, altSinistro),
      su(vkAlt, u'A'), giu(vkAlt, 0, altSinistro), giu('E', u'e', altSinistro), su(vkAlt, u'e')},
     {N, N, N, 'A', N, S, N}},
    {"altEUnaFrecciaNonCompone",
     {giu(vkAlt, 0, altSinistro), giu(vkDestra, 0, altSinistro), su(vkAlt, u'x')},
     {N, tasti::destra, N}},
    {"tastoMortoPoiLaSuaLettera", {giu(vkAGrave, 0), giu('E', u'\u00ea')}, {S, S}},
    {"tastoSenzaCarattere", {giu(0xB3 /* media */, 0)}, {S}},
    {"tabEControlli", {giu(vkTab, u'\t'), giu('A', 0x01, ctrlSinistro)}, {'\t', 1}},
    // Wine's console in a terminal turns ESC and a control into the control with Alt, and with
    // Ctrl too where the control has a key of Ctrl's (ESC DEL is Alt+Ctrl+Backspace, ESC LF
    // Alt+Ctrl+Enter): Alt+Backspace, Alt+keypad Enter, Alt+Ctrl+J. No AltGr types a control.
    {"altConUnControllo",
     {giu(vkAlt, 0, altSinistro), giu(vkCtrl, 0, altSinistro | ctrlSinistro),
      giu(vkBackspace, 0x7F, altSinistro | ctrlSinistro),
      su(vkBackspace, 0x7F, altSinistro | ctrlSinistro), su(vkCtrl, 0, altSinistro), su(vkAlt, 0),
      giu(vkInvio, u'\n', altSinistro | ctrlSinistro), giu(vkInvio, u'\r', altSinistro),
      giu(vkInvio, u'\r', altDestro | ctrlSinistro), giu(vkBackspace, 0x08, altSinistro),
      giu('A', 0x01, altSinistro | ctrlSinistro), giu(vkTab, u'\t', altSinistro)},
     {N, N, S, N, N, N, S, S, S, S, S, S}},
    {"ctrlCConAlt", {giu('C', 0x03, altSinistro | ctrlSinistro)}, {3}},
    // Ctrl-Break comes from wine's window console as a key that types nothing, whose release
    // wine names Pause: it ends the game as Ctrl-C does.
    {"ctrlInterruzione",
     {giu(vkCtrl, 0, ctrlSinistro), giu(vkInterruzione, 0, ctrlSinistro), su(vkCtrl), su(vkPausa)},
     {N, 3, N, N}},
    // A Windows key sets no state on the keys pressed with it; its release may carry their
    // character, as Alt's does under wine.
    {"windowsConUnTasto",
     {giu(vkWinSinistro, 0, 0x100), giu('E', u'e'), su(vkWinSinistro, u'e', 0x100), su('E'),
      giu('E', u'e')},
     {N, S, N, N, 'e'}},
    {"windowsLasciatoDopo",
     {giu(vkWinDestro, 0, 0x100), giu('1', u'1'), giu('V', u'v'), su('V', u'v'),
      su(vkWinDestro, 0, 0x100), giu('V', u'v')},
     {N, S, S, N, N, 'v'}},
    {"dueWindowsUnoLasciato",
     {giu(vkWinSinistro, 0), giu(vkWinDestro, 0), su(vkWinSinistro), giu('C', u'c'),
      su(vkWinDestro), giu('C', u'c')},
     {N, N, N, S, N, 'c'}},
};

// A Windows key let go while another window had the focus sends this console no release: once
// the focus has moved, the keys act again.
TEST(TastiDaEventiFuoco, UnCambioDiFuocoLasciaIlTastoWindows) {
    tasti::TastiDaEventi lettore;
    EXPECT_EQ(lettore.tasto(giu(vkWinSinistro, 0, 0x100)), N);
    EXPECT_EQ(lettore.tasto(giu('E', u'e')), S);
    lettore.fuocoCambiato();
    EXPECT_EQ(lettore.tasto(giu('E', u'e')), 'e');
}

INSTANTIATE_TEST_SUITE_P(Tabella, TastiDaEventi, testing::ValuesIn(casi),
                         [](const testing::TestParamInfo<Caso>& info) { return info.param.nome; });

struct CasoSegni {
    const char* nome;
    std::vector<tasti::EventoTasto> inAttesa; // after a key that typed an ASCII character
    std::size_t segni;
    friend void PrintTo(const CasoSegni& caso, std::ostream* os) { *os << caso.nome; }
};

class SegniDopo : public testing::TestWithParam<CasoSegni> {};

// A decomposed character, e then U+0301 from a paste or an input method, is one key with the
// releases among its events; the next character that is no mark starts a key of its own.
TEST_P(SegniDopo, SiUnisconoAlTastoPrima) {
    const auto& eventi = GetParam().inAttesa;
    EXPECT_EQ(tasti::TastiDaEventi::segniDopo(eventi.data(), eventi.size()), GetParam().segni);
}

const CasoSegni casiSegni[] = {
    {"nienteInAttesa", {}, 0},
    {"soloIlRilascio", {su('E', u'e')}, 0},
    {"unAccento", {su('E', u'e'), giu(vkPacchetto, u'\u0301'), su(vkPacchetto, u'\u0301')}, 2},
    {"dueAccenti", {giu(vkPacchetto, u'\u0301'), giu(vkPacchetto, u'\u0323')}, 2},
    {"unaLettera", {giu('X', u'x')}, 0},
    {"accentoPoiLettera", {giu(vkPacchetto, u'\u0301'), giu('X', u'x')}, 1},
    {"unCarattereLargoNonESegno", {giu(vkPacchetto, u'\u4e00')}, 0},
    {"unaLetteraAccentataNonESegno", {giu(vkPacchetto, u'\u00e9')}, 0},
    // Beyond the BMP a mark comes as a surrogate pair, an event each half, as wine gives it.
    {"unSegnoInDueMeta",
     {su('E', u'e'), giu(0, u'\xd800'), su(0, u'\xd800'), giu(0, u'\xddfd'), su(0, u'\xddfd')},
     4},
    {"segnoInDueMetaPoiLettera",
     {giu(0, u'\xd834'), giu(0, u'\xdd67'), giu(vkPacchetto, u'\u0301'), giu('X', u'x')},
     3},
    {"unSegnoSpaziatoInDueMeta", {giu(0, u'\xd834'), giu(0, u'\xdd65')}, 2},
    {"unSegnoSpaziatoDelBmp", {giu(vkPacchetto, u'\u093e')}, 1},
    {"unEmojiNonESegno", {giu(0, u'\xd83d'), giu(0, u'\xde00')}, 0},
    {"mezzaCoppiaSenzaLaSeconda", {giu(0, u'\xd800'), giu('X', u'x')}, 0},
    {"mezzaCoppiaInFondo", {giu(0, u'\xd800')}, 0},
};

INSTANTIATE_TEST_SUITE_P(Tabella, SegniDopo, testing::ValuesIn(casiSegni),
                         [](const testing::TestParamInfo<CasoSegni>& info) {
                             return info.param.nome;
                         });

// Wine's console in a terminal hands an escape sequence it does not know over as Alt with its
// introducer and a plain key for each byte after it, with Shift where the byte needs it.
std::vector<tasti::EventoTasto> comeDaWine(const std::string& resto, bool ss3 = false) {
    std::vector<tasti::EventoTasto> eventi = {ss3 ? su('O', u'O') : su(0xDB, u'['), su(vkAlt)};
    for (const char c : resto) {
        const auto carattere = static_cast<char16_t>(static_cast<unsigned char>(c));
        const bool shift = c == '^' || c == '$' || c == '~' || (c >= 'A' && c <= 'Z');
        if (shift) {
            eventi.push_back(giu(vkShift, 0, maiuscole));
        }
        const std::uint32_t stato = shift ? maiuscole : 0;
        eventi.push_back(giu(0, carattere, stato));
        eventi.push_back(su(0, carattere, stato));
        if (shift) {
            eventi.push_back(su(vkShift));
        }
    }
    return eventi;
}

struct CasoSequenza {
    const char* nome;
    tasti::EventoTasto tasto;
    std::vector<tasti::EventoTasto> inAttesa;
    std::size_t presi;
    friend void PrintTo(const CasoSequenza& caso, std::ostream* os) { *os << caso.nome; }
};

class RestoDellaSequenza : public testing::TestWithParam<CasoSequenza> {};

// What follows Alt+[ or Alt+O up to the sequence's final byte belongs to it: its letters, which
// are commands alone (c, v, e, t, 1, 2), are no keys.
TEST_P(RestoDellaSequenza, FinoAlFinale) {
    const auto& caso = GetParam();
    EXPECT_EQ(tasti::TastiDaEventi::restoDellaSequenza(caso.tasto, caso.inAttesa.data(),
                                                       caso.inAttesa.size()),
              caso.presi);
}

const tasti::EventoTasto altParentesi = giu(0xDB, u'[', altSinistro);
const tasti::EventoTasto altO = giu('O', u'O', altSinistro | maiuscole);

// The events of comeDaWine up to a byte's press: the release of [ and of Alt come first.
constexpr std::size_t finoAl(std::size_t byte, std::size_t conShift = 0) {
    return 2 + 2 * byte - 1 + conShift;
}

const CasoSequenza casiSequenza[] = {
    {"rxvtShiftDestra", altParentesi, comeDaWine("c"), finoAl(1)},
    {"csiV", altParentesi, comeDaWine("v"), finoAl(1)},
    {"csiE", altParentesi, comeDaWine("e"), finoAl(1)},
    {"ss3E", altO, comeDaWine("e", true), finoAl(1)},
    {"rxvtCtrlF1", altParentesi, comeDaWine("11^"), finoAl(3, 1)},
    {"rxvtShiftIns", altParentesi, comeDaWine("2$"), finoAl(2, 1)},
    {"csiU", altParentesi, comeDaWine("101;5u"), finoAl(6)},
    {"consoleLinuxF1", altParentesi, comeDaWine("[A"), finoAl(2, 1)},
    {"poiUnComando", altParentesi, comeDaWine("ce"), finoAl(1)},
    {"tagliataDaUnControllo", altParentesi, {giu('1', u'1'), giu(vkInvio, u'\r')}, 1},
    {"tagliataDaUnAltroAlt", altParentesi, {giu('1', u'1'), giu(0xDB, u'[', altSinistro)}, 1},
    {"tagliataDaUnaFreccia", altParentesi, {giu(vkSinistra, 0), giu('c', u'c')}, 0},
    {"ss3NonPrendeIntermedi", altO, {giu(0, u' '), giu('E', u'e')}, 0},
    {"nienteInAttesa", altParentesi, {}, 0},
    {"soloIRilasci", altParentesi, comeDaWine(""), 0},
    {"parentesiSenzaAlt", giu(0xDB, u'['), comeDaWine("c"), 0},
    {"altGrParentesi", giu(0xBA, u'[', altDestro | ctrlSinistro), comeDaWine("c"), 0},
    {"altConUnAltraLettera", giu('X', u'x', altSinistro), comeDaWine("c"), 0},
    {"ilRilascioDiAltO", su('O', u'O', altSinistro), comeDaWine("e", true), 0},
};

INSTANTIATE_TEST_SUITE_P(Tabella, RestoDellaSequenza, testing::ValuesIn(casiSequenza),
                         [](const testing::TestParamInfo<CasoSequenza>& info) {
                             return info.param.nome;
                         });

} // namespace
