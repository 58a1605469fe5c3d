// After the step: its output handed on to the step that follows it in the
// descriptor's chain, the way the C library's own steps hand theirs on.
#pragma once

#include <gconv.h>

#include <cstddef>

#include "gconv/step_conversion.h"

namespace icv::gconv {

// This step's place in the chain: the C library keeps the steps, and each
// descriptor's data for them, in arrays, so the next step is the one after.
struct chain_link {
    __gconv_step *step;
    __gconv_step_data *data;
    __gconv_fct own_function;  // this step's gconv, as its true address
};

// Converts the input into this step's own buffer round by round, and hands
// each round's output to the next step. Where the next step takes only part
// of it, the input goes back to the first character whose output it did not
// take in full, so that the call ends where the text reached; what the next
// step took of that character's output is not handed on again when the
// caller comes back with it.
int convert_and_pass_on(const chain_link &link, const unsigned char **inptrp,
                        const unsigned char *inend, size_t *irreversible,
                        const step_context &context);

// Passes a flush on to the next step, which may have state of its own.
int pass_flush_on(const chain_link &link, size_t *irreversible, int do_flush,
                  int consume_incomplete);

}  // namespace icv::gconv
