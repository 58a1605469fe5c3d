/*
 * Runs a child process with its standard streams redirected, waits for it to end and reads back
 * what it wrote. The names of captured output and of fixture files are built in one place, from
 * the process id and the running test, so that processes and tests working at once do not share
 * files. Captured output is deleted after a successful run, while fixture files stay listed until
 * the process ends.
 */
#include "tests/gconv/run_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char **environ;

namespace icv::test {
namespace {

std::string name_of(const std::string &entry) {
    return entry.substr(0, entry.find('='));
}

// Keeps the inherited entries whose names are not in `env`, then appends `env` unchanged: A=1 and
// B=2 with an own B=3 give A=1, B=3. The inherited entry has to go, because a lookup may stop at
// the first match.
std::vector<std::string> merged_environment(const std::vector<std::string> &env) {
    std::vector<std::string> merged;
    for (char **e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        bool replaced = false;
        for (const std::string &own : env)
            replaced = replaced || name_of(own) == name_of(entry);
        if (!replaced)
            merged.push_back(entry);
    }
    merged.insert(merged.end(), env.begin(), env.end());
    return merged;
}

// The pointers lead into `strings` itself, so the vector must outlive them and stay unchanged. The
// closing null is how exec-style calls find the end of the list.
std::vector<char *> pointers_to(std::vector<std::string> &strings) {
    std::vector<char *> pointers;
    for (std::string &s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::string temp_path(const std::string &name) {
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string prefix = test != nullptr
                             ? std::string(test->test_suite_name()) + "." + test->name() + "."
                             : std::string();
    // Parameterized tests have slashes in their names, which would otherwise be taken for
    // directories: Cases/LoadFailure becomes Cases_LoadFailure.
    for (char &ch : prefix)
        if (ch == '/')
            ch = '_';
    return ::testing::TempDir() + "icv_gconv_" + std::to_string(getpid()) + "_" + prefix + name;
}

// The fixture files this process wrote, removed when it ends.
struct written_files {
    std::vector<std::string> paths;
    ~written_files() {
        for (const std::string &path : paths)
            std::remove(path.c_str());
    }
};

written_files &fixtures() {
    static written_files files;
    return files;
}

}  // namespace

bytes read_bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string write_temp_file(const std::string &name, const bytes &content) {
    const std::string path = temp_path(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(content.data()),
              static_cast<std::streamsize>(content.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
    fixtures().paths.push_back(path);
    return path;
}

program_result run_program(const std::string &path, const std::vector<std::string> &argv,
                           const std::vector<std::string> &env) {
    const std::string out_path = temp_path("stdout");
    const std::string err_path = temp_path("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A program that reads standard input meets end of file at once instead of waiting for a
    // terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<std::string> args = argv;
    std::vector<std::string> environment = merged_environment(env);
    std::vector<char *> arg_pointers = pointers_to(args);
    std::vector<char *> env_pointers = pointers_to(environment);
    pid_t pid = 0;
    // posix_spawn takes `path` as it is, without a search through PATH, and returns its error
    // number.
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, arg_pointers.data(),
                                    env_pointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + path);
    int wait_status = 0;
    // The child may write until it ends, so the wait comes before both output files are read.
    if (waitpid(pid, &wait_status, 0) != pid)
        throw std::runtime_error("lost " + path);
    const bytes err = read_bytes(err_path);
    program_result result{WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1,
                          read_bytes(out_path), std::string(err.begin(), err.end())};
    std::remove(out_path.c_str());
    std::remove(err_path.c_str());
    return result;
}

}  // namespace icv::test
