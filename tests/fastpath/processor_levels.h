// Which fast-path levels this processor runs kernels of. A copy built with a
// level the processor lacks runs the best level below it, which the copy of
// that level tests already, so the tests leave it out (tests that use this
// compile fastpath/cpu_features.cpp).
#pragma once

#include <string_view>

#include "fastpath/cpu_features.h"

namespace icv::test {

inline bool processor_has_avx512() {
    return fastpath::this_cpu().avx512;
}

// For a level named as in FAST_PATH, either case.
inline bool processor_runs_level(std::string_view name) {
    return !(name == "AVX512" || name == "avx512") || processor_has_avx512();
}

}  // namespace icv::test
