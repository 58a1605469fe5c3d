#include "fastpath/cpu_features.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace icv::fastpath {
namespace {

#if defined(__x86_64__)

// XCR0: the operating system saves the SSE and the AVX state.
bool os_saves_avx_state() {
    unsigned low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (low & 0x6) == 0x6;
}

cpu_features query() {
    cpu_features found;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0)
        return found;
    found.ssse3 = (c & bit_SSSE3) != 0;
    const bool avx_usable = (c & bit_OSXSAVE) != 0 && (c & bit_AVX) != 0 && os_saves_avx_state();
    if (avx_usable && __get_cpuid_max(0, nullptr) >= 7) {
        __cpuid_count(7, 0, a, b, c, d);
        found.avx2 = (b & bit_AVX2) != 0;
    }
    return found;
}

#else

cpu_features query() {
    return {};
}

#endif

}  // namespace

const cpu_features &this_cpu() noexcept {
    static const cpu_features features = query();
    return features;
}

}  // namespace icv::fastpath
