// The step: the conversion work of one gconv call, in the C library's terms.
#pragma once

#include <cstddef>

#include "gconv/call_conversion.h"
#include "gconv/step_state.h"
#include "generic_iconv/generic_iconv.h"

namespace icv::gconv {

// What a call of the step converts with, besides its input and output.
struct step_context {
    int gconv_flags;                     // the descriptor's
    icv_transliterate_fn transliterate;  // the plug-in's, or none
    bool consume_incomplete;
};

struct step_result {
    int status;           // a __GCONV_ code
    size_t irreversible;  // to add to the caller's count
};

// Converts the step's input in c into its output room under the
// descriptor's gconv flags. A character held from the previous call is
// finished first; with consume_incomplete a character cut off at the end is
// held rather than left in the input. Input passed over under //IGNORE is
// noted in the state, for final_status to report. Given the same input and
// state, it converts the same way again, which is what lets a caller undo
// the part of a conversion that the next step did not take.
step_result convert_step(cursor &c, const step_context &context, step_state state);

// What the step's call returns for the status it ended with: illegal input
// that was passed over is reported once the step has converted all it was
// given, as the C library's own steps report it (iconv(3) then fails with
// EILSEQ, iconv(1) exits 1), however many rounds and calls that took. A
// full output or an incomplete last character is reported as such, as
// theirs are, and the skip stays to be reported later.
int final_status(int status, step_state state);

}  // namespace icv::gconv
