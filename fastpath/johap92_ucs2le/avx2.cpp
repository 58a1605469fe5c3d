// The AVX2 kernel: blocks of 64 input bytes in two 256-bit registers, their
// units in four, packed per 128 bits. Compiled for AVX2 and only run where
// the processor has it.
#include "fastpath/johap92_ucs2le/avx2_lanes.h"
#include "fastpath/johap92_ucs2le/vector_blocks.h"

namespace icv::fastpath::johap92_ucs2le {

run_result convert_blocks_avx2(generic_iconv_state *, const run_request &r) {
    return convert_blocks<v256_pair>(r);
}

}  // namespace icv::fastpath::johap92_ucs2le
