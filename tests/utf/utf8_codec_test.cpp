// The UTF-8 codec's functions, called directly.
#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "encodings/UTF-8.h"

namespace {

using bytes = std::vector<unsigned char>;
// A value no code point can have, since it exceeds 0x10FFFF; finding it unchanged after a failed
// call shows that inc was not written.
constexpr uint32_t untouched = 0xDEADBEEF;

// An input may run on past its character, as in 41 C2, where result 1 shows that the reader
// neither consumes nor judges the byte that follows.
struct read_case {
    const char *what;
    bytes input;
    int result;  // bytes of the character, or of the maximal subpart when illegal
    int status;
    uint32_t inc;
};

int read(const bytes &input, int &status, uint32_t &inc) {
    // A new zeroed state for each call keeps the cases independent of each other. No byte-order
    // word is attached, so this reader has to work without one.
    generic_iconv_state st{};
    inc = untouched;
    const int n = utf8_desc.read_char(&st, input.data(), input.size(), &inc);
    status = st.status;
    return n;
}

// Taking the array by reference lets the compiler deduce the number of rows, so a table can grow
// without a count to update.
template <size_t N>
void expect_reads(const read_case (&cases)[N]) {
    for (const read_case &c : cases) {
        int status = 0;
        uint32_t inc = 0;
        EXPECT_EQ(read(c.input, status, inc), c.result) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_EQ(inc, c.inc) << c.what;
    }
}

TEST(Utf8Reader, WellFormedSequencesDecodeToTheirCodePoint) {
    // The rows sit at the edges of each length and of the surrogate gap. ED 95 9C decodes as
    // 0xD000 + 0x15 * 0x40 + 0x1C = 0xD55C. U+FFFE and U+FFFF are characters here, although the
    // UTF-16 reader refuses them.
    const read_case cases[] = {
        {"NUL", {0x00}, 1, 0, 0x00},
        {"ASCII", {0x41, 0xC2}, 1, 0, 0x41},
        {"last ASCII", {0x7F}, 1, 0, 0x7F},
        {"first pair", {0xC2, 0x80}, 2, 0, 0x80},
        {"last pair", {0xDF, 0xBF}, 2, 0, 0x7FF},
        {"first triple", {0xE0, 0xA0, 0x80}, 3, 0, 0x800},
        {"Hangul", {0xED, 0x95, 0x9C}, 3, 0, 0xD55C},
        {"before the surrogates", {0xED, 0x9F, 0xBF}, 3, 0, 0xD7FF},
        {"after the surrogates", {0xEE, 0x80, 0x80}, 3, 0, 0xE000},
        {"replacement character", {0xEF, 0xBF, 0xBD}, 3, 0, 0xFFFD},
        {"noncharacter U+FFFE", {0xEF, 0xBF, 0xBE}, 3, 0, 0xFFFE},
        {"noncharacter U+FFFF", {0xEF, 0xBF, 0xBF}, 3, 0, 0xFFFF},
        {"byte-order mark", {0xEF, 0xBB, 0xBF, 0x41}, 3, 0, ICV_NO_OUTPUT_INC},
        {"first quadruple", {0xF0, 0x90, 0x80, 0x80}, 4, 0, 0x10000},
        {"emoji", {0xF0, 0x9F, 0x98, 0x80}, 4, 0, 0x1F600},
        {"plane 15", {0xF3, 0xB0, 0x80, 0x80}, 4, 0, 0xF0000},
        {"last character", {0xF4, 0x8F, 0xBF, 0xBF}, 4, 0, 0x10FFFF},
    };
    expect_reads(cases);
}

TEST(Utf8Reader, IllFormedInputIsOneMaximalSubpartAtATime) {
    // The result counts the bytes that could still begin a legal character. E1 80 41 gives 2,
    // because E1 80 was a good start until 41 came. E0 80 80 gives 1, because E0 needs A0 to BF
    // next; each 80 is then illegal by itself on later reads.
    const read_case cases[] = {
        {"continuation byte alone", {0x80, 0x41}, 1, EILSEQ, untouched},
        {"last continuation byte alone", {0xBF}, 1, EILSEQ, untouched},
        {"overlong pair lead C0", {0xC0, 0x80}, 1, EILSEQ, untouched},
        {"overlong pair lead C1", {0xC1, 0xBF}, 1, EILSEQ, untouched},
        {"overlong triple", {0xE0, 0x80, 0x80}, 1, EILSEQ, untouched},
        {"overlong triple, highest", {0xE0, 0x9F, 0xBF}, 1, EILSEQ, untouched},
        {"overlong quadruple", {0xF0, 0x80, 0x80, 0x80}, 1, EILSEQ, untouched},
        {"overlong quadruple, highest", {0xF0, 0x8F, 0xBF, 0xBF}, 1, EILSEQ, untouched},
        {"encoded high surrogate", {0xED, 0xA0, 0x80}, 1, EILSEQ, untouched},
        {"encoded low surrogate", {0xED, 0xBF, 0xBF}, 1, EILSEQ, untouched},
        {"above U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, 1, EILSEQ, untouched},
        {"lead F5", {0xF5, 0x80, 0x80, 0x80}, 1, EILSEQ, untouched},
        {"five-byte lead F8", {0xF8, 0x88, 0x80, 0x80, 0x80}, 1, EILSEQ, untouched},
        {"lead FF", {0xFF}, 1, EILSEQ, untouched},
        {"pair cut by ASCII", {0xC2, 0x41}, 1, EILSEQ, untouched},
        {"triple cut after one", {0xE1, 0x41}, 1, EILSEQ, untouched},
        {"triple cut after two", {0xE1, 0x80, 0x41}, 2, EILSEQ, untouched},
        {"triple cut by a new lead", {0xE1, 0x80, 0xC2, 0x80}, 2, EILSEQ, untouched},
        {"quadruple cut after three", {0xF1, 0x80, 0x80, 0x41}, 3, EILSEQ, untouched},
        {"quadruple cut by a lead", {0xF0, 0x90, 0xF0}, 2, EILSEQ, untouched},
        // A prefix that is already ill-formed is illegal even when the input
        // ends after it: no later byte can mend it.
        {"cut overlong at the end", {0xE0, 0x80}, 1, EILSEQ, untouched},
        {"cut surrogate at the end", {0xED, 0xA0}, 1, EILSEQ, untouched},
        {"cut value above U+10FFFF at the end", {0xF4, 0x90}, 1, EILSEQ, untouched},
    };
    expect_reads(cases);
}

TEST(Utf8Reader, AWellFormedPrefixCutByTheEndIsIncomplete) {
    // Some later byte could still complete each of these, so the reader consumes nothing and
    // reports EINVAL rather than EILSEQ. ED 9F and F4 8F hold the highest second byte their leads
    // allow; one higher, as in ED A0, would be illegal at once.
    const bytes cases[] = {
        {0xC2}, {0xE0},       {0xE0, 0xA0},       {0xED, 0x9F},       {0xEF, 0xBB},
        {0xF0}, {0xF0, 0x90}, {0xF0, 0x90, 0x80}, {0xF4, 0x8F, 0xBF},
    };
    for (const bytes &input : cases) {
        int status = 0;
        uint32_t inc = 0;
        EXPECT_EQ(read(input, status, inc), 0) << input.size() << " bytes from " << int{input[0]};
        EXPECT_EQ(status, EINVAL);
        EXPECT_EQ(inc, untouched);
    }
}

TEST(Utf8Writer, EveryCharacterReadsBackAfterWriting) {
    // One state serves the whole run, so status is checked after every read: an error left behind
    // would show at the first character that caused it.
    generic_iconv_state st{};
    unsigned char out[4];
    for (uint32_t u = 0; u <= 0x10FFFF; ++u) {
        uint32_t inc = untouched;
        const int accepted = utf8_desc.ucs4_to_inc(&inc, &u, sizeof u);
        // Surrogates are the only values in this range that are refused, and with no inc to write
        // the rest of the round is skipped.
        if (u >= 0xD800 && u <= 0xDFFF) {
            ASSERT_EQ(accepted, 0) << std::hex << u;
            continue;
        }
        ASSERT_EQ(accepted, 4) << std::hex << u;
        ASSERT_EQ(inc, u);
        const int n = utf8_desc.output_char(&st, inc, out, sizeof out);
        // The length grows at 0x80, 0x800 and 0x10000, so 0x7FF takes two bytes and 0x800 three.
        ASSERT_EQ(n, u < 0x80 ? 1 : u < 0x800 ? 2 : u < 0x10000 ? 3 : 4) << std::hex << u;
        uint32_t back = untouched;
        ASSERT_EQ(utf8_desc.read_char(&st, out, static_cast<size_t>(n), &back), n);
        ASSERT_EQ(st.status, 0);
        // The mark does not survive the round trip: EF BB BF reads back as no output instead of
        // 0xFEFF.
        ASSERT_EQ(back, u == 0xFEFF ? ICV_NO_OUTPUT_INC : u) << std::hex << u;
    }
}

TEST(Utf8Writer, WritesNothingWithoutRoomForTheWholeCharacter) {
    // Apart from the mark, the rows are the last one-byte character, the first of two and of three
    // bytes, and the last of four.
    const struct {
        uint32_t u;
        bytes expected;
    } cases[] = {
        {0x7F, {0x7F}},
        {0x80, {0xC2, 0x80}},
        {0x800, {0xE0, 0xA0, 0x80}},
        {0xFEFF, {0xEF, 0xBB, 0xBF}},
        {0x10FFFF, {0xF4, 0x8F, 0xBF, 0xBF}},
    };
    for (const auto &c : cases) {
        generic_iconv_state st{};
        unsigned char out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
        // The room is one byte short, which for 0x7F means none at all. A longer character must
        // not be written in part, since a caller that retries with more room would then output its
        // first bytes twice.
        EXPECT_EQ(utf8_desc.output_char(&st, c.u, out, c.expected.size() - 1), 0) << c.u;
        EXPECT_EQ(st.status, E2BIG);
        EXPECT_EQ(out[0], 0xAA) << "nothing written";
        // The E2BIG from the short call is cleared so that the second attempt starts from a state
        // without an error.
        st.status = 0;
        // With exactly the needed room the call has to succeed. ASSERT stops here otherwise,
        // because the comparison below reads that many bytes from out.
        ASSERT_EQ(utf8_desc.output_char(&st, c.u, out, c.expected.size()),
                  static_cast<int>(c.expected.size()));
        EXPECT_EQ(bytes(out, out + c.expected.size()), c.expected);
    }
}

TEST(Utf8Writer, RejectsWhatIsNoCharacter) {
    // Both ends of the high and the low surrogates, the first value past U+10FFFF, and the largest
    // 32-bit value, which would slip through if the range check were signed.
    for (uint32_t u : {0xD800u, 0xDBFFu, 0xDC00u, 0xDFFFu, 0x110000u, 0xFFFFFFFFu}) {
        uint32_t inc = untouched;
        EXPECT_EQ(utf8_desc.ucs4_to_inc(&inc, &u, sizeof u), 0) << std::hex << u;
        EXPECT_EQ(inc, untouched);
    }
}

TEST(Utf8Codec, TheMarkHasNoCodePointAndDigitsAreAscii) {
    uint32_t ucs4 = untouched;
    size_t len = 0;
    // The mark has no code point to give, so zero and negative results are both accepted as a
    // refusal. A real character returns 4 and sets len to 4, the size of one UCS-4 value.
    EXPECT_LE(utf8_desc.inc_to_ucs4(&ucs4, &len, ICV_NO_OUTPUT_INC), 0);
    EXPECT_EQ(utf8_desc.inc_to_ucs4(&ucs4, &len, 0x1F600), 4);
    EXPECT_EQ(ucs4, 0x1F600u);
    EXPECT_EQ(len, 4u);
    EXPECT_EQ(utf8_desc.hex_to_int('f'), 15);
    // U+FF10 looks like a zero but is not ASCII, so it must not count as part of a hex string.
    EXPECT_EQ(utf8_desc.hex_to_int(0xFF10), -1) << "a fullwidth digit is no digit";
}

}  // namespace
