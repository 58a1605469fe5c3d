// -o: the file is replaced only by a whole, successful conversion.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>

#include "tests/cli/cli_support.h"

using namespace icv::test;

namespace {

const std::string old_content = "previous content\n";

TEST(OutputFile, IsCreatedWithTheConvertedText) {
    scratch_dir dir;
    const std::string in = dir.file("in.u", u({0xAC00, 0x41}));
    const std::string out = dir.path() + "/out.johap92";
    const program_result r = icvconv({"-o", out, in});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file(out), "\x88\x61\x41");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"in.u", "out.johap92"}));
}

TEST(OutputFile, ReplacesAnExistingFileAndKeepsItsPermissions) {
    scratch_dir dir;
    const std::string in = dir.file("in.u", u("new"));
    const std::string out = dir.file("out", old_content);
    chmod(out.c_str(), 0640);
    EXPECT_EQ(icvconv({"-o", out, in}).exit_code, 0);
    EXPECT_EQ(read_file(out), "new");
    struct stat st {};
    stat(out.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A failure anywhere, in the first file or a later one, leaves the old file
// byte for byte and no temporary file beside it.
TEST(OutputFile, IsLeftUntouchedWhenTheConversionFails) {
    scratch_dir dir;
    const std::string good = dir.file("good.u", u("fine"));
    const std::string bad = dir.file("bad.u", u("ab") + u({0xDFFF}));
    const std::string odd = dir.file("odd.u", u("x") + "y");
    const std::string out = dir.file("out", old_content);
    for (const auto &inputs : std::initializer_list<std::vector<std::string>>{
             {bad}, {good, bad}, {good, odd}, {good, dir.path() + "/none"}}) {
        std::vector<std::string> args{"-o", out};
        args.insert(args.end(), inputs.begin(), inputs.end());
        const program_result r = icvconv(args);
        EXPECT_NE(r.exit_code, 0);
        EXPECT_EQ(read_file(out), old_content);
        EXPECT_EQ(names_in(dir.path()),
                  (std::vector<std::string>{"bad.u", "good.u", "odd.u", "out"}));
    }
}

TEST(OutputFile, MayBeOneOfTheInputs) {
    scratch_dir dir;
    const std::string file = dir.file("text", u("same file"));
    EXPECT_EQ(icvconv({"-o", file, file}).exit_code, 0);
    EXPECT_EQ(read_file(file), "same file");
}

TEST(OutputFile, WritingThroughASymbolicLinkKeepsTheLink) {
    scratch_dir dir;
    const std::string in = dir.file("in.u", u("via link"));
    const std::string target = dir.file("target", old_content);
    const std::string link = dir.path() + "/link";
    std::filesystem::create_symlink(target, link);
    EXPECT_EQ(icvconv({"-o", link, in}).exit_code, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(read_file(target), "via link");
}

TEST(OutputFile, ADanglingSymbolicLinkIsWrittenThrough) {
    scratch_dir dir;
    const std::string in = dir.file("in.u", u("new file"));
    const std::string link = dir.path() + "/link";
    std::filesystem::create_symlink("made-by-icvconv", link);
    const program_result r = icvconv({"-o", link, in});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(read_file(dir.path() + "/made-by-icvconv"), "new file");
}

// The temporary name is longer than the name; it must still fit the limit.
TEST(OutputFile, ATargetWithTheLongestNameIsReplaced) {
    scratch_dir dir;
    const std::string in = dir.file("in.u", u("long"));
    const std::string out = dir.file(std::string(255, 'n'), old_content);
    const program_result r = icvconv({"-o", out, in});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_file(out), "long");
    EXPECT_EQ(names_in(dir.path()).size(), 2u);
}

TEST(OutputFile, AnEmptyNameIsAUsageErrorBeforeAnythingIsRead) {
    const program_result r = icvconv_stdin({"-o", ""}, u("x"));
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("icvconv: -o needs a file name"), std::string::npos) << r.err;
}

// -o naming an open descriptor that is a regular file writes into that file
// where the descriptor stands, as a redirection would, and keeps what was
// there.
TEST(OutputFile, AnOpenDescriptorsFileIsWrittenInPlace) {
    for (const char *target : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        SCOPED_TRACE(target);
        scratch_dir dir;
        const std::string in = dir.file("in.u", u("appended"));
        const std::string out = dir.file("out", old_content);
        const program_result r = icvconv_by_shell(">>" + out, {"-o", target, in});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(read_file(out), old_content + "appended");
        EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"in.u", "out"}));
    }
}

// ... and a pipe behind the descriptor gets the output as it comes.
TEST(OutputFile, AnOpenDescriptorsPipeIsWrittenInto) {
    scratch_dir dir;
    const std::string in = dir.file("in.u", u("piped"));
    for (const char *target : {"/dev/stdout", "/dev/fd/1"}) {
        const program_result r = icvconv({"-o", target, in});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, "piped") << target;
    }
    // A number no parent leaves open.
    const program_result closed = icvconv({"-o", "/dev/fd/987", in});
    EXPECT_EQ(closed.exit_code, 2);
    EXPECT_NE(closed.err.find("/dev/fd/987: Bad file descriptor"), std::string::npos) << closed.err;
}

// Started with standard error closed, icvconv must not take the -o file for
// it and write its report there.
TEST(OutputFile, StaysCleanWhenStandardErrorIsClosedAtStart) {
    scratch_dir dir;
    const std::string in = dir.file("in.u", u("only text"));
    const std::string out = dir.path() + "/out";
    for (const char *closed : {"2>&-", "1>&- 2>&-", "0<&- 2>&-"}) {
        SCOPED_TRACE(closed);
        const program_result r = icvconv_by_shell(closed, {"-v", "-o", out, in});
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(read_file(out), "only text");
    }
}

// Started with standard output closed, the converted text has nowhere to
// go: that is said, not written into /dev/null.
TEST(OutputFile, AClosedStandardOutputIsAnErrorWhenItIsTheOutput) {
    scratch_dir dir;
    const std::string in = dir.file("in.u", u("lost?"));
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{in}, "standard output is closed"},
        {{"-o", "/dev/stdout", in}, "/dev/stdout: Bad file descriptor"},
        {{"-o", "/dev/fd/1", in}, "/dev/fd/1: Bad file descriptor"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.front());
        const program_result r = icvconv_by_shell("1>&-", c.args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // Standard input closed is an empty input, as before.
    const program_result empty = icvconv_by_shell("0<&-", {"-f", "UCS-2LE", "-t", "JOHAP92"});
    EXPECT_EQ(empty.exit_code, 0) << empty.err;
    EXPECT_EQ(empty.out, "");
}

// Killed at any moment, not even by SIGKILL, icvconv leaves a file behind:
// the output is written into a file without a name until it replaces the
// target.
TEST(OutputFile, NothingIsLeftBesideTheTargetWhenKilled) {
    scratch_dir dir;
    const std::string fifo = dir.path() + "/in.fifo";
    mkfifo(fifo.c_str(), 0600);
    const std::string out = dir.file("out", old_content);
    const pid_t pid = fork();
    if (pid == 0) {
        execl(ICV_TEST_ICVCONV, ICV_TEST_ICVCONV, "-o", out.c_str(), fifo.c_str(),
              static_cast<char *>(nullptr));
        _exit(127);
    }
    const int writer = open(fifo.c_str(), O_WRONLY);
    const std::string text = u("written, never finished ");
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    usleep(50000);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(writer);
    EXPECT_EQ(read_file(out), old_content);
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"in.fifo", "out"}));
}

// A device cannot be replaced by a file: the output goes into it.
TEST(OutputFile, ADeviceIsWrittenInto) {
    scratch_dir dir;
    const std::string in = dir.file("in.u", u("discarded"));
    const program_result r = icvconv({"-o", "/dev/null", in});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

}  // namespace
