// The AVX2 kernel: the JOHAP92 to UCS-2LE blocks of AVX2, their units
// written as UTF-8 in 128-bit registers. Compiled for AVX2 and only run
// where the processor has it.
#include "fastpath/johap92_ucs2le/kernels.h"
#include "fastpath/johap92_utf8/kernels.h"
#include "fastpath/johap92_utf8/vector_blocks.h"
#include "fastpath/johap92_utf8/vector_lanes.h"

namespace icv::fastpath::johap92_utf8 {
namespace {

struct avx2 {};

}  // namespace

run_result convert_blocks_avx2(generic_iconv_state *st, const run_request &r) {
    return convert_blocks<vector_lanes<avx2>>(st, r, johap92_ucs2le::convert_blocks_avx2);
}

}  // namespace icv::fastpath::johap92_utf8
