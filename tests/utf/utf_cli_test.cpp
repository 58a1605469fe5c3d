// icvconv on UTF-8 and UTF-16 text.
#include <gtest/gtest.h>

#include "tests/cli/cli_support.h"

namespace {

using namespace icv::test;

TEST(UtfCli, KoreanUtf8GivesTheBytesOfTheUcs2leModule) {
    const program_result from_utf8 = icvconv_stdin({"-f", "UTF-8"}, "한국어\n");
    // The same four characters as UTF-16 units, converted without -f and so through the tool's
    // default source set.
    const program_result from_ucs2 = icvconv_stdin({}, u({0xD55C, 0xAD6D, 0xC5B4, 0x0A}));
    EXPECT_EQ(from_utf8.exit_code, 0);
    EXPECT_EQ(from_ucs2.exit_code, 0);
    EXPECT_EQ(from_utf8.out, from_ucs2.out);
    // Comparing the two outputs alone would pass if both were wrong in the same way, so the bytes
    // are spelled out too.
    EXPECT_EQ(from_utf8.out, "\xD0\x65\x8A\x82\xB4\xE1\n");
}

// A stop names the illegal character's own bytes, however many bytes the
// reader had to see to call it so.
TEST(UtfCli, IllegalInputIsNamedByItsOffsetAndBytes) {
    // Some literals are split because a hex escape takes every hex digit after it: \x80 followed
    // by c would be read as one number. The big-endian input states its length of 6 because it
    // contains NUL bytes.
    const struct {
        const char *set;
        std::string input;
        const char *message;
    } cases[] = {
        {"UTF-8",
         "ab\xE1\x80"
         "c",
         "illegal input at byte offset 2 (bytes E1 80)"},
        {"UTF-8", "\xED\x95\x9C\xC0\xAF", "illegal input at byte offset 3 (bytes C0)"},
        {"UTF-8",
         "a\xF0\x9F\x98"
         "b",
         "illegal input at byte offset 1 (bytes F0 9F 98)"},
        {"UTF-8", "a\xED\xA0\x80", "illegal input at byte offset 1 (bytes ED)"},
        {"UTF-8", "a\xF0\x9F",
         "incomplete character at end of input at byte offset 1 (bytes F0 9F)"},
        {"UTF-16LE", u("ab") + u({0xDC00}) + u("c"),
         "illegal input at byte offset 4 (bytes 00 DC)"},
        {"UTF-16BE", std::string("\0a\xD8\x3D\0b", 6),
         "illegal input at byte offset 2 (bytes D8 3D)"},
    };
    for (const auto &c : cases) {
        const program_result r = icvconv_stdin({"-f", c.set}, c.input);
        EXPECT_EQ(r.exit_code, 1) << c.set;
        // The message is searched for within the error output, so other text around it does not
        // matter.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.set << ": " << r.err;
    }
}

}  // namespace
