// icvconv loses nothing without a word: characters the target set lacks,
// input in another set than assumed, inputs that cannot be read, signals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/cli/cli_support.h"

using namespace icv::test;

namespace {

// One run with standard input as its source. `status` and `output` must match exactly, while
// `message` need only occur somewhere in standard error, so a case can quote just the part it is
// about. An empty `message` is the stricter check: standard error must then be empty.
struct strict_case {
    const char *name;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string output;
    std::string message;  // a part of standard error; empty: nothing said
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `strict_case`. A failing case is then shown by its name, not as a dump of the struct's bytes.
void PrintTo(const strict_case &c, std::ostream *os) {
    *os << c.name;
}

class Strict : public ::testing::TestWithParam<strict_case> {};

TEST_P(Strict, SaysWhatWasNotConvertedAsAsked) {
    const strict_case &c = GetParam();
    const program_result r = icvconv_stdin(c.args, c.input);
    EXPECT_EQ(r.exit_code, c.status) << r.err;
    EXPECT_EQ(r.out, c.output);
    // The empty case needs its own branch: searching for an empty string succeeds at position 0 in
    // any text, so `find` would let unexpected messages pass.
    if (c.message.empty())
        EXPECT_EQ(r.err, "");
    else
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
}

// "A" U+00E9 "B" U+00FC, in UCS-2LE.
const std::string west = u({0x41, 0xE9, 0x42, 0xFC});

// Offsets in the messages count input bytes, not characters. `west` is 41 00 E9 00 42 00 FC 00, so
// U+00E9 is the second character but sits at byte offset 2. Quoted bytes are in input order too:
// the surrogate D83D appears as 3D D8. Case names become part of the test names, so they must be
// unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Strict,
    ::testing::Values(
        strict_case{"DefaultWritesQuestionMarksAndSaysSo",
                    {},
                    west,
                    1,
                    "A?B?",
                    "icvconv: standard input: 2 characters have no JOHAP92 character and were "
                    "written as \"?\", the first U+00E9 at byte offset 2; choose --unmappable=... "
                    "or -c"},
        strict_case{"OneCharacter",
                    {},
                    u({0x41, 0xFC}),
                    1,
                    "A?",
                    "1 character has no JOHAP92 character and was written as \"?\": U+00FC at "
                    "byte offset 2;"},
        strict_case{"StopEndsInFrontOfIt",
                    {"--unmappable=stop"},
                    west,
                    1,
                    "A",
                    "standard input: U+00E9 has no JOHAP92 character, at byte offset 2 (bytes "
                    "E9 00)"},
        strict_case{"ExplicitReplaceIsQuiet", {"--unmappable=replace"}, west, 0, "A?B?", ""},
        strict_case{"DashCIsQuiet", {"-c"}, west, 0, "AB", ""},
        strict_case{"HexIsQuiet", {"--unmappable=hex"}, u({0xE9}), 0, "NI--E9NI--00", ""},
        strict_case{"IgnoreIsQuiet", {"-t", "JOHAP92//IGNORE"}, west, 0, "AB", ""},
        strict_case{"Utf8TextWithoutDashFIsReadAsUtf8",
                    {},
                    "caf\xC3\xA9 \xED\x95\x9C\n",
                    1,
                    "caf? \xD0\x65\n",
                    "icvconv: standard input: 1 character has no JOHAP92 character"},
        strict_case{"WithDashFNothingIsGuessed",
                    {"-f", "UCS-2LE", "--illegal=discard", "--unmappable=replace"},
                    "\xC3\xA9",
                    0,
                    "?",
                    ""},
        strict_case{"Utf16BigEndianByMark",
                    {"-v"},
                    std::string("\xFE\xFF\xAC\x00\x00\x41", 6),
                    0,
                    "\x88\x61\x41",
                    "standard input: byte-order mark FE FF: reading it as UTF-16BE"},
        strict_case{"SurrogateGetsAHint",
                    {},
                    u({0x41, 0xD83D, 0xDE00}),
                    1,
                    "A",
                    "illegal input at byte offset 2 (bytes 3D D8) (a UTF-16 surrogate: UCS-2 "
                    "cannot hold characters above U+FFFF; use -f UTF-16LE)"},
        strict_case{"UnknownSetGetsAHint",
                    {"-t", "JOHAB"},
                    u("a"),
                    2,
                    "",
                    "there is no set JOHAB, the sets are "}),
    [](const auto &info) { return std::string(info.param.name); });

// Reads that split characters (UTF-8 here) lose the module's count with the
// call; the report is the same for every buffer size, "?" in the text
// itself included.
TEST(Report, IsTheSameWhereverReadsSplitTheText) {
    // Each repeat is 16 bytes: "ab? " takes 4, U+00E9 2, a space 1, two Hangul syllables 6, a
    // space 1 and U+00FC 2. The first unmappable character is therefore at offset 4, and 12
    // repeats hold 24 of them. The 12 question marks already in the text must not raise that count
    // to 36.
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "ab? \xC3\xA9 \xED\x95\x9C\xEA\xB5\xAD \xC3\xBC";
    const std::string expected =
        "icvconv: standard input: 24 characters have no JOHAP92 character and were written as "
        "\"?\", the first U+00E9 at byte offset 4; choose --unmappable=... or -c; JOHAP92 is "
        "the default output set: choose another with -t\n";
    // Size 1 cuts every multi-byte character, and sizes up to 40 span more than two 16-byte
    // repeats, so the cuts fall at many different places in the pattern.
    for (int size = 1; size <= 40; ++size) {
        const program_result r =
            icvconv_stdin({"-f", "UTF-8", "--buffer-size=" + std::to_string(size)}, text);
        EXPECT_EQ(r.exit_code, 1) << "buffer size " << size;
        // Standard error is compared whole, so an extra or repeated message fails as well as a
        // wrong count.
        EXPECT_EQ(r.err, expected) << "buffer size " << size;
    }
}

#if defined(ICV_TEST_NOPLUGIN_MODULE_DIR) && defined(ICV_TEST_NOSYMBOL_MODULE_DIR)
// Asked to transliterate by a module that cannot (no plug-in at its path,
// or one without the function), icvconv says so once, and the "?" written
// instead are reported and exit 1 like any other.
TEST(Transliteration, WithoutAPlugInIsReportedLikeAnyOtherQuestionMark) {
    // Combining the request with -c or //IGNORE changes nothing here: the characters are still
    // written as "?", not dropped, and the exit status is still 1.
    const std::vector<std::vector<std::string>> asks = {
        {"-t", "JOHAP92//TRANSLIT"},       {"--unmappable=translit"},
        {"-c", "-t", "JOHAP92//TRANSLIT"}, {"-t", "JOHAP92//TRANSLIT//IGNORE"},
        {"-v", "-t", "JOHAP92//TRANSLIT"},
    };
    const std::string report =
        "standard input: 2 characters have no JOHAP92 character and were written as \"?\", "
        "the first U+00E9 at byte offset 0;";
    for (const char *dir : {ICV_TEST_NOPLUGIN_MODULE_DIR, ICV_TEST_NOSYMBOL_MODULE_DIR}) {
        for (const auto &ask : asks) {
            std::vector<std::string> args{"--module-dir", dir};
            args.insert(args.end(), ask.begin(), ask.end());
            SCOPED_TRACE(testing::PrintToString(args));
            const program_result r = icvconv_stdin(args, u({0xE9, 0x41}) + u({0xE9}));
            EXPECT_EQ(r.exit_code, 1) << r.err;
            EXPECT_EQ(r.out, "?A?");
            const std::string note = "characters the target set lacks are written as \"?\"";
            EXPECT_NE(r.err.find(note), std::string::npos) << r.err;
            // Equal first and last positions mean the note occurs once. They would also be equal
            // if it were absent, which the check before this one rules out.
            EXPECT_EQ(r.err.find(note), r.err.rfind(note)) << r.err;
            EXPECT_NE(r.err.find(report), std::string::npos) << r.err;
        }
    }
}
#endif

#ifdef ICV_TEST_TRANSLIT_MODULE_DIR
// With the plug-in, what it transliterates is no loss.
TEST(Transliteration, WithThePlugInExitsZero) {
    // U+00E9 becomes "e" and U+20AC the three letters "EUR", so one character may yield several.
    // Standard error must stay empty.
    const program_result r =
        icvconv_stdin({"--module-dir", ICV_TEST_TRANSLIT_MODULE_DIR, "-t", "JOHAP92//TRANSLIT"},
                      u({0xE9, 0x41, 0x20AC}));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "eAEUR");
    EXPECT_EQ(r.err, "");
}
#endif

TEST(Help, HasTheExitStatusTable) {
    const program_result r = icvconv({"-h"});
    for (const char *row : {"  0  ", "  1  ", "  2  "})
        EXPECT_NE(r.out.find(row), std::string::npos) << row;
}

// To standard output, an input that cannot be opened is reported and
// skipped; the exit status still says so.
TEST(Inputs, AnUnreadableInputIsSkippedAndTheOthersConverted) {
    scratch_dir dir;
    const std::string a = dir.file("a.u", u("one "));
    const std::string b = dir.file("b.u", u("two"));
    // The missing file stands between two good ones, so the output shows that conversion went on
    // after the failure.
    const program_result r = icvconv({a, dir.path() + "/missing", b});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "one two");
    EXPECT_NE(r.err.find("/missing: No such file or directory"), std::string::npos) << r.err;
}

// SIGINT, SIGTERM and SIGHUP at several moments of a conversion with -o:
// the run ends as the signal ends programs, the target is as it was, and
// nothing is left beside it.
TEST(Signals, EndTheRunAndLeaveTheTargetAsItWas) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        // With 0 pieces the signal finds icvconv without any input yet; 40 pieces are 2.5 MiB,
        // enough for it to be well into its output.
        for (const int pieces : {0, 1, 40}) {
            SCOPED_TRACE(std::to_string(sig) + " after " + std::to_string(pieces) + " pieces");
            // A new folder for each combination keeps the final listing free of files from earlier
            // runs.
            scratch_dir dir;
            const std::string fifo = dir.path() + "/in.fifo";
            mkfifo(fifo.c_str(), 0600);
            const std::string out = dir.file("out", "previous\n");
            const pid_t pid = fork();
            if (pid == 0) {
                execl(ICV_TEST_ICVCONV, ICV_TEST_ICVCONV, "-f", "UCS-2LE", "-o", out.c_str(),
                      fifo.c_str(), static_cast<char *>(nullptr));
                // Reached only if `execl` fails. `_exit` keeps the forked copy of the test program
                // from running on into the remaining tests or flushing inherited buffers.
                _exit(127);
            }
            // Opening a FIFO for writing blocks until a reader opens it, so past this line the
            // child has opened its input.
            const int writer = open(fifo.c_str(), O_WRONLY);
            const std::string piece(64 * 1024, 'a');
            for (int i = 0; i < pieces; ++i)
                ASSERT_EQ(write(writer, piece.data(), piece.size()),
                          static_cast<ssize_t>(piece.size()));
            usleep(20000);
            kill(pid, sig);
            int status = 0;
            waitpid(pid, &status, 0);
            // The write end stays open until the child is gone. Closed earlier, it would give
            // icvconv an end of input, and the run could finish normally and replace the target
            // before the signal arrived.
            close(writer);
            // The child must die of the signal itself; catching it and exiting with a status such
            // as 130 would not pass.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
            EXPECT_EQ(read_file(out), "previous\n");
            // `names_in` sorts its result, so the expected names are in that order; a leftover
            // temporary file would show up as a third name.
            EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"in.fifo", "out"}));
        }
    }
}

}  // namespace
