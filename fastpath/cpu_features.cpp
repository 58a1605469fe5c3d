/*
 * Combines CPUID feature bits with the register state the system saves, since AVX code needs both.
 * The query climbs from SSSE3 and returns at the first missing prerequisite, leaving higher flags
 * false; its result is then kept for later callers.
 */
#include "fastpath/cpu_features.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace icv::fastpath {
namespace {

#if defined(__x86_64__)

// XCR0, the register state the operating system saves.
unsigned saved_state() {
    unsigned low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return low;
}

constexpr unsigned sse_and_avx_state = 0x6;
// And the opmask registers, the upper halves of ZMM0-15 and ZMM16-31.
constexpr unsigned avx512_state = 0xE6;

constexpr unsigned avx512_leaf7_b = bit_AVX512F | bit_AVX512BW | bit_AVX512VL | bit_BMI | bit_BMI2;
constexpr unsigned avx512_leaf7_c = bit_AVX512VBMI | bit_AVX512VBMI2;

cpu_features query() {
    cpu_features found;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0)
        return found;
    found.ssse3 = (c & bit_SSSE3) != 0;
    const bool popcnt = (c & bit_POPCNT) != 0;
    // XGETBV faults without OSXSAVE, so this test must precede saved_state(); __cpuid_count does
    // not itself check that leaf 7 exists.
    if ((c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0 || __get_cpuid_max(0, nullptr) < 7)
        return found;
    const unsigned state = saved_state();
    // Both bits are required: a state of 0x3 masks to 0x2, so AVX2 stays off.
    if ((state & sse_and_avx_state) != sse_and_avx_state)
        return found;
    __cpuid_count(7, 0, a, b, c, d);
    found.avx2 = (b & bit_AVX2) != 0;
    found.avx512 = found.avx2 && popcnt && (state & avx512_state) == avx512_state &&
                   (b & avx512_leaf7_b) == avx512_leaf7_b && (c & avx512_leaf7_c) == avx512_leaf7_c;
    return found;
}

#else

cpu_features query() {
    return {};
}

#endif

}  // namespace

const cpu_features &this_cpu() noexcept {
    // Concurrent first callers wait for one initialization.
    static const cpu_features features = query();
    return features;
}

}  // namespace icv::fastpath
