// The run converter of the UCS-2LE to JOHAP92 pair.
#pragma once

#include "generic_iconv/run_converter.h"

namespace icv {

// With the fastest SIMD this machine has.
run_result convert_ucs2le_johap92_run(generic_iconv_state *st, const run_request &request);

// With SSSE3 at most, SSE2 only, and without SIMD: kept callable so that
// tests cover every level the machine has.
run_result convert_ucs2le_johap92_run_ssse3(generic_iconv_state *st, const run_request &request);
run_result convert_ucs2le_johap92_run_sse2(generic_iconv_state *st, const run_request &request);
run_result convert_ucs2le_johap92_run_scalar(generic_iconv_state *st, const run_request &request);

}  // namespace icv
