/*
 * Tells the character set of each input from its first bytes and writes one line for it to
 * standard output, converting nothing. An input that cannot be opened or read gets a message
 * instead, and the loop goes on with the next one.
 */
#include "tools/icvconv/detect_command.h"

#include <algorithm>

#include "johap92conv/icv_detect.hpp"
#include "tools/icvconv/diagnostics.h"
#include "tools/icvconv/input_guess.h"
#include "tools/icvconv/input_source.h"

namespace icvconv {

exit_status detect_inputs(const settings &s) {
    exit_status status = exit_success;
    for (const std::string &path : s.inputs) {
        std::string error;
        auto in = input_source::open(path, error);
        const auto start = in ? in->peek(guess_look_ahead, error) : std::nullopt;
        if (!start) {
            print_message(error);
            status = exit_failure;
            continue;
        }
        const icv::detection d = icv::detect({start->data(), start->size()});
        std::string line = printable(in->name()) + ": " + d.set + " (confidence " +
                           std::to_string(d.confidence) + "%)";
        if (s.verbose)
            line += ": " + d.reason;
        write_text(line + "\n");
        // The larger status wins: after an unreadable input (2), one of unknown set (1) leaves it
        // at 2.
        if (!d.known())
            status = std::max(status, exit_conversion_error);
    }
    return status;
}

}  // namespace icvconv
