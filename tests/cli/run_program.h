// Runs icvconv as a child process with given arguments, standard input and
// environment, and collects what it wrote and how it ended.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Starts a program with its standard streams on three pipes, serves those pipes from one poll
// loop, and turns the wait status into a result. The child's environment is worked out first, as a
// copy of the parent's with the caller's changes laid over it. The loop runs until all three
// parent ends are closed, and only then is the child reaped. SIGPIPE handling is process-wide and
// is changed for the length of the loop.
extern char **environ;

namespace icv::test {

struct program_result {
    int exit_code = -1;  // -1 when ended by a signal
    int signal = 0;
    std::string out;
    std::string err;
};

struct run_options {
    std::string input;  // standard input
    // Variables to set (a value) or remove (nothing) for the child.
    std::map<std::string, std::optional<std::string>> env;
    // The read end is closed right after the start and never read, so `out` stays empty.
    bool close_output_early = false;  // the reader of standard output goes away
};

inline std::vector<std::string> child_environment(const run_options &o) {
    std::map<std::string, std::string> vars;
    for (char **e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const auto eq = entry.find('=');
        // Splits at the first '=', so "A=b=c" gives A the value "b=c". An entry without '='
        // becomes a name with an empty value.
        vars[entry.substr(0, eq)] = eq == std::string::npos ? "" : entry.substr(eq + 1);
    }
    for (const auto &[name, value] : o.env) {
        if (value)
            vars[name] = *value;
        else
            vars.erase(name);
    }
    std::vector<std::string> env;
    for (const auto &[name, value] : vars)
        env.push_back(name + "=" + value);
    return env;
}

inline program_result run_program(const std::string &program, const std::vector<std::string> &args,
                                  const run_options &o = {}) {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    // Close-on-exec keeps the child from inheriting the parent's ends; holding the write end of
    // its own input, it would never see end of file. The dup2 copies on 0, 1 and 2 do not carry
    // the flag.
    if (pipe2(in_pipe, O_CLOEXEC) || pipe2(out_pipe, O_CLOEXEC) || pipe2(err_pipe, O_CLOEXEC))
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);

    std::vector<std::string> argv_strings{program};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char *> argv;
    // The pointers lead into `argv_strings`, which must stay unchanged until the spawn call is
    // over.
    for (std::string &a : argv_strings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_strings = child_environment(o);
    std::vector<char *> envp;
    for (std::string &e : env_strings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up the child's ends: while it held a write end itself, reading the
    // outputs would never reach end of file.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + program);
    if (o.close_output_early) {
        close(out_pipe[0]);
        out_pipe[0] = -1;
    }

    // Feed standard input and drain both outputs together, so that no pipe
    // fills up and stalls the child.
    program_result r;
    size_t fed = 0;
    int in_fd = in_pipe[1];
    // A child that stops reading makes write() fail instead of killing the test. Set after the
    // spawn, because an ignored signal stays ignored across exec and would change the child's
    // behaviour.
    const auto ignore_sigpipe = signal(SIGPIPE, SIG_IGN);
    if (o.input.empty()) {
        close(in_fd);
        in_fd = -1;
    }
    while (in_fd >= 0 || out_pipe[0] >= 0 || err_pipe[0] >= 0) {
        // poll() passes over negative descriptors and zeroes their revents, so a finished stream
        // keeps its slot as -1.
        pollfd fds[3] = {{in_fd, POLLOUT, 0}, {out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
        poll(fds, 3, -1);
        if (in_fd >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(in_fd, o.input.data() + fed, o.input.size() - fed);
            if (n > 0)
                fed += static_cast<size_t>(n);
            if (n <= 0 || fed == o.input.size()) {
                close(in_fd);
                in_fd = -1;
            }
        }
        std::string *sinks[] = {&r.out, &r.err};
        int *fd_of[] = {&out_pipe[0], &err_pipe[0]};
        for (int i = 0; i < 2; ++i) {
            // POLLHUP can come without POLLIN once the writers are gone; read() must still run
            // then to return 0 and close the descriptor, or the loop would spin.
            if (*fd_of[i] < 0 || !(fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buf[65536];
            const ssize_t n = read(*fd_of[i], buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<size_t>(n));
            } else {
                close(*fd_of[i]);
                *fd_of[i] = -1;
            }
        }
    }
    signal(SIGPIPE, ignore_sigpipe);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status))
        r.exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        r.signal = WTERMSIG(status);
    return r;
}

}  // namespace icv::test
