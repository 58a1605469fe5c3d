// The run converter of the UCS-2LE to JOHAP92 pair.
#pragma once

#include "generic_iconv/run_converter.h"

namespace icv {

run_result convert_ucs2le_johap92_run(generic_iconv_state *st, const run_request &request);

// The same without SIMD, kept callable so that tests cover it on every machine.
run_result convert_ucs2le_johap92_run_scalar(generic_iconv_state *st, const run_request &request);

}  // namespace icv
