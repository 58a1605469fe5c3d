// icvconv: converts files from one codeset to another through the module
// the host layer finds for the pair.
#include <csignal>
#include <new>

#include "tools/icvconv/diagnostics.h"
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

int run(int argc, char **argv) {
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
    // A closed pipe shows as EPIPE, so that a temporary -o file is removed.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc &) {
        icvconv::print_message("out of memory");
        return icvconv::exit_failure;
    }
}
