// icv::convert and icv_host_convert_text over the real modules. Built as
// C++17: the public C++ header must not need more.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "johap92conv/icv_host.hpp"

// Converts whole texts and compares all that comes back: bytes, error, stop offset, message and
// count of replaced characters. Most tests walk a table of cases through the local convert(),
// which returns the result by value. The last two call the C functions directly, which report
// through caller-owned records and leave a buffer that the test must free. Inputs are raw bytes
// with embedded NULs, so lengths are carried by std::string or passed explicitly, never measured.
static_assert(__cplusplus < 202002L, "this test checks that the header compiles as C++17");

namespace {

using namespace std::string_literals;

// Supplies the test build's module folder, so a case needs only names, bytes and a behavior word;
// 0 sets no flag.
icv::convert_result convert(const std::string &from, const std::string &to,
                            const std::string &input, int behavior = 0) {
    return icv::convert(from, to, input, {behavior, ICV_TEST_MODULE_DIR});
}

TEST(ConvertText, WholeTextsBothWays) {
    // A hex escape takes every hex digit after it, so the literals are split: "\x61A" would be one
    // oversized escape, while "\x61" "A" gives the bytes 61 41.
    struct {
        const char *name, *from, *to;
        std::string input, output;
        int behavior;
    } const cases[] = {
        {"syllable and letter", "UCS-2LE", "JOHAP92",
         "\x00\xac"s
         "A\0"s,
         "\x88\x61"s
         "A",
         0},
        {"empty text", "UCS-2LE", "JOHAP92", "", "", 0},
        {"back again", "JOHAP92", "UCS-2LE",
         "\x88\x61"s
         "A",
         "\x00\xac"s
         "A\0"s,
         0},
        // Held by the restorer until the text ends: written by the final reset.
        {"held at the end", "UCS-2LE", "JOHAP92", "I\0L\0-\0"s, "IL-", ICV_ILLEGAL_RESTORE_HEX},
    };
    for (const auto &c : cases) {
        // Names the row in a failure. The checks below are EXPECT, so one bad row does not hide
        // the later ones.
        SCOPED_TRACE(c.name);
        const icv::convert_result r = convert(c.from, c.to, c.input, c.behavior);
        EXPECT_TRUE(r) << r.message;
        EXPECT_EQ(r.bytes, c.output);
    }
}

// Hex strings make the output many times longer than the input: the buffer
// grows without losing or repeating anything.
TEST(ConvertText, OutputFarLongerThanTheInputGrows) {
    const std::string thai = "\x01\x0e"s;  // U+0E01, which JOHAP92 lacks
    // Converting one character alone yields the expected hex string, so the test does not depend
    // on how it is spelled.
    const icv::convert_result one = convert("UCS-2LE", "JOHAP92", thai, ICV_NON_ID_REPLACE_HEX);
    ASSERT_TRUE(one) << one.message;
    // Without this the long run below could pass without its output ever outgrowing its input.
    ASSERT_GT(one.bytes.size(), thai.size());
    std::string input, expected;
    for (int i = 0; i < 5000; ++i) {
        input += thai;
        expected += one.bytes;
    }
    const icv::convert_result all = convert("UCS-2LE", "JOHAP92", input, ICV_NON_ID_REPLACE_HEX);
    ASSERT_TRUE(all) << all.message;
    EXPECT_EQ(all.bytes, expected);
}

TEST(ConvertText, FailuresNameTheErrorAndWhereTheTextStopped) {
    // In the first row "A" fills bytes 0 and 1, so the lone surrogate D800 stands at offset 2 and
    // "B" is not reached. In the second, three bytes leave a single 00 at offset 2, half a
    // character.
    struct {
        const char *name, *to;
        std::string input;
        int error;
        size_t offset;
        std::string before, message;
    } const cases[] = {
        {"illegal input", "JOHAP92",
         "A\0"s
         "\x00\xd8"s
         "B\0"s,
         EILSEQ, 2, "A", "UCS-2LE to JOHAP92: illegal input at byte offset 2"},
        {"incomplete last character", "JOHAP92",
         "A\0"s
         "\x00"s,
         EINVAL, 2, "A",
         "UCS-2LE to JOHAP92: incomplete character at end of input (byte offset 2)"},
        {"no module", "NOPE", "A\0"s, ENOENT, 0, "", "no module for UCS-2LE to NOPE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const icv::convert_result r = convert("UCS-2LE", c.to, c.input);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.error_offset, c.offset);
        // What was converted before the stop is still handed over with the error.
        EXPECT_EQ(r.bytes, c.before);
        // rfind with position 0 matches only at the start, so a message may go on after the
        // expected part.
        EXPECT_EQ(r.message.rfind(c.message, 0), 0u) << r.message;
    }
}

// The count of characters written otherwise than as themselves, also where
// a call that ran out of room or stopped at bad input returned none.
TEST(ConvertText, CountsTheCharactersTheTargetLacks) {
    const std::string e_acute = "\xe9\x00"s, thai = "\x01\x0e"s, hangul = "\x00\xac"s;
    std::string many_thai;
    // The "A" maps to itself, so 10000 characters must give a count of only 5000.
    for (int i = 0; i < 5000; ++i)
        many_thai += thai + "A\0"s;
    struct {
        const char *name, *from, *to;
        std::string input;
        int behavior;
        // Expected even when error is set: in "before illegal input" the first two characters
        // count, and the one after D800 is not reached.
        size_t replaced;
        int error;
    } const cases[] = {
        {"none", "UCS-2LE", "JOHAP92", hangul + "A\0"s, 0, 0, 0},
        {"written as ?", "UCS-2LE", "JOHAP92", e_acute + hangul + e_acute, 0, 2, 0},
        {"dropped", "UCS-2LE", "JOHAP92", e_acute + e_acute + thai, ICV_NON_ID_DISCARD, 3, 0},
        // Hex strings outgrow the first room: the calls that ran out of it
        // returned no count.
        {"as hex, many", "UCS-2LE", "JOHAP92", many_thai, ICV_NON_ID_REPLACE_HEX, 5000, 0},
        {"before illegal input", "UCS-2LE", "JOHAP92", e_acute + thai + "\x00\xd8"s + e_acute, 0, 2,
         EILSEQ},
        {"before an incomplete end", "UCS-2LE", "JOHAP92", e_acute + "A\0\x00"s, 0, 1, EINVAL},
        {"illegal input replaced is not counted", "UCS-2LE", "JOHAP92", "\x00\xd8"s + e_acute,
         ICV_REPLACE_INVALID, 1, 0},
        {"every character maps", "JOHAP92", "UTF-8",
         "\x88\x61"s
         "A",
         0, 0, 0},
        {"from UTF-8", "UTF-8", "JOHAP92", "caf\xc3\xa9 \xe2\x82\xac"s, 0, 2, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const icv::convert_result r = convert(c.from, c.to, c.input, c.behavior);
        EXPECT_EQ(r.error, c.error) << r.message;
        EXPECT_EQ(r.replaced, c.replaced);
    }
}

TEST(ConvertText, TheCountsStructureSaysItsSize) {
    const char input[] = "\xe9\x00\xe9\x00";
    // Plays a caller whose structure has grown by a field: size covers the whole of it, yet the
    // value 77 behind the known fields must survive.
    struct larger {
        icv_host_text_counts counts;
        size_t later_field;
    } room{};
    room.counts.size = sizeof room;
    room.later_field = 77;
    icv_host_text text{};
    icv_host_error err{};
    ASSERT_EQ(icv_host_convert_text_counted("UCS-2LE", "JOHAP92", input, 4, 0, ICV_TEST_MODULE_DIR,
                                            &text, &room.counts, &err),
              0)
        << err.message;
    std::free(text.data);
    EXPECT_EQ(room.counts.replaced, 2u);
    EXPECT_EQ(room.later_field, 77u);

    icv_host_text_counts small{};
    // Claims room for the size field alone, so replaced lies outside the structure and its 5 must
    // stay unwritten.
    small.size = sizeof small.size;
    small.replaced = 5;
    EXPECT_EQ(icv_host_convert_text_counted("UCS-2LE", "JOHAP92", input, 4, 0, ICV_TEST_MODULE_DIR,
                                            &text, &small, &err),
              -1);
    EXPECT_EQ(err.code, EINVAL);
    EXPECT_NE(std::string(err.message).find("sizeof(icv_host_text_counts)"), std::string::npos);
    // text still held the pointer freed above, so null here shows that the failed call cleared it.
    EXPECT_EQ(text.data, nullptr);
    EXPECT_EQ(small.replaced, 5u);
}

TEST(ConvertText, TheCFunctionGivesAnEndedBufferAndRefusesMissingArguments) {
    icv_host_text text{};
    icv_host_error err{};
    const char input[] =
        "\x00\xac"
        "A";  // with its NUL: U+AC00 "A"
    ASSERT_EQ(
        icv_host_convert_text("UCS-2LE", "JOHAP92", input, 4, 0, ICV_TEST_MODULE_DIR, &text, &err),
        0)
        << err.message;
    ASSERT_NE(text.data, nullptr);
    // Reading up to the first NUL shows the buffer is terminated; a length is deliberately not
    // used.
    EXPECT_EQ(std::string(text.data),
              "\x88\x61"
              "A");
    std::free(text.data);

    // Cleared so that the EINVAL below can only come from the next call.
    errno = 0;
    EXPECT_EQ(icv_host_convert_text("UCS-2LE", "JOHAP92", input, 4, 0, nullptr, nullptr, &err), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(icv_host_convert_text("UCS-2LE", "JOHAP92", nullptr, 4, 0, nullptr, &text, &err), -1);
    EXPECT_EQ(err.code, EINVAL);
    // Again the freed pointer was still in text, and the refusal must replace it.
    EXPECT_EQ(text.data, nullptr);
}

}  // namespace
