// What the processor this runs on offers the fast paths.
#pragma once

namespace icv::fastpath {

struct cpu_features {
    bool ssse3 = false;
    bool avx2 = false;  // and the operating system saves the AVX registers
};

// Asked of the processor once, on first use rather than at load, so that a
// module runs no constructor; all false off x86.
const cpu_features &this_cpu() noexcept;

}  // namespace icv::fastpath
