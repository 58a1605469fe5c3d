// The fast path of the JOHAP92 to UCS-2LE pair, as the pair binding offers it to
// the engine.
#pragma once

#include "generic_iconv/run_converter.h"

namespace icv::fastpath::johap92_ucs2le {

// The run converter: the pair's kernels at the level this process chose.
run_result convert(generic_iconv_state *st, const run_request &r);

}  // namespace icv::fastpath::johap92_ucs2le
