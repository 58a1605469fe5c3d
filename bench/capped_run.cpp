/*
 * Re-executes the running program with a chosen fast-path cap in its environment and collects what
 * that child writes to an inherited pipe descriptor. Arguments and environment are built as owned
 * strings first, then viewed as the pointer arrays posix_spawn takes. The parent drains the pipe
 * to its end before it waits for the child, and hands the text back only if the child exited with
 * status 0.
 */
#include "bench/capped_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern char **environ;

namespace icv::bench {
namespace {

// This process's environment with the cap and the figures' descriptor set,
// any earlier setting of either left out.
std::vector<std::string> child_environment(const char *level, int fd) {
    std::vector<std::string> env;
    // The trailing '=' makes the prefix test cover the whole variable name, so a variable whose
    // name merely starts the same way is kept.
    const std::string cap = "ICV_FAST_PATH=", figures = std::string(figures_fd_variable) + "=";
    for (char **e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, cap.c_str(), cap.size()) != 0 &&
            std::strncmp(*e, figures.c_str(), figures.size()) != 0)
            env.emplace_back(*e);
    env.push_back(cap + level);
    env.push_back(figures + std::to_string(fd));
    return env;
}

// The pointers refer into `strings`, which must outlive the result unchanged; the closing null
// marks the end of an exec-style array.
std::vector<char *> pointers_to(std::vector<std::string> &strings) {
    std::vector<char *> p;
    for (std::string &s : strings)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

std::string read_all(int fd) {
    std::string text;
    char buffer[4096];
    // A read interrupted by a signal is retried; end of file and any other error end the loop with
    // what has arrived so far.
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            return text;
    }
}

}  // namespace

std::string run_capped(const std::vector<std::string> &args, const char *level) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        std::perror("bench: pipe");
        return {};
    }
    // The child's end stays open across exec.
    fcntl(fds[1], F_SETFD, 0);
    std::vector<std::string> argv = args, env = child_environment(level, fds[1]);
    std::vector<char *> argp = pointers_to(argv), envp = pointers_to(env);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argp.data(), envp.data());
    // While the parent held this write end open, read_all would never see end of file.
    close(fds[1]);
    if (spawned != 0) {
        std::fprintf(stderr, "bench: running the benchmarks at %s: %s\n", level,
                     std::strerror(spawned));
        close(fds[0]);
        return {};
    }
    // Reading comes before waiting: a child with more output than the pipe holds would block in
    // its write and never exit.
    std::string figures = read_all(fds[0]);
    close(fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench: the benchmarks at %s failed\n", level);
        return {};
    }
    return figures;
}

}  // namespace icv::bench
