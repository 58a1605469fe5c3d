// What the processor this runs on offers the fast paths.
#pragma once

namespace icv::fastpath {

struct cpu_features {
    bool ssse3 = false;
    bool avx2 = false;  // and the operating system saves the AVX registers
    // AVX-512 F, BW, VL, VBMI and VBMI2 with BMI, BMI2 and POPCNT, and the
    // operating system saves the opmask and ZMM registers.
    bool avx512 = false;
};

// Asked of the processor once, on first use rather than at load, so that a
// module runs no constructor; all false off x86.
const cpu_features &this_cpu() noexcept;

}  // namespace icv::fastpath
