// One run of icvconv: load the module, convert every input, report.
#pragma once

#include "tools/icvconv/exit_status.h"
#include "tools/icvconv/options.h"

namespace icvconv {

struct run_result {
    exit_status status = exit_success;
    bool broken_pipe = false;  // the reader of the output went away
};

run_result convert_inputs(const settings &s);
exit_status list_modules(const settings &s);

}  // namespace icvconv
