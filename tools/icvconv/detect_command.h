// icvconv --detect: the set of each input, one line each, converting nothing.
#pragma once

#include "tools/icvconv/exit_status.h"
#include "tools/icvconv/options.h"

namespace icvconv {

// "FILE: NAME (confidence N%)", with -v the reason after it. 0; 1 when an
// input's set is unknown; 2 when one cannot be read.
exit_status detect_inputs(const settings &s);

}  // namespace icvconv
