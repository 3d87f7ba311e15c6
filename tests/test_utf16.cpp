#include "utf16.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct CasoUtf16 {
    const char* nome;
    std::string utf8;
    std::u16string utf16;
    friend void PrintTo(const CasoUtf16& caso, std::ostream* os) { *os << caso.nome; }
};

class Utf16 : public testing::TestWithParam<CasoUtf16> {};

// Well-formed text goes both ways unchanged.
TEST_P(Utf16, AndataERitorno) {
    EXPECT_EQ(testo::comeUtf16(GetParam().utf8), GetParam().utf16);
    EXPECT_EQ(testo::comeUtf8(GetParam().utf16), GetParam().utf8);
}

const CasoUtf16 casiUtf16[] = {
    {"ascii", "Anna\tBruno\r\n", u"Anna\tBruno\r\n"},
    {"accenti", "Nicol\xc3\xb2 Zo\xc3\xab", u"Nicol\u00f2 Zo\u00eb"},
    {"danese",
     "\xc3\x86r\xc3\xb8sk\xc3\xb8"
     "bing",
     u"\u00c6r\u00f8sk\u00f8bing"},
    {"cinese", "\xe5\xbc\xa0\xe4\xbc\x9f", u"\u5f20\u4f1f"},
    {"fuoriDalPianoBase", "a\xf0\x9f\x9a\x80z", u"a\U0001F680z"},
    {"ultimoPunto", "\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
    {"nulInMezzo", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
};

INSTANTIATE_TEST_SUITE_P(Tabella, Utf16, testing::ValuesIn(casiUtf16),
                         [](const testing::TestParamInfo<CasoUtf16>& info) {
                             return info.param.nome;
                         });

// What is not well formed shows as U+FFFD, one for each byte or unit that begins nothing, and
// never takes the characters around it along.
TEST(Utf16, IlMalFormatoDiventaSostituto) {
    const std::pair<std::string, std::u16string> casi[] = {
        {"a\x80z", u"a\ufffdz"},
        {"a\xc3z", u"a\ufffdz"},
        {"\xc0\xaf", u"\ufffd\ufffd"},                     // overlong
        {"\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},           // a surrogate in UTF-8
        {"\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"}, // past U+10FFFF
        {"\xe4\xb8", u"\ufffd\ufffd"},
    };
    for (const auto& [utf8, atteso] : casi) {
        EXPECT_EQ(testo::comeUtf16(utf8), atteso) << testing::PrintToString(utf8);
    }
    EXPECT_EQ(testo::comeUtf8(u"a\xd800z"), "a\xef\xbf\xbdz");
    EXPECT_EQ(testo::comeUtf8(u"a\xdc00\xd800"), "a\xef\xbf\xbd\xef\xbf\xbd");
}

// A piece of output may end inside a character: its first bytes wait for the rest.
TEST(Utf16, ICaratteriTroncatiAllaFineAspettano) {
    const std::pair<std::string, std::size_t> casi[] = {
        {"", 0},
        {"abc", 3},
        {"ab\xc3", 2},
        {"ab\xc3\xb2", 4},
        {"a\xf0\x9f\x9a", 1},
        {"a\xf0\x9f\x9a\x80", 5},
        {"a\xe4\xb8", 1},
        {"a\x80", 2}, // a stray continuation byte waits for nothing
        {"a\x80\x80\x80\x80", 5},
        {"a\xc3\xb2\x80", 4},
    };
    for (const auto& [byte, interi] : casi) {
        EXPECT_EQ(testo::byteInteri(byte.data(), byte.size()), interi)
            << testing::PrintToString(byte);
    }
}

} // namespace
