// Every failure: its exit status, its message, and what was written before.
#include <gtest/gtest.h>

#include "tests/cli/cli_support.h"

using namespace icv::test;

namespace {

// Runs icvconv once per table row and checks the exit status, the exact standard output and
// fragments of standard error. A row is a failure_case; the Failure test turns its arguments into
// a command line, runs the program and compares. The three instantiations group the rows: input
// that cannot be converted ends with status 1, trouble with files or modules and bad command lines
// end with 2. A separate test covers a reader that closes the output early, where a signal takes
// the place of the exit status.
struct failure_case {
    // Becomes the last part of the test's name, so it must be unique within its instantiation and
    // hold only letters, digits and underscores, as GoogleTest demands.
    const char *name;
    std::vector<std::string> args;  // an "@" stands for the scratch folder
    std::string input;              // on standard input
    int status;
    // Each part must occur somewhere in the message; their order is not checked.
    std::vector<std::string> message_parts;
    // Compared exactly: a row that leaves it out claims that nothing reached standard output
    // before the failure.
    std::string output = "";
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of failure_case.
void PrintTo(const failure_case &c, std::ostream *os) {
    *os << c.name;
}

class Failure : public ::testing::TestWithParam<failure_case> {};

TEST_P(Failure, ExitsWithItsStatusAndSaysWhatAndWhere) {
    const failure_case &c = GetParam();
    // Fresh for each row: NoModulesToList passes it as the module folder and relies on it being
    // empty.
    scratch_dir dir;
    std::vector<std::string> args;
    for (std::string a : c.args) {
        // Only the first "@" of an argument is replaced, wherever it stands: "/nonexistent:@"
        // becomes "/nonexistent:" plus the folder's path. The loop variable is a copy because the
        // row is const.
        if (const auto at = a.find('@'); at != std::string::npos)
            a.replace(at, 1, dir.path());
        args.push_back(a);
    }
    run_options o;
    o.input = c.input;
    const program_result r = icvconv(args, o);
    EXPECT_EQ(r.exit_code, c.status);
    EXPECT_EQ(r.out, c.output);
    EXPECT_TRUE(r.err.starts_with("icvconv: ")) << r.err;
    // Fragments, not whole messages: some messages contain the scratch folder's path, which the
    // table cannot know.
    for (const std::string &part : c.message_parts)
        EXPECT_NE(r.err.find(part), std::string::npos) << "\"" << part << "\" not in: " << r.err;
}

const std::string usage_hint = "Try 'icvconv --help'";

// Offsets count input bytes, two per UCS-2LE character: "abc" fills 0 to 5, so U+D800 is reported
// at 6, with its bytes in input order, 00 D8. What came before the bad spot is still written, and
// nothing after it, so the "d" is missing. The last row shows that -c does not cover half a
// character at the end: the lone byte 63 still gives status 1.
INSTANTIATE_TEST_SUITE_P(
    Conversion, Failure,
    ::testing::Values(failure_case{"IllegalInput",
                                   {},
                                   u("abc") + u({0xD800}) + u("d"),
                                   1,
                                   {"standard input: illegal input at byte offset 6 (bytes 00 D8)"},
                                   "abc"},
                      failure_case{"IllegalFFFE",
                                   {},
                                   u({0xAC00, 0xFFFE}),
                                   1,
                                   {"illegal input at byte offset 2 (bytes FE FF)"},
                                   "\x88\x61"},
                      failure_case{
                          "IncompleteAtEnd",
                          {},
                          u("ab") + "c",
                          1,
                          {"standard input: incomplete character at end of input at byte offset 4 "
                           "(bytes 63)"},
                          "ab"},
                      failure_case{"IncompleteEvenWithDashC",
                                   {"-c"},
                                   u("ab") + "c",
                                   1,
                                   {"incomplete character at end of input"},
                                   "ab"}),
    [](const auto &info) { return std::string(info.param.name); });

// The scratch path is absolute, so an expected part can end in "/" where that path begins: the
// folders given as "/nonexistent:@" are reported as "/nonexistent, /...". Without -f the source
// set is UCS-2LE, hence the module name UCS-2LE%NOPE.so.
INSTANTIATE_TEST_SUITE_P(
    Environment, Failure,
    ::testing::Values(
        failure_case{"MissingModule",
                     {"-t", "NOPE", "--module-dir", "/nonexistent:@"},
                     u("a"),
                     2,
                     {"looked for UCS-2LE%NOPE.so", "in /nonexistent, /"}},
        failure_case{
            "MissingInputFile", {"@/missing.u"}, "", 2, {"/missing.u: No such file or directory"}},
        failure_case{"InputIsADirectory", {"@"}, "", 2, {": Is a directory"}},
        failure_case{"OutputFolderMissing",
                     {"-o", "@/no/such/out"},
                     u("a"),
                     2,
                     {"cannot create a temporary file beside", "/no/such/out: No such file"}},
        failure_case{"NoModulesToList",
                     {"-l", "--module-dir", "@"},
                     "",
                     2,
                     {"no conversion modules found in /"}}),
    [](const auto &info) { return std::string(info.param.name); });

// In the conflicts between conversion options the message names the option given later first: "-c
// --illegal=hex" yields "--illegal=hex conflicts with -c". The progress pair differs, with
// --progress first although it is also given first. A suffix such as //IGNORE counts as a policy
// and can conflict like an option. 0x1FFFFFFFF needs 33 bits and is refused as a behavior word,
// while 0x200 gets as far as the conflict check.
INSTANTIATE_TEST_SUITE_P(
    Usage, Failure,
    ::testing::Values(
        failure_case{
            "UnknownOption", {"--frobnicate"}, "", 2, {"unknown option --frobnicate", usage_hint}},
        failure_case{"UnknownShortOption", {"-x"}, "", 2, {"unknown option -x"}},
        failure_case{"MissingValue", {"-t"}, "", 2, {"option -t needs a value"}},
        failure_case{
            "UnknownPolicy",
            {"--illegal=ignore"},
            "",
            2,
            {"unknown value 'ignore' for --illegal=ignore", "stop, discard, replace, hex"}},
        failure_case{"UnknownSuffix",
                     {"-t", "JOHAP92//FOO"},
                     "",
                     2,
                     {"unknown suffix //FOO in 'JOHAP92//FOO'"}},
        failure_case{"DashCAndIllegalHex",
                     {"-c", "--illegal=hex"},
                     "",
                     2,
                     {"--illegal=hex conflicts with -c"}},
        failure_case{"TwoIllegalPolicies",
                     {"--illegal=stop", "--illegal=replace"},
                     "",
                     2,
                     {"--illegal=replace conflicts with --illegal=stop"}},
        failure_case{"IgnoreAndUnmappableHex",
                     {"--unmappable=hex", "-t", "JOHAP92//IGNORE"},
                     "",
                     2,
                     {"//IGNORE conflicts with --unmappable=hex"}},
        failure_case{"TranslitAndUnmappableDiscard",
                     {"--unmappable=discard", "-t", "JOHAP92//TRANSLIT"},
                     "",
                     2,
                     {"//TRANSLIT conflicts with --unmappable=discard"}},
        failure_case{"TwoRestoreKinds",
                     {"--restore-hex=illegal", "--restore-hex=non-id"},
                     "",
                     2,
                     {"conflicts with --restore-hex=illegal"}},
        failure_case{"RawWordAndNamedPolicy",
                     {"--behavior=0x200", "-c"},
                     "",
                     2,
                     {"-c conflicts with --behavior=0x200"}},
        failure_case{"NamedPolicyAndRawWord",
                     {"--unmappable=hex", "--behavior=2"},
                     "",
                     2,
                     {"--behavior=2 sets the whole behavior word and conflicts with "
                      "--unmappable=hex"}},
        failure_case{"BadRawWord",
                     {"--behavior=0x1FFFFFFFF"},
                     "",
                     2,
                     {"invalid behavior word '0x1FFFFFFFF'"}},
        failure_case{"TwoTargets", {"-t", "JOHAP92", "-t", "UCS-2LE"}, "", 2, {"-t given twice"}},
        failure_case{"ProgressBothWays",
                     {"--progress", "--no-progress"},
                     "",
                     2,
                     {"--progress conflicts with --no-progress"}},
        failure_case{"ZeroBufferSize", {"--buffer-size=0"}, "", 2, {"invalid buffer size '0'"}},
        failure_case{"ListWithFiles", {"-l", "file"}, "", 2, {"-l/--list takes no files"}}),
    [](const auto &info) { return std::string(info.param.name); });

// The reader of the output goes away: icvconv ends as a program killed by
// SIGPIPE does, without a message.
TEST(BrokenPipe, EndsQuietly) {
    scratch_dir dir;
    std::string big;
    // Makes 2 MiB of input and so 1 MiB of output, far more than a pipe usually holds. A short
    // output could fit into the pipe before the reader is gone, and no write would then fail.
    for (int i = 0; i < 1 << 20; ++i)
        big += u("x");
    const std::string file = dir.file("big.u", big);
    run_options o;
    o.close_output_early = true;
    const program_result r = icvconv({file}, o);
    // Death by the signal itself is required; an ordinary exit with some error status would not
    // do.
    EXPECT_EQ(r.signal, SIGPIPE);
    EXPECT_EQ(r.err, "");
}

}  // namespace
