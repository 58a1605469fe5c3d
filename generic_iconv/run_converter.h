// Run converters: an optional bulk step that a codec pair may offer to the
// engine. A run converter converts the longest run of characters that need
// nothing but their plain mapping, and leaves every other character, and
// every character whose output does not fit, to the per-character loop. What
// it writes and consumes must be exactly what the loop would. The loop's
// save_udata and restore_udata calls are not made for the characters of a
// run, so only pairs whose codecs have neither may offer one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "generic_iconv/generic_iconv.h"

namespace icv {

struct run_request {
    const unsigned char *in;
    size_t inlen;
    unsigned char *out;
    size_t outlen;
    // Source incs the loop must see (the first characters of the hex
    // strings being restored); ICV_NO_OUTPUT_INC where unused.
    uint32_t stop_incs[2];
    // A NUL converts like any character, except in one-shot conversions.
    bool nul_is_plain;
};

struct run_result {
    size_t consumed;
    size_t produced;
};

using run_converter = run_result (*)(generic_iconv_state *st, const run_request &request);

struct run_binding {
    const encoding_desc *from;
    const encoding_desc *to;
    run_converter convert;
};

// The run converters a module carries, defined with its pair binding. A
// module (or test) that defines none converts character by character.
std::span<const run_binding> run_bindings() noexcept;

}  // namespace icv
