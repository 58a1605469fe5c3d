// Several inputs in order, standard input, and characters split across
// reads at every buffer boundary.
#include <gtest/gtest.h>

#include "tests/cli/cli_support.h"

using namespace icv::test;

namespace {

TEST(Inputs, FilesAndStandardInputAreConvertedInTheOrderGiven) {
    scratch_dir dir;
    const std::string a = dir.file("a.u", u("one "));
    const std::string b = dir.file("b.u", u("two "));
    run_options o;
    o.input = u("stdin ");
    const program_result r = icvconv({a, "-", b, a}, o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "one stdin two one ");
}

TEST(Inputs, WithoutFilesStandardInputIsConverted) {
    EXPECT_EQ(icvconv_stdin({}, u("abc")).out, "abc");
}

// A reset with output ends every input: what the first file holds back is
// written as text, and the second file starts afresh.
TEST(Inputs, EachFileEndsWithAResetWithOutput) {
    scratch_dir dir;
    const std::string a = dir.file("a.u", u("xIL-"));
    const std::string b = dir.file("b.u", u("-41"));
    const program_result r = icvconv({"--restore-hex=illegal", a, b});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "xIL--41");
    EXPECT_EQ(icvconv_stdin({"--restore-hex=illegal"}, u("xIL--41")).out, "x\x41");
}

TEST(Inputs, ACharacterCannotBeSplitAcrossTwoFiles) {
    scratch_dir dir;
    const std::string a = dir.file("a.u", u("A") + "B");
    const std::string b = dir.file("b.u", std::string("\0C\0", 3));
    const program_result r = icvconv({a, b});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "A");
    EXPECT_NE(r.err.find(a + ": incomplete character at end of input at byte offset 2"),
              std::string::npos)
        << r.err;
}

// With every small buffer size the output is the same as with the default
// buffer. `step` 2 keeps the reads on character boundaries.
void expect_same_output_for_every_buffer_size(const std::string &input,
                                              std::vector<std::string> args, int step) {
    scratch_dir dir;
    args.push_back(dir.file("in.u", input));
    const program_result whole = icvconv(args);
    ASSERT_EQ(whole.exit_code, 0) << whole.err;
    for (int size = step; size <= static_cast<int>(input.size()) + 1; size += step) {
        std::vector<std::string> split = args;
        split.push_back("--buffer-size=" + std::to_string(size));
        const program_result r = icvconv(split);
        EXPECT_EQ(r.exit_code, 0) << "buffer size " << size << ": " << r.err;
        EXPECT_EQ(r.out, whole.out) << "buffer size " << size;
        EXPECT_EQ(r.err, whole.err) << "buffer size " << size;
    }
}

// Hangul, ASCII, a symbol from the table, an unmappable and an illegal
// character, split at every byte.
TEST(Buffers, ASplitCharacterIsCarriedOverAtEveryBoundary) {
    const std::string input =
        u({0xAC00, 0x41, 0x3000, 0xD7A3, 0xE9, 0xD800, 0x42, 0xE9, 0xE9, 0xDFFF, 0xAC01});
    for (const auto &options : std::initializer_list<std::vector<std::string>>{
             {"-c"},
             {"--illegal=hex", "--unmappable=hex", "-v"},
             {"--illegal=replace", "--unmappable=replace", "-v"}})
        expect_same_output_for_every_buffer_size(input, options, 1);
}

// Hex strings split between two reads are still restored. The module gives
// up a string when its input ends inside one of the string's characters, so
// here the reads end between characters.
TEST(Buffers, HexStringsAreRestoredAcrossReads) {
    const std::string input = u({0xAC00}) + u("IL--C1 IL-x NI--41 NI--4") + u({0xE9}) + u("IL--41");
    expect_same_output_for_every_buffer_size(input, {"-c", "--restore-hex=both", "-v"}, 2);
}

TEST(Buffers, AnErrorIsReportedAtTheSameOffsetWhateverTheBufferSize) {
    const std::string input = u("abcdef") + u({0xDC00}) + u("gh");
    for (const char *size : {"1", "2", "3", "5", "16"}) {
        const program_result r = icvconv_stdin({"--buffer-size", size}, input);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, "abcdef");
        EXPECT_NE(r.err.find("illegal input at byte offset 12 (bytes 00 DC)"), std::string::npos)
            << "buffer size " << size << ": " << r.err;
    }
}

// A module that writes ten bytes for every byte fills the output buffer:
// the converter writes out what it has and goes on, and recovers the count
// of the call that ran out of room.
TEST(Buffers, AFullOutputBufferIsWrittenOutAndTheConversionGoesOn) {
    std::string input;
    for (int i = 0; i < 5000; ++i)
        input += static_cast<char>('a' + i % 26);
    const program_result r = icvconv_stdin({"--module-dir", ICV_TEST_FAKE_MODULE_DIR, "-f", "FAKE",
                                            "-t", "TENFOLD", "--buffer-size=1000", "-v"},
                                           input);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::string expected;
    for (char c : input)
        expected.append(10, c);
    EXPECT_EQ(r.out, expected);
    EXPECT_NE(r.err.find(", 0 characters without an identical TENFOLD character"),
              std::string::npos)
        << r.err;
}

}  // namespace
