// The detector inside the host library: which set a text is in, and why.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace icv::detect {

struct verdict {
    std::string set;  // as the modules name it, or "unknown"
    int confidence = 0;
    std::string reason;
    size_t examined = 0;
};

// Reads at most the first ICV_HOST_DETECT_LIMIT bytes; more than that are
// taken for the start of a longer text.
verdict detect_set(std::span<const unsigned char> bytes);

}  // namespace icv::detect
