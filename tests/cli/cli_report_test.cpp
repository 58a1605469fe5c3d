// What icvconv tells about itself and the run: -v, --progress, --help,
// --version, -l and where it looks for modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_support.h"

using namespace icv::test;

namespace {

struct verbose_case {
    const char *name;
    std::vector<std::string> args;
    std::string line;  // the per-input line after "icvconv: standard input: "
};

void PrintTo(const verbose_case &c, std::ostream *os) {
    *os << c.name;
}

class Verbose : public ::testing::TestWithParam<verbose_case> {};

// é twice (no JOHAP92 character), a surrogate twice (illegal), Hangul.
const std::string counted_input = u({0xE9, 0xD800, 0xAC00, 0xE9, 0xDBFF});

TEST_P(Verbose, ReportsBytesAndCharactersForEveryBufferSize) {
    for (const char *size : {"131072", "3", "1"}) {
        std::vector<std::string> args = GetParam().args;
        args.push_back("-v");
        args.push_back(std::string("--buffer-size=") + size);
        const program_result r = icvconv_stdin(args, counted_input);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(r.err.find("icvconv: using module "), std::string::npos);
        EXPECT_NE(r.err.find("icvconv: standard input: " + GetParam().line + "\n"),
                  std::string::npos)
            << "buffer size " << size << ": " << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Verbose,
    ::testing::Values(
        verbose_case{"DashC",
                     {"-c"},
                     "10 bytes read, 2 bytes written, 2 characters without an identical "
                     "JOHAP92 character, 2 illegal characters handled"},
        verbose_case{"Replace",
                     {"--illegal=replace", "--unmappable=replace"},
                     "10 bytes read, 6 bytes written, 2 characters without an identical "
                     "JOHAP92 character, 2 illegal characters handled"},
        verbose_case{"Hex",
                     {"--illegal=hex", "--unmappable=hex"},
                     "10 bytes read, 50 bytes written, 2 characters without an identical "
                     "JOHAP92 character, 2 illegal characters handled"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Verbose, CountsWithoutAPolicyUpToTheErrorAndSumsSeveralInputs) {
    scratch_dir dir;
    const std::string a = dir.file("a.u", u({0xE9, 0x41}));
    const std::string b = dir.file("b.u", u({0xE9, 0xE9}));
    const program_result r = icvconv({"-v", a, b});
    EXPECT_EQ(r.exit_code, 1);  // characters JOHAP92 lacks, and no policy chosen
    EXPECT_NE(r.err.find(a + ": 4 bytes read, 2 bytes written, 1 character without"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("icvconv: total: 8 bytes read, 4 bytes written, 3 characters without "
                         "an identical JOHAP92 character, 0 illegal characters handled"),
              std::string::npos)
        << r.err;
}

// U+FEFF is dropped anywhere; inside the text it may have split a word for
// a filter that ran before, so -v says how many there were. One at the very
// start is a byte-order mark and not counted.
TEST(Verbose, CountsU_FEFFInsideTheTextAtEveryBufferSize) {
    const std::string input = u({0xFEFF, 0x41, 0xFEFF, 0x42, 0xFEFF});
    for (const char *size : {"131072", "3", "1"}) {
        const program_result r = icvconv_stdin({"-v", std::string("--buffer-size=") + size}, input);
        EXPECT_EQ(r.out, "AB");
        EXPECT_NE(r.err.find("0 illegal characters handled, 2 U+FEFF characters inside the text "
                             "dropped\n"),
                  std::string::npos)
            << "buffer size " << size << ": " << r.err;
    }
    EXPECT_EQ(icvconv_stdin({"-v"}, u({0xFEFF, 0x41})).err.find("U+FEFF"), std::string::npos);
}

// The hex string is split across reads; "IL-" is still held at the end.
TEST(Verbose, DoesNotChangeTheOutput) {
    const std::vector<std::string> args{"-c", "--restore-hex=illegal", "--buffer-size=4"};
    const std::string input = counted_input + u("IL--41 IL-");
    std::vector<std::string> verbose = args;
    verbose.push_back("-v");
    for (const std::vector<std::string> &a : {args, verbose}) {
        const program_result r = icvconv_stdin(a, input);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out,
                  "\x88\x61"
                  "A IL-")
            << (a == verbose ? "with -v" : "without -v");
    }
}

TEST(Progress, IsDrawnWhenAskedForAndEndsItsLine) {
    scratch_dir dir;
    const std::string in = dir.file("in.u", u("some text"));
    const program_result r = icvconv({"--progress", in});
    EXPECT_EQ(r.out, "some text");
    EXPECT_NE(r.err.find(in + " [##############################] 100%  18 B / 18 B"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(r.err.ends_with("/s\n")) << r.err;
}

// Standard error is a pipe here, not a terminal.
TEST(Progress, IsNotDrawnUnasked) {
    scratch_dir dir;
    EXPECT_EQ(icvconv({dir.file("in.u", u("x"))}).err, "");
}

TEST(Help, ShowsTheOptionsAndAnExample) {
    const program_result r = icvconv({"--help"});
    EXPECT_EQ(r.exit_code, 0);
    for (const char *part :
         {"Usage: icvconv", "--unmappable=POLICY", "--module-dir",
          "Examples:", "icvconv -f UTF-8 -t JOHAP92 -o letter.johap92 letter.txt", "Exit status"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
    EXPECT_EQ(r.out.find("--buffer-size"), std::string::npos);
}

TEST(Version, NamesTheProgramAndVersion) {
    const program_result r = icvconv({"--version"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(r.out.starts_with("icvconv (johap92conv) ")) << r.out;
}

TEST(List, ShowsEachConversionWithItsFile) {
    const program_result r = icvconv({"-l"});
    EXPECT_EQ(r.exit_code, 0);
    const std::string dir = ICV_TEST_MODULE_DIR;
    // One line per module file of the build, in name order.
    std::vector<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".so")
            files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    std::string expected;
    for (const std::string &file : files) {
        const size_t sep = file.find('%');
        expected += file.substr(0, sep) + " -> " + file.substr(sep + 1, file.size() - sep - 4) +
                    "\t" + dir + "/" + file + "\n";
    }
    EXPECT_NE(expected.find("UCS-2LE -> JOHAP92\t" + dir + "/UCS-2LE%JOHAP92.so\n"),
              std::string::npos);
    // Then whether the transliteration plug-in is there, and where.
    EXPECT_TRUE(r.out.starts_with(expected)) << r.out;
    EXPECT_TRUE(r.out.substr(expected.size()).starts_with("transliteration plug-in: /")) << r.out;
}

// What the loader picks for a pair in any letter case is listed once, with
// the file it picks; a name it would never pick is not listed.
TEST(List, ShowsTheFileTheLoaderPicksForEveryPairOnce) {
    scratch_dir first, second;
    const std::string module = std::string(ICV_TEST_MODULE_DIR) + "/UCS-2LE%JOHAP92.so";
    std::filesystem::copy_file(module, first.path() + "/ucs-2le%johap92.SO");
    std::filesystem::copy_file(module, second.path() + "/UCS-2LE%JOHAP92.so");
    std::filesystem::copy_file(module, second.path() + "/UCS2LE%JOHAP92.so");
    const program_result r = icvconv({"-l", "--module-dir", first.path() + ":" + second.path()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("UCS-2LE -> JOHAP92\t" + first.path() +
                                  "/ucs-2le%johap92.SO\n"
                                  "transliteration plug-in: "))
        << r.out;
    // ... and the file listed is the one that converts.
    const program_result converted =
        icvconv_stdin({"--module-dir", first.path() + ":" + second.path()}, u("ok"));
    EXPECT_EQ(converted.out, "ok");
}

// Names from the command line and the file system reach the terminal with
// their control characters escaped.
TEST(Messages, ShowControlCharactersInNamesEscaped) {
    scratch_dir dir;
    const program_result missing = icvconv({dir.path() + "/a\x1b[2Jb\rc"});
    EXPECT_NE(missing.err.find("/a\\x1b[2Jb\\x0dc: No such file"), std::string::npos)
        << missing.err;
    const program_result set = icvconv_stdin({"-t", "X\x07\xc2\x9b"}, u("a"));
    EXPECT_NE(set.err.find("X\\x07\\xc2\\x9b"), std::string::npos) << set.err;
    // Text in other scripts is no control character.
    const program_result korean = icvconv({dir.path() + "/한국어"});
    EXPECT_NE(korean.err.find("/한국어: No such file"), std::string::npos) << korean.err;
}

TEST(ModuleDirectory, TheEnvironmentVariableIsUsedWithoutModuleDir) {
    run_options o;
    o.env["ICV_MODULE_PATH"] = "/nonexistent/from-env";
    const program_result r = icvconv({"-l"}, o);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("/nonexistent/from-env"), std::string::npos) << r.err;
}

TEST(ModuleDirectory, ModuleDirWinsOverTheEnvironment) {
    run_options o;
    o.env["ICV_MODULE_PATH"] = "/nonexistent/from-env";
    o.input = u("ok");
    const program_result r = icvconv({"--module-dir", ICV_TEST_MODULE_DIR}, o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "ok");
}

}  // namespace
