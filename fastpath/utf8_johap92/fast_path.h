// The fast path of the UTF-8 to JOHAP92 pair, as the pair binding offers it to
// the engine: its kernels at every level, run at the level this process
// chose (fastpath/dispatch.h).
#pragma once

#include "fastpath/dispatch.h"

namespace icv::fastpath::utf8_johap92 {

extern const pair_kernels kernels;

inline constexpr run_converter convert = run<kernels>;

}  // namespace icv::fastpath::utf8_johap92
