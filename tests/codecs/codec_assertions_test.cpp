// Programming errors in calls to the codecs stop the process with a report
// that names the condition, the source and the function.
#include <gtest/gtest.h>

#include <string>

#include "encodings/JOHAP92.h"
#include "encodings/UCS-2.h"
#include "encodings/encoding_common.h"
#include "tests/support/death_test_style.h"

namespace {

// Breaks one precondition per call and checks the report the dying process prints. EXPECT_DEATH
// treats the expected text as a regular expression, so the condition is escaped first and then set
// into the full report line. The fixture supplies a valid state, input and output, which leaves
// the argument under test as the only bad one. The last test covers the permitted lengths of the
// byte assembly without a death.
std::string escaped(const std::string &text) {
    std::string out;
    for (char c : text) {
        // "sizeof(unsigned)" becomes "sizeof\(unsigned\)"; bare parentheses would form a group and
        // not match the printed ones.
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            out += '\\';
        out += c;
    }
    return out;
}

// The whole report line but the line number.
std::string report(const std::string &expression, const std::string &file,
                   const std::string &function) {
    return "Assertion failed: " + escaped(expression) + ", file " + file +
           ", line [0-9]+, function " + function + "\n";
}

// The report quotes the whole condition, so one pattern serves whichever of the three arguments is
// missing.
const std::string reader_guard = "st != NULL && inbuf != NULL && inbytesleft != 0";

class CodecAssertionDeathTest : public ::testing::Test {
  protected:
    void SetUp() override { use_clean_death_test_children(); }
    generic_iconv_state st{};
    const unsigned char input[2] = {0x41, 0x00};
    uint32_t inc = 0;
};

TEST_F(CodecAssertionDeathTest, Ucs2ReaderRejectsMissingArguments) {
    const std::string expected = report(reader_guard, "UCS-2", "read_ucs2_char");
    EXPECT_DEATH(icv::ucs2::read_ucs2_char(nullptr, input, 2, &inc), expected);
    EXPECT_DEATH(icv::ucs2::read_ucs2_char(&st, nullptr, 2, &inc), expected);
    EXPECT_DEATH(icv::ucs2::read_ucs2_char(&st, input, 0, &inc), expected);
}

TEST_F(CodecAssertionDeathTest, Johap92ReaderRejectsMissingArguments) {
    const std::string expected = report(reader_guard, "JOHAP92", "read_johap92_char");
    EXPECT_DEATH(icv::johap92::read_johap92_char(nullptr, input, 2, &inc), expected);
    EXPECT_DEATH(icv::johap92::read_johap92_char(&st, nullptr, 2, &inc), expected);
    EXPECT_DEATH(icv::johap92::read_johap92_char(&st, input, 0, &inc), expected);
}

TEST_F(CodecAssertionDeathTest, Ucs2MapsExactlyOneValue) {
    const uint32_t ucs4[2] = {0x41, 0x42};
    // The length counts bytes: 8 is two values and 0 is none, while only 4 is accepted.
    EXPECT_DEATH(icv::ucs2::ucs4_to_ucs2_inc(&inc, ucs4, 8),
                 report("ucs4_len == sizeof(unsigned)", "UCS-2", "ucs4_to_ucs2_inc"));
    EXPECT_DEATH(icv::ucs2::ucs4_to_ucs2_inc(&inc, ucs4, 0),
                 report("ucs4_len == sizeof(unsigned)", "UCS-2", "ucs4_to_ucs2_inc"));
}

TEST_F(CodecAssertionDeathTest, IncAssemblyTakesAtMostFourBytes) {
    const unsigned char five[5] = {1, 2, 3, 4, 5};
    EXPECT_DEATH(icv::mb_to_inc(five, 5, &inc), report("len <= 4", "encoding_common", "mb_to_inc"));
}

TEST(IncAssembly, IsTheBigEndianValueOfTheBytes) {
    const unsigned char four[4] = {0x12, 0x34, 0x56, 0x78};
    // Starts with all four bytes filled, and is reused below, so that bits left over from an
    // earlier value would show.
    uint32_t inc = 0xDEADBEEF;
    icv::mb_to_inc(four, 4, &inc);
    EXPECT_EQ(inc, 0x12345678u);
    icv::mb_to_inc(four, 1, &inc);
    EXPECT_EQ(inc, 0x12u);
    icv::mb_to_inc(four, 0, &inc);
    EXPECT_EQ(inc, 0u);
}

}  // namespace
