// The step: the conversion work of one gconv call, in the C library's terms.
#pragma once

#include <cstddef>

#include "gconv/call_conversion.h"
#include "gconv/held_bytes.h"

namespace icv::gconv {

struct step_result {
    int status;           // a __GCONV_ code
    size_t irreversible;  // to add to the caller's count
};

// Converts the step's input in c into its output room under the
// descriptor's gconv flags. A character held from the previous call is
// finished first; with consume_incomplete a character cut off at the end is
// held rather than left in the input. Given the same input and held bytes,
// it converts the same way again, which is what lets a caller undo the part
// of a conversion that the next step did not take.
step_result convert_step(cursor &c, int gconv_flags, held_bytes held, bool consume_incomplete);

}  // namespace icv::gconv
