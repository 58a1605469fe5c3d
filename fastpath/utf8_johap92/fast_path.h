// The fast path of the UTF-8 to JOHAP92 pair, as the pair binding offers it to
// the engine.
#pragma once

#include "generic_iconv/run_converter.h"

namespace icv::fastpath::utf8_johap92 {

// The run converter: the pair's kernels at the level this process chose.
run_result convert(generic_iconv_state *st, const run_request &r);

}  // namespace icv::fastpath::utf8_johap92
