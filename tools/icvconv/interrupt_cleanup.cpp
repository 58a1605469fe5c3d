#include "tools/icvconv/interrupt_cleanup.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace icvconv {
namespace {

constexpr int interrupt_signals[] = {SIGINT, SIGTERM, SIGHUP};

// What the handler removes. A signal handler can reach nothing else: this
// is the one mutable object of the program, written only with the signals
// blocked.
struct temporary_file {
    int dir_fd = -1;
    char name[NAME_MAX + 1] = {};
};
temporary_file watched;

void on_interrupt(int signal_number) {
    if (watched.dir_fd >= 0)
        unlinkat(watched.dir_fd, watched.name, 0);
    // The usual ending for the signal, which the caller's shell reports.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

sigset_t interrupt_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : interrupt_signals)
        sigaddset(&set, s);
    return set;
}

// Runs `change` with the interrupt signals held back.
template <typename F>
void with_interrupts_blocked(F change) {
    const sigset_t set = interrupt_set();
    sigset_t old;
    sigprocmask(SIG_BLOCK, &set, &old);
    change();
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace

void install_interrupt_handlers() {
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    action.sa_mask = interrupt_set();
    for (const int s : interrupt_signals) {
        struct sigaction old {};
        // A signal ignored by whoever started us stays ignored (nohup).
        if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        sigaction(s, &action, nullptr);
    }
}

void watch_temporary_file(int dir_fd, const char *name) {
    with_interrupts_blocked([&] {
        std::strncpy(watched.name, name, NAME_MAX);
        watched.name[NAME_MAX] = '\0';
        watched.dir_fd = dir_fd;
    });
}

void forget_temporary_file() {
    with_interrupts_blocked([] { watched.dir_fd = -1; });
}

}  // namespace icvconv
