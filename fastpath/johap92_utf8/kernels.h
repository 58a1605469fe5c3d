// The kernels of the JOHAP92 to UTF-8 fast path. The vector levels decode
// blocks as the JOHAP92 to UCS-2LE ones do and write the units as UTF-8; the
// scalar level takes every character it can.
#pragma once

#include <cstddef>

#include "generic_iconv/run_converter.h"

namespace icv::fastpath::johap92_utf8 {

run_result convert_scalar(generic_iconv_state *st, const run_request &r);
// The same over the characters that start before byte `end` of the input.
run_result convert_scalar_before(generic_iconv_state *st, const run_request &r, size_t end);

#if defined(__x86_64__)
run_result convert_blocks_ssse3(generic_iconv_state *st, const run_request &r);
run_result convert_blocks_avx2(generic_iconv_state *st, const run_request &r);
run_result convert_blocks_avx512(generic_iconv_state *st, const run_request &r);
#endif

}  // namespace icv::fastpath::johap92_utf8
