// The file that replaces the -o target: it keeps what protects the old
// one (its ACL and extended attributes) or is refused, and its temporary
// form is never left beside the target, not when an allocation fails once
// it has a name, and not when a signal that ends programs arrives on a file
// system without unnamed files. A preloaded shim plays the failing
// allocator and the file systems.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>

#include <csignal>

#include "tests/cli/cli_support.h"

using namespace icv::test;

namespace {

const std::string old_content = "previous\n";

#ifdef ICV_TEST_TEMPORARY_FILE_SHIM
constexpr const char *shim = ICV_TEST_TEMPORARY_FILE_SHIM;
#else
constexpr const char *shim = nullptr;
#endif

#define SKIP_WITHOUT_SHIM()                                                               \
    if (shim == nullptr)                                                                  \
    GTEST_SKIP() << "no preload shim in this build (sanitizers or a cross build own the " \
                    "allocator)"

TEST(TemporaryFile, AnAllocationFailureAfterItIsNamedLeavesNothing) {
    SKIP_WITHOUT_SHIM();
    for (const bool unnamed_files : {true, false}) {
        for (int n = 1; n <= 12; ++n) {
            SCOPED_TRACE(std::string(unnamed_files ? "O_TMPFILE" : "no O_TMPFILE") +
                         ", allocation " + std::to_string(n) + " after the name fails");
            scratch_dir dir;
            const std::string in = dir.file("in.u", u("converted"));
            const std::string out = dir.file("out", old_content);
            run_options o;
            o.env["LD_PRELOAD"] = shim;
            o.env["ICV_SHIM_FAIL_ALLOCATION"] = std::to_string(n);
            if (!unnamed_files)
                o.env["ICV_SHIM_NO_TMPFILE"] = "1";
            const program_result r = icvconv({"-f", "UCS-2LE", "-o", out, in}, o);
            EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"in.u", "out"}));
            EXPECT_EQ(read_file(out), r.exit_code == 0 ? "converted" : old_content) << r.err;
        }
    }
}

// Started, then signalled while the named temporary file exists.
int signalled_run(const std::string &dir, const std::string &out, int sig) {
    const std::string fifo = dir + "/in.fifo";
    mkfifo(fifo.c_str(), 0600);
    const pid_t pid = fork();
    if (pid == 0) {
        const struct rlimit no_core {};
        setrlimit(RLIMIT_CORE, &no_core);
        setenv("LD_PRELOAD", shim != nullptr ? shim : "", 1);
        setenv("ICV_SHIM_NO_TMPFILE", "1", 1);
        execl(ICV_TEST_ICVCONV, ICV_TEST_ICVCONV, "-f", "UCS-2LE", "-o", out.c_str(), fifo.c_str(),
              static_cast<char *>(nullptr));
        _exit(127);
    }
    const int writer = open(fifo.c_str(), O_WRONLY);
    const std::string text = u("never finished");
    EXPECT_EQ(write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // The temporary file has its name as soon as the output is opened.
    for (int i = 0; i < 500 && names_in(dir).size() < 3; ++i)
        usleep(10000);
    EXPECT_EQ(names_in(dir).size(), 3u) << "no temporary file to leave";
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    close(writer);
    unlink(fifo.c_str());
    return status;
}

TEST(TemporaryFile, NoSignalThatEndsTheRunLeavesItWithoutUnnamedFiles) {
    SKIP_WITHOUT_SHIM();
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ, SIGXCPU, SIGUSR1, SIGUSR2,
                          SIGALRM, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR, SIGRTMIN, SIGRTMAX}) {
        SCOPED_TRACE(strsignal(sig));
        scratch_dir dir;
        const std::string out = dir.file("out", old_content);
        const int status = signalled_run(dir.path(), out, sig);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_EQ(read_file(out), old_content);
        EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"out"}));
    }
}

// The value of an extended attribute, or nothing.
std::optional<std::string> attribute(const std::string &path, const char *name) {
    char value[4096];
    const ssize_t n = getxattr(path.c_str(), name, value, sizeof value);
    if (n < 0)
        return std::nullopt;
    return std::string(value, static_cast<size_t>(n));
}

// Runs a command line of the acl or attr tools on `path`; a reason to skip
// when the tool or the file system cannot.
std::string set_with(const std::string &command, const std::string &path) {
    const program_result r = run_program("/bin/sh", {"-c", command + " \"$0\"", path});
    if (r.exit_code == 127)
        return command + ": not installed (packages acl and attr)";
    if (r.exit_code != 0)
        return command + ": the test folder's file system refuses: " + r.err;
    return "";
}

// A named user and a closed owning group, with a mask: the old file's
// group bits are the mask, not what the group may do.
constexpr const char *acl_command = "setfacl -m u:65534:r--,g::---,m::r--";
constexpr const char *attribute_command = "setfattr -n user.origin -v kept";

TEST(Replacement, KeepsTheAclAndTheExtendedAttributesOfTheFileReplaced) {
    scratch_dir dir;
    const std::string in = dir.file("in.u", u("new"));
    const std::string out = dir.file("out", old_content);
    chmod(out.c_str(), 0640);
    for (const char *command : {acl_command, attribute_command})
        if (const std::string why = set_with(command, out); !why.empty())
            GTEST_SKIP() << why;
    const auto acl = attribute(out, "system.posix_acl_access");
    ASSERT_TRUE(acl.has_value());
    struct stat before {};
    stat(out.c_str(), &before);
    const program_result r = icvconv({"-f", "UCS-2LE", "-o", out, in});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_file(out), "new");
    EXPECT_EQ(attribute(out, "system.posix_acl_access"), acl);
    EXPECT_EQ(attribute(out, "user.origin"), "kept");
    struct stat after {};
    stat(out.c_str(), &after);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
}

TEST(Replacement, IsRefusedWhenAnAttributeCannotBeKept) {
    SKIP_WITHOUT_SHIM();
    for (const char *command : {acl_command, attribute_command}) {
        SCOPED_TRACE(command);
        scratch_dir dir;
        const std::string in = dir.file("in.u", u("new"));
        const std::string out = dir.file("out", old_content);
        if (const std::string why = set_with(command, out); !why.empty())
            GTEST_SKIP() << why;
        run_options o;
        o.env["LD_PRELOAD"] = shim;
        o.env["ICV_SHIM_NO_XATTRS"] = "1";
        const program_result r = icvconv({"-f", "UCS-2LE", "-o", out, in}, o);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_NE(r.err.find(": cannot keep its extended attribute "), std::string::npos) << r.err;
        EXPECT_EQ(read_file(out), old_content);
        EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"in.u", "out"}));
    }
}

}  // namespace
