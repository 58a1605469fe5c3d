// What a conversion does with characters it cannot convert: Python's error
// handler, and the engine's own policies where the caller asks for them.
#pragma once

#include <cstdint>

#include "generic_iconv/generic_iconv.h"
#include "python/src/error_reporter.h"

namespace icv::python {

// The engine's policies for one kind of character, by the numbers the
// Python layer passes.
enum class engine_policy : uint8_t { none = 0, replace = 1, discard = 2, hex = 3 };

struct conversion_request {
    const char *errors;
    engine_policy unmappable;  // characters JOHAP92 lacks (encoding only)
    engine_policy illegal;     // input the source does not allow
    bool restore_hex;
};

// The engine policy a Python handler comes down to, where the engine can
// carry it out itself: "replace" and "ignore". An explicit policy wins.
inline engine_policy resolved(engine_policy asked, handler h) {
    if (asked != engine_policy::none)
        return asked;
    if (h == handler::replace)
        return engine_policy::replace;
    if (h == handler::ignore)
        return engine_policy::discard;
    return engine_policy::none;
}

inline uint32_t illegal_bits(engine_policy p) {
    switch (p) {
        case engine_policy::replace:
            return ICV_REPLACE_INVALID;
        case engine_policy::discard:
            return ICV_ILLEGAL_DISCARD;
        case engine_policy::hex:
            return ICV_ILLEGAL_REPLACE_HEX;
        case engine_policy::none:
            break;
    }
    return 0;
}

inline uint32_t unmappable_bits(engine_policy p) {
    switch (p) {
        case engine_policy::discard:
            return ICV_NON_ID_DISCARD;
        case engine_policy::hex:
            return ICV_NON_ID_REPLACE_HEX;
        case engine_policy::replace:
        case engine_policy::none:
            break;
    }
    return 0;
}

inline constexpr uint32_t restore_bits = ICV_ILLEGAL_RESTORE_HEX | ICV_NON_ID_RESTORE_HEX;

}  // namespace icv::python
