// icv::detect: which character set a text is in, for C++ (C++17 or later).
// Included by icv_host.hpp.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "johap92conv/icv_detect.h"

namespace icv {

struct detection {
    std::string set;  // "JOHAP92", ..., or "unknown"
    int confidence = 0;
    std::string reason;
    size_t examined = 0;  // bytes looked at
    bool known() const { return set != "unknown"; }
};

// The set of `bytes` (of which at most ICV_HOST_DETECT_LIMIT are read).
// Throws std::bad_alloc only.
inline detection detect(std::string_view bytes) {
    icv_host_detection found{};
    if (icv_host_detect(bytes.data(), bytes.size(), &found) != 0)
        return {"unknown", 0, "the detector ran out of memory", 0};
    return {found.set, found.confidence, found.reason, found.examined};
}

}  // namespace icv
