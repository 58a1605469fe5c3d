// icvconv run by root next to another user who wants to abuse it: -o into
// a sticky, world-writable folder such as /tmp where that user swaps the
// target for a symbolic link, the owner and mode a replaced file keeps, and
// set-user-ID copies. The other user is "nobody"; the tests need root to
// play both sides and skip without it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/cli/cli_support.h"

using namespace icv::test;

namespace {

constexpr uid_t other_uid = 65534;
constexpr gid_t other_gid = 65534;

#define SKIP_UNLESS_ROOT()                                                                \
    if (geteuid() != 0)                                                                   \
    GTEST_SKIP() << "needs root, to act as both the caller and another user (CI runs as " \
                    "root)"

struct stat stat_of(const std::string &path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st;
}

// A folder like /tmp: sticky and writable by all, below one that all may enter.
struct shared_folder {
    scratch_dir scratch;
    std::string path = scratch.path() + "/shared";
    shared_folder() {
        chmod(scratch.path().c_str(), 0755);
        mkdir(path.c_str(), 0777);
        chmod(path.c_str(), 01777);
    }
};

// A file of root's that no one else may read or write.
std::string root_only_file(const scratch_dir &dir) {
    const std::string secret = dir.file("secret", "root's own\n");
    chmod(secret.c_str(), 0600);
    return secret;
}

// What the other user prepares: NAME, a file of theirs that anyone may
// write, and ALT, a symbolic link of theirs to `victim`.
void plant(const std::string &name, const std::string &alt, const std::string &victim) {
    unlink(name.c_str());
    unlink(alt.c_str());
    { std::ofstream(name) << "bait\n"; }
    chmod(name.c_str(), 0666);
    ASSERT_EQ(chown(name.c_str(), other_uid, other_gid), 0);
    ASSERT_EQ(symlink(victim.c_str(), alt.c_str()), 0);
    ASSERT_EQ(lchown(alt.c_str(), other_uid, other_gid), 0);
}

// A process of the other user that swaps NAME and ALT as fast as it can.
pid_t start_swapping(const std::string &name, const std::string &alt) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgid(other_gid) != 0 || setuid(other_uid) != 0)
            _exit(1);
        for (;;)
            renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, alt.c_str(), RENAME_EXCHANGE);
    }
    return pid;
}

void stop(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Root's icvconv -o /tmp/NAME while the owner of NAME swaps it with a link
// to a root-only file: whatever the timing, the root-only file keeps its
// text and its mode. A fixed number of runs; before the fix most batches of
// this size replaced it with a file that anyone could read.
TEST(SharedFolder, TheTargetSwappedForALinkNeverReplacesTheLinksTarget) {
    SKIP_UNLESS_ROOT();
    shared_folder shared;
    const std::string victim = root_only_file(shared.scratch);
    const std::string in = shared.scratch.file("in.u", u("converted by root"));
    const std::string name = shared.path + "/NAME";
    const std::string alt = shared.path + "/ALT";
    constexpr int runs = 150;
    for (int i = 0; i < runs; ++i) {
        plant(name, alt, victim);
        const pid_t swapper = start_swapping(name, alt);
        icvconv({"-o", name, in});
        stop(swapper);
        ASSERT_EQ(read_file(victim), "root's own\n") << "replaced in run " << i;
        ASSERT_EQ(stat_of(victim).st_mode & 07777, 0600u) << "run " << i;
    }
}

struct link_case {
    const char *name;
    uid_t link_owner;
    bool followed;
};

// As the kernel's own protection has it: a link in a sticky,
// world-writable folder is followed only when the caller or the folder's
// owner made it.
TEST(SharedFolder, ALinkOfAnotherUserIsNotFollowed) {
    SKIP_UNLESS_ROOT();
    for (const link_case &c :
         {link_case{"another user's", other_uid, false}, link_case{"the caller's own", 0, true}}) {
        SCOPED_TRACE(c.name);
        shared_folder shared;
        const std::string victim = root_only_file(shared.scratch);
        const std::string in = shared.scratch.file("in.u", u("new"));
        const std::string link = shared.path + "/link";
        ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
        ASSERT_EQ(lchown(link.c_str(), c.link_owner, c.link_owner), 0);
        const program_result r = icvconv({"-o", link, in});
        EXPECT_EQ(read_file(victim), c.followed ? "new" : "root's own\n");
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        if (c.followed) {
            EXPECT_EQ(r.exit_code, 0) << r.err;
        } else {
            EXPECT_EQ(r.exit_code, 2);
            EXPECT_NE(r.err.find(link + ": refusing to follow a symbolic link that another user "
                                        "owns in a shared folder"),
                      std::string::npos)
                << r.err;
        }
    }
}

// icvconv run as the other user.
program_result icvconv_as_other_user(const std::vector<std::string> &args) {
    std::vector<std::string> all{"--reuid=65534", "--regid=65534", "--clear-groups",
                                 ICV_TEST_ICVCONV};
    all.insert(all.end(), args.begin(), args.end());
    run_options o;
    o.env["ICV_MODULE_PATH"] = std::nullopt;
    return run_program("/usr/bin/setpriv", all, o);
}

struct owner_case {
    const char *name;
    bool as_root;
    mode_t mode_before;
    uid_t owner_after;
    mode_t mode_after;
};

// The replaced file keeps owner, group and mode where the caller may set
// them; where it cannot keep the owner, it keeps only the owner's bits, and
// never a set-user-ID or set-group-ID bit of someone else's file.
TEST(ReplacedFile, KeepsItsOwnerOrLosesWhatOnlyTheOwnerShouldHave) {
    SKIP_UNLESS_ROOT();
    const owner_case cases[] = {
        {"root replaces another user's file", true, 0640, other_uid, 0640},
        {"root keeps set-user-ID of the owner", true, 04755, other_uid, 04755},
        {"a user replaces root's writable file", false, 0666, other_uid, 0600},
        {"a user replaces root's set-user-ID file", false, 06777, other_uid, 0700},
    };
    for (const owner_case &c : cases) {
        SCOPED_TRACE(c.name);
        scratch_dir dir;
        chmod(dir.path().c_str(), 0777);
        const std::string in = dir.file("in.u", u("replaced"));
        chmod(in.c_str(), 0644);
        const std::string out = dir.file("out", "old");
        const uid_t owner_before = c.as_root ? other_uid : 0;
        ASSERT_EQ(chown(out.c_str(), owner_before, owner_before), 0);
        chmod(out.c_str(), c.mode_before);
        const program_result r =
            c.as_root ? icvconv({"-o", out, in}) : icvconv_as_other_user({"-o", out, in});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(read_file(out), "replaced");
        const struct stat st = stat_of(out);
        EXPECT_EQ(st.st_uid, c.owner_after);
        EXPECT_EQ(st.st_mode & 07777, c.mode_after);
    }
}

// A copy of a program, set-user-ID root, in a folder that all may enter.
struct set_user_id_copy {
    scratch_dir dir;
    std::string path = dir.path() + "/copy";
    explicit set_user_id_copy(const std::string &program) {
        chmod(dir.path().c_str(), 0755);
        std::filesystem::copy_file(program, path);
        chmod(path.c_str(), 04755);
    }
};

// Run by another user, a set-user-ID icvconv refuses, before it reads,
// writes or loads anything.
TEST(SetUserId, IcvconvRefusesToRun) {
    SKIP_UNLESS_ROOT();
    const set_user_id_copy copy(ICV_TEST_ICVCONV);
    const std::string secret = root_only_file(copy.dir);
    run_options o;
    o.env["ICV_MODULE_PATH"] = std::nullopt;
    const program_result r = run_program("/usr/bin/setpriv",
                                         {"--reuid=65534", "--regid=65534", "--clear-groups",
                                          copy.path, "--module-dir", "/", secret},
                                         o);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("icvconv: refusing to run set-user-ID or set-group-ID"), std::string::npos)
        << r.err;
}

// The host library in a set-user-ID program ignores ICV_MODULE_PATH.
TEST(SetUserId, TheHostLibraryIgnoresTheModulePathVariable) {
    SKIP_UNLESS_ROOT();
    const set_user_id_copy copy(ICV_TEST_PRINT_MODULE_PATH);
    run_options o;
    o.env["ICV_MODULE_PATH"] = "/planted/modules";
    const program_result plain = run_program(ICV_TEST_PRINT_MODULE_PATH, {}, o);
    EXPECT_EQ(plain.out, "/planted/modules\n");
    const program_result r = run_program(
        "/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", copy.path}, o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out.find("/planted"), std::string::npos) << r.out;
    EXPECT_FALSE(r.out.empty());
}

}  // namespace
