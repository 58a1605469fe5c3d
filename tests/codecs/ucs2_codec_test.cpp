// The UCS-2 codec's functions, called directly on a state of their own.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "encodings/UCS-2.h"

namespace {

using namespace icv::ucs2;
using bytes = std::vector<unsigned char>;
// Stands for an output variable that a call did not write; none of the inputs here decodes to it.
constexpr uint32_t untouched = 0xDEADBEEF;
// Comparisons go through this mask so that they depend on the three fields alone and not on other
// bits of the word.
constexpr uint32_t all_fields = endianness_set_field | little_endian_field | bom_written_field;

// A state with the byte-order word of both sides created as at open.
class Ucs2Codec : public ::testing::Test {
  protected:
    // A return of 1 means success. A fatal failure here skips the test body but not TearDown,
    // which then frees whatever was created.
    void SetUp() override {
        ASSERT_EQ(init_unicode_udata(&st.from_enc_udata), 1);
        ASSERT_EQ(init_unicode_udata(&st.to_enc_udata), 1);
    }
    void TearDown() override {
        // The fixture owns both words and releases them with free; a null pointer left by a failed
        // setup is harmless there.
        std::free(st.from_enc_udata);
        std::free(st.to_enc_udata);
    }
    // Returns a reference to the live word, so a test can plant a byte order as well as inspect
    // the one the codec has fixed.
    uint32_t &reading_word() { return *static_cast<uint32_t *>(st.from_enc_udata); }
    uint32_t &writing_word() { return *static_cast<uint32_t *>(st.to_enc_udata); }

    // Status and inc are reset before each read so that leftovers of an earlier one cannot satisfy
    // a check. The byte-order word is kept and carries over from read to read.
    int read(const bytes &input, uint32_t &inc) {
        st.status = 0;
        inc = untouched;
        return read_ucs2_char(&st, input.data(), input.size(), &inc);
    }

    // Value initialization makes both data pointers null, which is how init_unicode_udata finds
    // them on its first call.
    generic_iconv_state st{};
};

struct read_case {
    bytes input;
    int result;
    int status;
    uint32_t inc;
};

// An illegal unit still returns its length, 2, and is told apart only by the status; just the
// incomplete unit returns 0. In both cases inc stays unwritten.
TEST_F(Ucs2Codec, ReadClassifiesEachUnit) {
    // The cases share one state: the first fixes little-endian order, which is why FF FE is then
    // the mark U+FEFF and FE FF the illegal U+FFFE. The third case has an extra byte, which must
    // be ignored.
    const read_case cases[] = {
        {{0x41, 0x00}, 2, 0, 0x41},
        {{0x00, 0x00}, 2, 0, 0x00},
        {{0x41, 0x00, 0x42}, 2, 0, 0x41},
        {{0xFF, 0xD7}, 2, 0, 0xD7FF},
        {{0x00, 0xE0}, 2, 0, 0xE000},
        {{0xFD, 0xFF}, 2, 0, 0xFFFD},
        {{0xFF, 0xFE}, 2, 0, ICV_NO_OUTPUT_INC},
        {{0x00, 0xD8}, 2, EILSEQ, untouched},
        {{0xFF, 0xDB}, 2, EILSEQ, untouched},
        {{0x00, 0xDC}, 2, EILSEQ, untouched},
        {{0xFF, 0xDF}, 2, EILSEQ, untouched},
        {{0xFE, 0xFF}, 2, EILSEQ, untouched},  // a mark in the other order
        {{0xFF, 0xFF}, 2, EILSEQ, untouched},
        {{0x41}, 0, EINVAL, untouched},
    };
    for (const read_case &c : cases) {
        SCOPED_TRACE(::testing::Message() << ::testing::PrintToString(c.input));
        uint32_t inc = 0;
        EXPECT_EQ(read(c.input, inc), c.result);
        EXPECT_EQ(st.status, c.status);
        EXPECT_EQ(inc, c.inc);
    }
}

TEST_F(Ucs2Codec, FirstWholeReadFixesTheByteOrder) {
    uint32_t inc = 0;
    EXPECT_EQ(reading_word() & all_fields, 0u);
    EXPECT_EQ(read({0x41}, inc), 0);
    EXPECT_EQ(reading_word() & all_fields, 0u) << "an incomplete unit fixes nothing";
    // The very first whole unit is a mark in big-endian order, yet it must fix the order as
    // little-endian like any other unit.
    EXPECT_EQ(read({0xFE, 0xFF}, inc), 2);
    EXPECT_EQ(reading_word() & all_fields, 0x111u);
    // Had the order turned, these bytes would read as 0x4230.
    EXPECT_EQ(read({0x42, 0x30}, inc), 2);
    EXPECT_EQ(inc, 0x3042u) << "the reversed mark did not turn the order";
}

// Init creates the word when the pointer is null and otherwise only clears it. A second allocation
// would lose the old block, since TearDown frees just the current pointer.
TEST_F(Ucs2Codec, InitResetsExistingDataWithoutReallocating) {
    uint32_t inc = 0;
    ASSERT_EQ(read({0x41, 0x00}, inc), 2);
    void *const before = st.from_enc_udata;
    EXPECT_EQ(init_unicode_udata(&st.from_enc_udata), 1);
    EXPECT_EQ(st.from_enc_udata, before);
    EXPECT_EQ(reading_word() & all_fields, 0u);
    // After the reset the order is open again, and the next whole read fixes it once more.
    EXPECT_EQ(read({0x41, 0x00}, inc), 2);
    EXPECT_EQ(reading_word() & all_fields, 0x111u);
}

TEST_F(Ucs2Codec, ReaderHonoursAFixedBigEndianWord) {
    // Fields are tested for non-zero only; a fixed word without the
    // little-endian field reads the high byte first.
    reading_word() = 0x002;
    uint32_t inc = 0;
    EXPECT_EQ(read({0x30, 0x42}, inc), 2);
    EXPECT_EQ(inc, 0x3042u);
    // The same bytes that little-endian reading rejects as U+FFFE are the mark U+FEFF here, so
    // they are consumed without output.
    EXPECT_EQ(read({0xFE, 0xFF}, inc), 2);
    EXPECT_EQ(inc, ICV_NO_OUTPUT_INC);
    EXPECT_EQ(reading_word(), 0x002u);
}

TEST_F(Ucs2Codec, OutputWritesLowByteFirstAndNeverAMark) {
    bytes out(6, 0x7F);
    // One byte of room is too little for a unit: the call returns 0, sets E2BIG and leaves the
    // buffer as it was, not half written.
    EXPECT_EQ(output_ucs2_char(&st, 0x3042, out.data(), 1), 0);
    EXPECT_EQ(st.status, E2BIG);
    EXPECT_EQ(out, bytes(6, 0x7F));
    // Cleared so that the last check shows the successful call reporting no error of its own.
    st.status = 0;
    EXPECT_EQ(output_ucs2_char(&st, 0x3042, out.data(), 2), 2);
    EXPECT_EQ(out, (bytes{0x42, 0x30, 0x7F, 0x7F, 0x7F, 0x7F}));
    // The field for a written mark is set although no mark went out, so later units do not get one
    // either.
    EXPECT_EQ(writing_word() & all_fields, 0x111u);
    EXPECT_EQ(st.status, 0);
}

TEST_F(Ucs2Codec, OutputWritesAPendingMarkWithTheFirstUnit) {
    // A byte order fixed to big-endian with the mark still due.
    writing_word() = 0x001;
    bytes out(6, 0x7F);
    // The mark and the unit need 2 + 2 = 4 bytes and go out together or not at all. Writing the
    // mark alone into three bytes would make a retry with more room repeat it.
    EXPECT_EQ(output_ucs2_char(&st, 0x3042, out.data(), 3), 0);
    EXPECT_EQ(st.status, E2BIG);
    EXPECT_EQ(writing_word(), 0x001u) << "the mark is still due";
    EXPECT_EQ(out, bytes(6, 0x7F));
    EXPECT_EQ(output_ucs2_char(&st, 0x3042, out.data(), 4), 4);
    EXPECT_EQ(out, (bytes{0xFE, 0xFF, 0x30, 0x42, 0x7F, 0x7F}));
    EXPECT_NE(writing_word() & bom_written_field, 0u);
    // Two bytes of room now suffice because the mark is no longer due. The unit lands at the start
    // of the same buffer, which is why the old bytes 30 42 remain behind it.
    EXPECT_EQ(output_ucs2_char(&st, 0x41, out.data(), 2), 2);
    EXPECT_EQ(out, (bytes{0x00, 0x41, 0x30, 0x42, 0x7F, 0x7F}));
}

// The no-output value has no character behind it, so -1 is returned and neither the code point nor
// the length is written.
TEST(Ucs2Mapping, IncToUcs4PassesEveryIncButTheNoOutputMark) {
    uint32_t u = untouched;
    size_t len = 0;
    EXPECT_EQ(ucs2_inc_to_ucs4(&u, &len, ICV_NO_OUTPUT_INC), -1);
    EXPECT_EQ(u, untouched);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(ucs2_inc_to_ucs4(&u, &len, 0xAC00), 4);
    EXPECT_EQ(u, 0xAC00u);
    EXPECT_EQ(len, 4u);
}

// Success returns the four bytes taken from the UCS-4 side, refusal returns 0 and leaves inc
// alone. 0x1FEFF and 0x10000 have acceptable low halves, so cutting to 16 bits before the range
// check would let them through.
TEST(Ucs2Mapping, Ucs4ToIncRejectsWhatUcs2CannotHold) {
    const std::pair<uint32_t, bool> cases[] = {
        {0x0000, true},  {0xD7FF, true},  {0xE000, true},   {0xFEFF, true},
        {0xFFFD, true},  {0xD800, false}, {0xDC00, false},  {0xDFFF, false},
        {0xFFFE, false}, {0xFFFF, false}, {0x10000, false}, {0x1FEFF, false},
    };
    for (const auto &[u, representable] : cases) {
        uint32_t inc = untouched;
        EXPECT_EQ(ucs4_to_ucs2_inc(&inc, &u, sizeof u), representable ? 4 : 0)
            << std::hex << "U+" << u;
        EXPECT_EQ(inc, representable ? u : untouched) << std::hex << "U+" << u;
    }
}

}  // namespace
