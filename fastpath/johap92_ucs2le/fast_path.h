// The fast path of the JOHAP92 to UCS-2LE pair, as the pair binding offers it to
// the engine: its kernels at every level, run at the level this process
// chose (fastpath/dispatch.h).
#pragma once

#include "fastpath/dispatch.h"

namespace icv::fastpath::johap92_ucs2le {

extern const pair_kernels kernels;

inline constexpr run_converter convert = run<kernels>;

}  // namespace icv::fastpath::johap92_ucs2le
