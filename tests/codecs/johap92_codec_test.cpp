// The JOHAP92 codec's functions, called directly.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "encodings/JOHAP92.h"
#include "tests/codecs/expected_johap92.h"

namespace {

using namespace icv::johap92;
using bytes = std::vector<unsigned char>;
// Calls the codec's four functions without the engine: mapping to and from codes, writing bytes
// and reading them. Small wrappers turn a zero result into an empty optional, so mapping tables
// can state "no code" directly. Results are compared with literal values and with codes computed
// independently from the character set's rules. Outputs start from this filler value, which lets
// the read tests see that nothing was stored.
constexpr uint32_t untouched = 0xDEADBEEF;

std::optional<uint32_t> to_inc(uint32_t u) {
    uint32_t inc = untouched;
    const int r = ucs4_to_johap92_inc(&inc, &u, sizeof u);
    if (r == 0)
        return std::nullopt;
    // A successful mapping returns the size in bytes of the one value it stores, whatever the
    // length of the code itself.
    EXPECT_EQ(r, 4);
    return inc;
}

std::optional<uint32_t> to_ucs4(uint32_t inc) {
    uint32_t u = untouched;
    size_t len = 0;
    const int r = johap92_inc_to_ucs4(&u, &len, inc);
    if (r == 0)
        return std::nullopt;
    EXPECT_EQ(r, 4);
    EXPECT_EQ(len, 4u);
    return u;
}

struct mapping_case {
    uint32_t from;
    std::optional<uint32_t> to;
};

TEST(Johap92ToInc, ComputedRangesTheTableAndWhatHasNoCode) {
    // Values on both sides of each range edge are listed. The user-defined area has 78 codes with
    // trails 0x31 to 0x7E, so 0xF74D is the last of them and 0xF74E moves on to 0x91. 0x10041 and
    // 0x1AC00 would map if only their low 16 bits were looked at.
    const mapping_case cases[] = {
        {0x0041, 0x41},
        {0x0000, 0x00},
        {0x007F, 0x7F},
        {0xAC00, 0x8861},
        {0xD7A3, 0xD3BD},
        {0xABFF, std::nullopt},
        {0xD7A4, std::nullopt},
        // The user-defined area and the gap in its trail bytes.
        {0xF700, 0xD831},
        {0xF74D, 0xD87E},
        {0xF74E, 0xD891},
        {0xF7BB, 0xD8FE},
        {0xF7BC, std::nullopt},
        {0xF8FF, std::nullopt},
        {0xF6FF, std::nullopt},
        // Through the table: a letter of row 4 is a symbol, not a fill code.
        {0x3131, 0xDAA1},
        {0x4E00, 0xF179},
        {0x00A1, 0xD9AE},
        {0x3400, 0x8861},
        {0x3D2D, 0xD3B7},
        {0xFFE6, 0xDA6C},
        {0x00B7, std::nullopt},
        {0x0080, std::nullopt},
        {0x20AC, std::nullopt},
        {0xFFFF, std::nullopt},
        {0x10000, std::nullopt},
        {0x10041, std::nullopt},
        {0x1AC00, std::nullopt},
    };
    for (const mapping_case &c : cases)
        EXPECT_EQ(to_inc(c.from), c.to) << std::hex << "U+" << c.from;
}

TEST(Johap92ToInc, SubstitutedKeysReplaceTheirStandardValues) {
    for (const icv::test::substituted_key &s : icv::test::substituted_keys) {
        SCOPED_TRACE(::testing::Message() << "row " << s.at.row << " cell " << s.at.cell);
        // The expected code comes from the position alone, so it does not depend on the table
        // under test.
        EXPECT_EQ(to_inc(s.key), icv::test::annex3_code(s.at));
        if (s.standard != 0xFF5E) {  // itself a substituted key, of 1-13
            EXPECT_EQ(to_inc(s.standard), std::nullopt);
        }
    }
    EXPECT_EQ(to_inc(0xFF5E), 0xD93Du);
}

TEST(Johap92ToInc, ReadsOnlyTheFirstValueWhateverTheLength) {
    const uint32_t ucs4[] = {0xAC00, 0x41};
    uint32_t inc = untouched;
    // A length of 0 still maps the first value and returns 4, and the second value has no effect.
    EXPECT_EQ(ucs4_to_johap92_inc(&inc, ucs4, 0), 4);
    EXPECT_EQ(inc, 0x8861u);
}

struct output_case {
    uint32_t inc;
    size_t room;
    bytes written;  // empty: E2BIG
};

TEST(Johap92Output, WritesTheIncsBytesOrNothing) {
    // Leading zero bytes are dropped but inner ones are kept, so 0x10041 takes three bytes, and
    // zero itself still takes one. Each length is tried with exactly enough room and with one byte
    // less.
    const output_case cases[] = {
        {0x41, 1, {0x41}},
        {0x00, 1, {0x00}},
        {0x8861, 2, {0x88, 0x61}},
        {0x8861, 4, {0x88, 0x61}},
        {0x10041, 3, {0x01, 0x00, 0x41}},
        {0xFFFFFFFF, 4, {0xFF, 0xFF, 0xFF, 0xFF}},
        {0x41, 0, {}},
        {0x8861, 1, {}},
        {0x10041, 2, {}},
        {0xFFFFFFFF, 3, {}},
    };
    for (const output_case &c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << "inc 0x" << c.inc << " room " << c.room);
        generic_iconv_state st{};
        // Larger than any `room` given below, so a write past the permitted space lands in filler
        // and is noticed.
        bytes out(8, 0x7F);
        const int r = output_johap92_char(&st, c.inc, out.data(), c.room);
        // No case writes zero bytes successfully, which leaves an empty list free to mean failure.
        if (c.written.empty()) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(st.status, E2BIG);
            EXPECT_EQ(out, bytes(8, 0x7F));
        } else {
            EXPECT_EQ(r, static_cast<int>(c.written.size()));
            EXPECT_EQ(st.status, 0);
            EXPECT_EQ(bytes(out.begin(), out.begin() + r), c.written);
            // The byte after the character must still be filler, even where `room` would have
            // allowed more.
            EXPECT_EQ(out[static_cast<size_t>(r)], 0x7F);
        }
    }
}

struct read_case {
    bytes input;
    int result;
    int status;
    uint32_t inc;  // `untouched` where none is stored
};

TEST(Johap92Read, LengthsIllegalTrailsAndIncompleteCharacters) {
    // An illegal trail returns 2, the length of the bad character, with EILSEQ; a lone lead byte
    // returns 0 with EINVAL. Trails just inside and just outside both permitted ranges after 0xD8
    // are covered.
    const read_case cases[] = {
        {{0x41}, 1, 0, 0x41},
        {{0x00}, 1, 0, 0x00},
        {{0x41, 0x88}, 1, 0, 0x41},
        {{0x88, 0x61}, 2, 0, 0x8861},
        {{0x88, 0x61, 0x41}, 2, 0, 0x8861},
        {{0xD9, 0x00}, 2, 0, 0xD900},  // trails are checked after 0xD8 only
        {{0xD8, 0x31}, 2, 0, 0xD831},
        {{0xD8, 0x7E}, 2, 0, 0xD87E},
        {{0xD8, 0x91}, 2, 0, 0xD891},
        {{0xD8, 0xFE}, 2, 0, 0xD8FE},
        {{0xD8, 0x30}, 2, EILSEQ, untouched},
        {{0xD8, 0x7F}, 2, EILSEQ, untouched},
        {{0xD8, 0x90}, 2, EILSEQ, untouched},
        {{0xD8, 0xFF}, 2, EILSEQ, untouched},
        {{0x88}, 0, EINVAL, untouched},
        {{0xD8}, 0, EINVAL, untouched},
    };
    for (const read_case &c : cases) {
        SCOPED_TRACE(::testing::Message() << ::testing::PrintToString(c.input));
        // A new state for each case, so a status of 0 cannot be hidden by an error from the case
        // before.
        generic_iconv_state st{};
        uint32_t inc = untouched;
        EXPECT_EQ(read_johap92_char(&st, c.input.data(), c.input.size(), &inc), c.result);
        EXPECT_EQ(st.status, c.status);
        EXPECT_EQ(inc, c.inc);
    }
}

TEST(Johap92ToUcs4, ComputedRangesAndThePlaceholderReverseTable) {
    // 0x8841 has vowel field 2, one below the first vowel's 3, so the result lies 28 under 0xAC00,
    // at 0xABE4. 0xD9AE and 0xDAA1 are codes that the forward direction does produce, yet they
    // have no way back here.
    const mapping_case cases[] = {
        {0x41, 0x41},
        {0x00, 0x00},
        {0x8861, 0xAC00},
        {0xD3BD, 0xD7A3},
        {0xD831, 0xF700},
        {0xD87E, 0xF74D},
        {0xD891, 0xF74E},
        {0xD8FE, 0xF7BB},
        {0xD830, std::nullopt},
        // Not a complete syllable, decoded by the same unchecked arithmetic.
        {0x8841, 0xABE4},
        // Symbols and Hanja: this module's reverse table holds nothing.
        {0xD9AE, std::nullopt},
        {0xDAA1, std::nullopt},
        {0xF179, std::nullopt},
        {0xD3FF, std::nullopt},
    };
    for (const mapping_case &c : cases)
        EXPECT_EQ(to_ucs4(c.from), c.to) << std::hex << "inc 0x" << c.from;
}

TEST(Johap92ToUcs4, EverySyllableCodeDecodesBackToItsSyllable) {
    for (uint32_t u = 0xAC00; u <= 0xD7A3; ++u) {
        const uint32_t code = icv::test::johab_syllable_code(u);
        // Checked against the independent formula before decoding; otherwise two matching mistakes
        // in the codec could cancel out. ASSERT ends the loop at the first mismatch instead of
        // reporting thousands.
        ASSERT_EQ(to_inc(u), code) << std::hex << "U+" << u;
        ASSERT_EQ(to_ucs4(code), u) << std::hex << "code 0x" << code;
    }
}

TEST(Johap92ToUcs4, EveryUserDefinedCodeDecodesBackToItsCharacter) {
    // 188 characters, 78 before the gap in the trail bytes and 110 after it. Only the round trip
    // is checked here; the fixed codes at the edges are in the mapping cases above.
    for (uint32_t u = 0xF700; u <= 0xF7BB; ++u) {
        const std::optional<uint32_t> code = to_inc(u);
        // Has to stop the test on failure, because the next line dereferences the optional.
        ASSERT_TRUE(code.has_value()) << std::hex << "U+" << u;
        ASSERT_EQ(to_ucs4(*code), u) << std::hex << "U+" << u;
    }
}

}  // namespace
