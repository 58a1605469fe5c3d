// One run of icvconv: load the module, convert every input, report.
#pragma once

#include <optional>

#include "tools/icvconv/default_sets.h"
#include "tools/icvconv/exit_status.h"
#include "tools/icvconv/input_source.h"
#include "tools/icvconv/options.h"

namespace icvconv {

struct run_result {
    exit_status status = exit_success;
    bool broken_pipe = false;  // the reader of the output went away
};

run_result convert_inputs(const settings &s);

// The set of an input: -f, or what its first bytes tell; nothing (with the
// reason said, and `status` set) when the input must not be converted.
std::optional<chosen_set> source_set_for(const settings &s, input_source &in, exit_status &status);
exit_status list_modules(const settings &s);

}  // namespace icvconv
