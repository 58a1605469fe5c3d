// Conversions to JOHAP92 through a module copy that loads the built plug-in,
// as a host sees them.
#include <gtest/gtest.h>

#include <cerrno>

#include "tests/translit/translit_plugin.h"

using namespace icv::test;

namespace {

// One UCS-2 code unit and the exact bytes it must become. An empty `expected` is a real
// expectation: the character vanishes from the output.
struct translit_case {
    const char *what;
    unsigned unit;
    bytes expected;
};

// Opens a new conversion for every case, so nothing carries over between cases. The result must be
// 1 because a character replaced by other text is still counted, and 2 consumed bytes are the one
// UCS-2LE unit.
void expect_one_counted(const translit_case &c) {
    translit_conversion conv;
    const call_result r = conv.convert(ucs2le({c.unit}));
    EXPECT_EQ(r.result, 1u) << c.what;
    EXPECT_EQ(r.consumed, 2u) << c.what;
    EXPECT_EQ(r.output, c.expected) << c.what;
}

TEST(TranslitConversion, CharactersJohap92LacksBecomeTheirClosestText) {
    const translit_case cases[] = {
        {"letter with a diacritic to its base letter", 0x00E9, text("e")},
        {"capital with a diacritic", 0x0158, text("R")},
        {"euro sign to its currency code", 0x20AC, text("EUR")},
        {"ligature to its parts", 0xFB01, text("fi")},
        {"no-break space to a space", 0x00A0, text(" ")},
        {"double low-9 quotation mark to the plain quote", 0x201E, text("\"")},
        {"pound sign to the fullwidth pound sign", 0x00A3, {0xD9, 0x5C}},
        {"fraction through the fraction slash", 0x2155, text("1/5")},
        {"a decomposition to a standard value", 0x0387, {0xD9, 0x34}},
        {"halfwidth Hangul letter to the compatibility letter", 0xFFA1, {0xDA, 0xA1}},
        {"conjoining final consonant to the compatibility letter", 0x11AB, {0xDA, 0xA4}},
        {"zero width space to nothing", 0x200B, {}},
        {"lone combining accent to nothing", 0x0301, {}},
    };
    for (const translit_case &c : cases)
        expect_one_counted(c);
}

// The standard Unicode values of the KS X 1001 positions that this codec
// keys by another value still reach those positions.
TEST(TranslitConversion, StandardValuesReachTheirKsX1001Positions) {
    // These keys must give the same bytes as the position's own character. U+00B7 gives 0xD9 0x34,
    // which U+0387 in the test above also reaches, since its decomposition is U+00B7.
    const translit_case cases[] = {
        {"middle dot", 0x00B7, {0xD9, 0x34}},           {"soft hyphen", 0x00AD, {0xD9, 0x39}},
        {"horizontal bar", 0x2015, {0xD9, 0x3A}},       {"parallel to", 0x2225, {0xD9, 0x3B}},
        {"tilde operator", 0x223C, {0xD9, 0x3D}},       {"much less-than", 0x226A, {0xD9, 0x7C}},
        {"much greater-than", 0x226B, {0xD9, 0x7D}},    {"triangular colon", 0x02D0, {0xD9, 0xB0}},
        {"circled dot operator", 0x2299, {0xD9, 0xC1}},
    };
    for (const translit_case &c : cases)
        expect_one_counted(c);
}

// A substituted "?" is counted just like a transliteration, so only the output bytes tell the two
// apart here.
TEST(TranslitConversion, CharactersWithoutTransliterationStillBecomeQuestionMarks) {
    const translit_case cases[] = {
        {"letter of a script JOHAP92 lacks", 0x0E01, text("?")},
        {"negated relation: the overlay is not dropped", 0x226E, text("?")},
        {"spacing accent: no bare space for it", 0x309B, text("?")},
        {"a script's own vowel sign", 0x0941, text("?")},
        {"private use beyond the user-defined area", 0xF8FF, text("?")},
    };
    for (const translit_case &c : cases)
        expect_one_counted(c);
}

TEST(TranslitConversion, EveryTransliteratedCharacterStaysCounted) {
    translit_conversion conv;
    // Six units make 12 bytes. Only 'A' converts as itself, which leaves 5 counted: U+20AC counts
    // once though it writes three bytes, and U+200B counts though it writes none.
    const call_result r = conv.convert(ucs2le({0xE9, 0x20AC, 0x200B, 0x0E01, 'A', 0xB7}));
    EXPECT_EQ(r.result, 5u);
    EXPECT_EQ(r.consumed, 12u);
    EXPECT_EQ(r.output, (bytes{'e', 'E', 'U', 'R', '?', 'A', 0xD9, 0x34}));
}

TEST(TranslitConversion, WithoutTheBehaviorBitThePluginIsNotAsked) {
    translit_conversion conv(0);
    const call_result r = conv.convert(ucs2le({0xE9, 0x20AC}));
    EXPECT_EQ(r.result, 2u);
    EXPECT_EQ(r.output, text("??"));
}

TEST(TranslitConversion, AResultThatDoesNotFitStopsWithNothingWritten) {
    translit_conversion conv;
    // 'x' takes one of the 3 bytes and "EUR" needs three where two are left. The call must stop
    // before the euro sign, with only the 2 bytes of 'x' consumed and no partial "EU" in the
    // output.
    const call_result cramped = conv.convert(ucs2le({'x', 0x20AC}), 3);
    EXPECT_TRUE(cramped.failed());
    EXPECT_EQ(cramped.error, E2BIG);
    EXPECT_EQ(cramped.consumed, 2u);
    EXPECT_EQ(cramped.output, text("x"));
    // The same conversion goes on after E2BIG, as a caller would resume it, and a room of exactly
    // three bytes is enough.
    const call_result r = conv.convert(ucs2le({0x20AC}), 3);
    EXPECT_EQ(r.result, 1u);
    EXPECT_EQ(r.output, text("EUR"));
}

}  // namespace
