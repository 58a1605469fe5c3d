// Without -f the input is taken for UCS-2LE; its first bytes are looked at
// first, so that a byte-order mark can choose the set and UTF-8 text given
// by mistake is stopped before anything of it is written.
#pragma once

#include <span>
#include <string>

namespace icvconv {

struct guessed_source {
    std::string set;      // the set to read the input as
    std::string reason;   // for -v: why, when a mark chose it
    std::string refusal;  // not empty: the input is not converted, and why
};

guessed_source guess_source_set(std::span<const char> first_block);

}  // namespace icvconv
