// The kernels of the JOHAP92 to UTF-8 fast path. ASCII is the same bytes in
// both sets, so the vector levels are the ASCII blocks of UTF-8 to JOHAP92;
// the scalar level takes every character it can.
#pragma once

#include <cstddef>

#include "generic_iconv/run_converter.h"

namespace icv::fastpath::johap92_utf8 {

run_result convert_scalar(generic_iconv_state *st, const run_request &r);
// The same over the characters that start before byte `end` of the input.
run_result convert_scalar_before(generic_iconv_state *st, const run_request &r, size_t end);

}  // namespace icv::fastpath::johap92_utf8
