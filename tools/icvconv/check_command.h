// icvconv --check: what converting each input would lose, writing no text.
#pragma once

#include "tools/icvconv/exit_status.h"
#include "tools/icvconv/options.h"

namespace icvconv {

// Per input, each distinct character the target lacks and each illegal
// sequence with its count and first offset, the characters written as
// Hangul apart, then a summary line. 0 when every input would convert
// without loss, 1 when one would not, 2 when one cannot be read or has no
// module.
exit_status check_inputs(const settings &s);

}  // namespace icvconv
