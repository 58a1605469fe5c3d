#include "tools/icvconv/interrupt_cleanup.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cstring>

namespace icvconv {
namespace {

// Every signal whose default action ends the process, except SIGPIPE,
// which icvconv ignores to see EPIPE, and SIGKILL, which cannot be caught.
// The faults (SIGSEGV, SIGBUS, ...) are among them: the handler removes the
// file and the fault, raised again, ends the process as before.
constexpr int interrupt_signals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// The real-time signals end a process by default as well.
template <typename F>
void for_each_interrupt(F f) {
    for (const int s : interrupt_signals)
        f(s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
        f(s);
}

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
    for_each_interrupt([&](int s) { sigaddset(&set, s); });
    return set;
}

// Runs `change` with the interrupt signals held back.
template <typename F>
void with_interrupts_blocked(F change) {
    const interrupts_held held;
    change();
}

}  // namespace

interrupts_held::interrupts_held() {
    const sigset_t set = interrupt_set();
    sigprocmask(SIG_BLOCK, &set, &old_);
}

interrupts_held::~interrupts_held() {
    sigprocmask(SIG_SETMASK, &old_, nullptr);
}

void install_interrupt_handlers() {
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    action.sa_mask = interrupt_set();
    for_each_interrupt([&](int s) {
        struct sigaction old {};
        // A signal ignored by whoever started us stays ignored (nohup).
        if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            return;
        sigaction(s, &action, nullptr);
    });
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
