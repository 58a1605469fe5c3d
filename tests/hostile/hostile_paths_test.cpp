// Where icvconv reads from and writes to, when that goes wrong: a full
// device, inputs it may not or cannot read, FIFOs, and large inputs whose
// conversion fails at the very end. Each ends with a message that names the
// path and the cause, the right exit status, and no partial -o target.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "tests/cli/cli_support.h"

using namespace icv::test;

namespace {

const std::string old_content = "previous content\n";

bool mentions(const program_result &r, const std::string &part) {
    return r.err.starts_with("icvconv: ") && r.err.find(part) != std::string::npos;
}

// icvconv with its standard output sent to `path` by a shell.
program_result icvconv_writing_to(const std::string &path, std::vector<std::string> args) {
    return icvconv_by_shell(">" + path, std::move(args));
}

TEST(FullDevice, StandardOutputOnDevFullFailsWithExitStatus2) {
    scratch_dir dir;
    // Small, and larger than any buffer, so that the first and later writes fail.
    for (const size_t units : {size_t{3}, size_t{5} << 20}) {
        const std::string in = dir.file("in.u", std::string(2 * units, 'a'));
        const program_result r = icvconv_writing_to("/dev/full", {in});
        EXPECT_EQ(r.exit_code, 2) << r.err;
        EXPECT_TRUE(mentions(r, "standard output: No space left on device")) << r.err;
    }
}

TEST(FullDevice, OutputFileOnDevFullFailsWithExitStatus2AndKeepsTheOtherFiles) {
    scratch_dir dir;
    const std::string in = dir.file("in.u", u("text"));
    const program_result r = icvconv({"-o", "/dev/full", in});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(mentions(r, "/dev/full: No space left on device")) << r.err;
    EXPECT_EQ(read_file(in), u("text"));
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"in.u"}));
}

struct unreadable_case {
    const char *name;
    std::string path;  // "@" stands for the scratch folder
    std::string cause;
};

TEST(UnreadableInput, EachCauseIsNamedWithThePathAndExitStatus2) {
    scratch_dir dir;
    dir.file("file", u("x"));
    const unreadable_case cases[] = {
        {"missing", "@/missing", "@/missing: No such file or directory"},
        {"under a file", "@/file/child", "@/file/child: Not a directory"},
        {"a directory", "@", "@: Is a directory"},
        {"dangling link", "@/dangling", "@/dangling: No such file or directory"},
    };
    std::filesystem::create_symlink(dir.path() + "/nowhere", dir.path() + "/dangling");
    const std::string target = dir.file("out", old_content);
    const auto expand = [&](std::string s) {
        if (const auto at = s.find('@'); at != std::string::npos)
            s.replace(at, 1, dir.path());
        return s;
    };
    for (const unreadable_case &c : cases) {
        SCOPED_TRACE(c.name);
        const program_result r = icvconv({"-o", target, dir.path() + "/file", expand(c.path)});
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_TRUE(mentions(r, expand(c.cause))) << r.err;
        EXPECT_EQ(read_file(target), old_content);
        EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"dangling", "file", "out"}));
    }
}

// Root reads every file, so the test drops to an unprivileged user for the
// one run that needs permissions to count.
TEST(UnreadableInput, AFileWithoutReadPermissionIsNamedWithExitStatus2) {
    if (access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "setpriv is not installed";
    scratch_dir dir;
    chmod(dir.path().c_str(), 0755);
    const std::string in = dir.file("secret.u", u("x"));
    chmod(in.c_str(), 0);
    const bool root = geteuid() == 0;
    std::vector<std::string> args;
    if (root)
        args = {"--reuid=65534", "--regid=65534", "--clear-groups", ICV_TEST_ICVCONV};
    args.push_back(in);
    run_options o;
    o.env["ICV_MODULE_PATH"] = std::nullopt;
    const program_result r =
        root ? run_program("/usr/bin/setpriv", args, o) : run_program(ICV_TEST_ICVCONV, args, o);
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_TRUE(mentions(r, in + ": Permission denied")) << r.err;
    EXPECT_EQ(r.out, "");
}

class fifo {
  public:
    explicit fifo(const std::string &path) : path_(path) { mkfifo(path.c_str(), 0600); }
    ~fifo() { unlink(path_.c_str()); }
    const std::string &path() const { return path_; }

  private:
    std::string path_;
};

// The writer gives its bytes in small pieces with pauses, so that icvconv
// sees short reads and characters split between them.
std::thread slow_writer(const std::string &path, std::string bytes) {
    return std::thread([path, bytes = std::move(bytes)] {
        const int fd = open(path.c_str(), O_WRONLY);
        for (size_t at = 0; at < bytes.size(); at += 3) {
            const size_t n = std::min<size_t>(3, bytes.size() - at);
            if (write(fd, bytes.data() + at, n) != static_cast<ssize_t>(n))
                break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        close(fd);
    });
}

// The same text from a FIFO, read in short pieces, and from a file.
TEST(Fifo, AsInputIsReadToItsEndThroughShortReads) {
    scratch_dir dir;
    const fifo pipe(dir.path() + "/in.fifo");
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += u({0xAC00, 'a', 0x3131, 0x00E9});
    std::thread writer = slow_writer(pipe.path(), text);
    const program_result r = icvconv({"--unmappable=replace", pipe.path()});
    writer.join();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const program_result from_file = icvconv({"--unmappable=replace", dir.file("in.u", text)});
    ASSERT_EQ(from_file.exit_code, 0);
    EXPECT_EQ(r.out, from_file.out);
}

TEST(Fifo, AsInputEndingInAnOddByteIsAnIncompleteCharacter) {
    scratch_dir dir;
    const fifo pipe(dir.path() + "/in.fifo");
    std::thread writer = slow_writer(pipe.path(), u("abc") + "d");
    const std::string target = dir.file("out", old_content);
    const program_result r = icvconv({"-o", target, pipe.path()});
    writer.join();
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(
        mentions(r, pipe.path() + ": incomplete character at end of input at byte offset 6"))
        << r.err;
    EXPECT_EQ(read_file(target), old_content);
}

TEST(Fifo, AsOutputIsWrittenIntoAndStaysAFifo) {
    scratch_dir dir;
    const std::string in = dir.file("in.u", u("into the fifo"));
    const fifo pipe(dir.path() + "/out.fifo");
    std::string received;
    std::thread reader([&] {
        const int fd = open(pipe.path().c_str(), O_RDONLY);
        char buf[256];
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
            received.append(buf, static_cast<size_t>(n));
        close(fd);
    });
    const program_result r = icvconv({"-o", pipe.path(), in});
    reader.join();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(received, "into the fifo");
    struct stat st {};
    ASSERT_EQ(lstat(pipe.path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// 24 MiB, more than the largest buffer icvconv may use: converted whole, or,
// with one illegal character at the very end, failed with the old -o target
// untouched and nothing left beside it.
TEST(LargeInput, ConvertsWholeOrLeavesTheTargetAsItWas) {
    scratch_dir dir;
    const std::string block = u({0xAC00}) + u("zz");  // 3 units, 4 bytes of output
    const size_t blocks = size_t{4} << 20;
    const size_t units = 3 * blocks;
    std::string text;
    text.reserve(2 * units + 2);
    for (size_t i = 0; i < blocks; ++i)
        text += block;
    const std::string good = dir.file("good.u", text);
    const std::string bad = dir.file("bad.u", text + u({0xD800}));
    text.clear();
    text.shrink_to_fit();
    const std::string target = dir.file("out", old_content);

    const program_result failed = icvconv({"-o", target, bad});
    EXPECT_EQ(failed.exit_code, 1);
    EXPECT_TRUE(mentions(failed, "illegal input at byte offset " + std::to_string(2 * units)))
        << failed.err;
    EXPECT_EQ(read_file(target), old_content);
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"bad.u", "good.u", "out"}));

    const program_result converted = icvconv({"-o", target, good});
    EXPECT_EQ(converted.exit_code, 0) << converted.err;
    EXPECT_EQ(std::filesystem::file_size(target), 4 * blocks);
}

}  // namespace
