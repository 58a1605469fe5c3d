// What -v reports about a conversion.
#pragma once

#include <cstdint>
#include <optional>

namespace icvconv {

struct conversion_counts {
    uint64_t bytes_read = 0;
    uint64_t bytes_written = 0;
    // Characters without an identical target character: the module's
    // results summed over the calls.
    uint64_t non_identical = 0;
    bool non_identical_exact = true;  // false: some call's result was lost
    // Illegal characters a policy handled; nothing when it is not known.
    std::optional<uint64_t> illegal_handled = 0;
    // U+FEFF after the first character, dropped by the module.
    uint64_t inner_marks = 0;

    void add(const conversion_counts &other) {
        bytes_read += other.bytes_read;
        bytes_written += other.bytes_written;
        non_identical += other.non_identical;
        non_identical_exact = non_identical_exact && other.non_identical_exact;
        inner_marks += other.inner_marks;
        if (illegal_handled && other.illegal_handled)
            *illegal_handled += *other.illegal_handled;
        else
            illegal_handled.reset();
    }
};

}  // namespace icvconv
