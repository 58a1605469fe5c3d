// How a fuzz target reports a broken invariant: the invariant, which call of
// the script broke it, then abort, which libFuzzer records as a finding.
#pragma once

#include <cstddef>

namespace icv::fuzz {

// The call of a script being checked, for the report.
struct where {
    const char *step;
    size_t index;
};

[[noreturn]] void invariant_broken(const char *invariant, const where &at);

inline void require(bool ok, const char *invariant, const where &at) {
    if (!ok) [[unlikely]]
        invariant_broken(invariant, at);
}

}  // namespace icv::fuzz
