// What icvconv writes for each behavior option, byte for byte.
#include <gtest/gtest.h>

#include "tests/cli/cli_support.h"

using namespace icv::test;

namespace {

// U+AC00, "A", U+00E9 (no JOHAP92 character), a surrogate (illegal), "B".
const std::string mixed = u({0xAC00, 0x41, 0xE9, 0xD800, 0x42});

// One run of the program: its arguments, the bytes for standard input and the exact bytes it must
// write to standard output. The name becomes part of the test's name.
struct output_case {
    const char *name;
    std::vector<std::string> args;
    std::string input;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages;
// without it, it would dump the bytes of the struct.
void PrintTo(const output_case &c, std::ostream *os) {
    *os << c.name;
}

class Output : public ::testing::TestWithParam<output_case> {};

// Success must also be silent: text on standard error fails a case even when the output is right,
// and that includes the cases that drop or replace characters.
TEST_P(Output, IsExactlyTheExpectedBytes) {
    const output_case &c = GetParam();
    const program_result r = icvconv_stdin(c.args, c.input);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Strings compare by length, so zero bytes count; an expected literal that holds one needs an
    // explicit length, as the NUL case has.
    EXPECT_EQ(r.out, c.expected);
}

// The hex cases show the bytes in input order: U+00E9 is E9 00 and gives NI--E9NI--00, while the
// surrogate D800 is 00 D8 and gives IL--00IL--D8. Replacing writes one ? for a character, not one
// for each of its bytes. Expected strings are split after \x61 because A and B are hex digits and
// would otherwise extend the escape. The last argument turns the case's name into the test's
// suffix, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Output,
    ::testing::Values(
        output_case{"DefaultPair", {}, u({0xAC00, 0x41}), "\x88\x61\x41"},
        output_case{
            "NamedPairInAnyCase", {"-f", "ucs-2le", "-t", "johap92"}, u({0xAC00}), "\x88\x61"},
        // Every pair by its sets' usual spellings, in any letter case.
        output_case{"Utf8AsUtf8", {"-f", "utf8"}, "\xED\x95\x9C", "\xD0\x65"},
        output_case{"Utf8AsUtf_8", {"-f", "Utf_8"}, "\xED\x95\x9C", "\xD0\x65"},
        output_case{"Johap92ToUtf8", {"-f", "johap-92", "-t", "utf-8"}, "\xD0\x65", "\xED\x95\x9C"},
        output_case{"Ucs2leSpelledUcs2le", {"-f", "ucs2le"}, u({0xD55C}), "\xD0\x65"},
        output_case{"NulConvertsToAZeroByte", {}, u({0x41, 0, 0x42}), std::string("A\0B", 3)},
        output_case{"ByteOrderMarkIsDropped", {}, u({0xFEFF, 0x41}), "A"},
        output_case{"UnmappableReplaceIsQuiet", {"--unmappable=replace"}, u({0xE9, 0x41}), "?A"},
        output_case{"DashCDropsIllegalAndUnmappable",
                    {"-c"},
                    mixed,
                    "\x88\x61"
                    "AB"},
        output_case{"IgnoreSuffixIsDashC",
                    {"-t", "JOHAP92//IGNORE"},
                    mixed,
                    "\x88\x61"
                    "AB"},
        output_case{"SuffixesInAnyCase",
                    {"-t", "JOHAP92//ignore"},
                    mixed,
                    "\x88\x61"
                    "AB"},
        output_case{"IllegalReplace",
                    {"--illegal=replace", "--unmappable=replace"},
                    mixed,
                    "\x88\x61"
                    "A??B"},
        output_case{"IllegalDiscard",
                    {"--illegal=discard", "--unmappable=replace"},
                    mixed,
                    "\x88\x61"
                    "A?B"},
        output_case{"IllegalHex",
                    {"--illegal=hex", "--unmappable=replace"},
                    mixed,
                    "\x88\x61"
                    "A?IL--00IL--D8B"},
        output_case{"UnmappableHex",
                    {"--illegal=discard", "--unmappable=hex"},
                    mixed,
                    "\x88\x61"
                    "ANI--E9NI--00B"},
        output_case{"UnmappableDiscard", {"--unmappable=discard"}, u({0xE9, 0x41}), "A"},
        output_case{"RawBehaviorWord",
                    {"--behavior=0x1200"},
                    mixed,
                    "\x88\x61"
                    "ANI--E9NI--00IL--00IL--D8B"},
        output_case{
            "RestoreIllegalHex", {"--restore-hex=illegal"}, u("IL--C1NI--41"), "\xC1NI--41"},
        output_case{"RestoreNonIdHex", {"--restore-hex=non-id"}, u("IL--C1NI--41"), "IL--C1\x41"},
        output_case{"RestoreBoth", {"--restore-hex=both"}, u("IL--C1NI--41"), "\xC1\x41"},
        output_case{
            "RestoringHeldAtTheEndIsWrittenAsText", {"--restore-hex=illegal"}, u("AIL-"), "AIL-"},
        output_case{"EmptyInput", {}, "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// The Quick start's command on the shipped sample.
TEST(Sample, ConvertsToTheShippedJohap92) {
    const std::string dir = ICV_TEST_EXAMPLES_DIR;
    // The sample is passed as a file argument with no options, so this also covers the default
    // pair and input that does not come from standard input.
    const program_result r = icvconv({dir + "/sample.ucs2le"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, read_file(dir + "/sample.johap92"));
}

#ifdef ICV_TEST_TRANSLIT_MODULE_DIR
// The test plug-in turns U+00E9 into "e" and U+20AC into "EUR".
struct translit_case {
    // There is no input field because the cases share one input, set in the test body.
    const char *name;
    std::vector<std::string> args;
    std::string expected;
};

void PrintTo(const translit_case &c, std::ostream *os) {
    *os << c.name;
}

class Transliteration : public ::testing::TestWithParam<translit_case> {};

TEST_P(Transliteration, UsesThePlugIn) {
    std::vector<std::string> args{"--module-dir", ICV_TEST_TRANSLIT_MODULE_DIR};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    // One input holds both kinds: two characters for the plug-in and the surrogate D800, which is
    // illegal rather than unmappable, so the illegal setting and not the plug-in decides on it.
    const program_result r = icvconv_stdin(args, u({0xE9, 0x20AC, 0xD800, 0x41}));
    EXPECT_EQ(r.out, GetParam().expected);
}

// The expected texts differ only at the surrogate: discard, -c and //IGNORE leave nothing between
// EUR and A, and replace leaves one ?.
INSTANTIATE_TEST_SUITE_P(
    Cases, Transliteration,
    ::testing::Values(
        translit_case{"TranslitSuffix", {"-t", "JOHAP92//TRANSLIT", "--illegal=discard"}, "eEURA"},
        translit_case{
            "UnmappableTranslit", {"--unmappable=translit", "--illegal=replace"}, "eEUR?A"},
        // Dropping yields to transliterating; illegal input is still dropped.
        translit_case{"TranslitAndIgnore", {"-t", "JOHAP92//TRANSLIT//IGNORE"}, "eEURA"},
        translit_case{"DashCWithTranslit", {"-c", "-t", "JOHAP92//TRANSLIT"}, "eEURA"}),
    [](const auto &info) { return std::string(info.param.name); });
#endif

}  // namespace
