// The set of an input given without -f (or with -f auto), from its first
// bytes: the host library's detector names it, and this maps its answer to
// the module that reads it, or to the reason the input is not converted.
#pragma once

#include <span>
#include <string>

#include "johap92conv/icv_detect.h"

namespace icvconv {

// Bytes of an input looked at: one more than the detector reads, so that it
// knows whether the input goes on past them.
inline constexpr size_t guess_look_ahead = ICV_HOST_DETECT_LIMIT + 1;

struct guessed_source {
    std::string set;          // the set to read the input as
    std::string reason;       // for -v: what was found
    std::string refusal;      // not empty: the input is not converted, and why
    bool by_default = false;  // no set was found; UCS-2LE, the old default, is read
};

// `auto_asked`: -f auto, which refuses an input of unknown set; without -f
// 16-bit text of unknown set is still read as UCS-2LE. `target` is the set
// the output is in; `name` the input's, for the commands suggested.
guessed_source guess_source_set(std::span<const char> first_block, bool auto_asked,
                                const std::string &target, const std::string &name);

}  // namespace icvconv
