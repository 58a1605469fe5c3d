// icvconv: converts files from one codeset to another through the module
// the host layer finds for the pair.
#include <fcntl.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <new>

#include "tools/icvconv/check_command.h"
#include "tools/icvconv/detect_command.h"
#include "tools/icvconv/diagnostics.h"
#include "tools/icvconv/interrupt_cleanup.h"
#include "tools/icvconv/options.h"
#include "tools/icvconv/session.h"
#include "tools/icvconv/usage_text.h"

namespace {

using namespace icvconv;

int usage_error(const std::string &message) {
    print_message(message);
    write_stderr("Try 'icvconv --help' for more information.\n");
    return exit_failure;
}

// Ends the way a program killed by SIGPIPE ends, quietly, once nothing is
// left to clean up.
[[noreturn]] void end_on_broken_pipe() {
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
    std::_Exit(exit_failure);
}

// A descriptor 0, 1 or 2 closed by whoever started us would be taken by the
// next file opened, and the report or the output would land in it. Standard
// output is held by /dev/null opened for reading only, so that it still
// refuses to be written to and the converted text is not lost unsaid.
void open_missing_standard_descriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF &&
            open("/dev/null", fd == STDERR_FILENO ? O_WRONLY : O_RDONLY) != fd)
            std::_Exit(exit_failure);
}

// A set-user-ID or set-group-ID copy would read, write and load for the
// caller what the caller may not; nothing here is made for that.
bool runs_with_other_rights() {
    return getauxval(AT_SECURE) != 0;
}

int run(int argc, char **argv) {
    if (runs_with_other_rights()) {
        print_message(
            "refusing to run set-user-ID or set-group-ID: it would read, write and load files "
            "with rights the caller lacks");
        return exit_failure;
    }
    const command_line cl = parse_command_line(argc, argv);
    switch (cl.what) {
        case action::help:
            write_text(help_text);
            return exit_success;
        case action::version:
            write_text(version_text);
            return exit_success;
        case action::usage_error:
            return usage_error(cl.error);
        case action::list:
            return list_modules(cl.options);
        case action::detect:
            return detect_inputs(cl.options);
        case action::check:
            return check_inputs(cl.options);
        case action::convert:
            break;
    }
    const run_result result = convert_inputs(cl.options);
    if (result.broken_pipe)
        end_on_broken_pipe();
    return result.status;
}

}  // namespace

int main(int argc, char **argv) {
    open_missing_standard_descriptors();
    // The locale's character set is the default output for JOHAP92 input.
    std::setlocale(LC_CTYPE, "");
    // A closed pipe shows as EPIPE, so that a temporary -o file is removed.
    std::signal(SIGPIPE, SIG_IGN);
    install_interrupt_handlers();
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc &) {
        icvconv::print_message("out of memory");
        return icvconv::exit_failure;
    }
}
