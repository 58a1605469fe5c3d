// Picks the widest kernel that the build allows and the processor has.
#include "fastpath/driver.h"

#include "fastpath/cpu_features.h"
#include "fastpath/johap92_ucs2le/fast_path.h"
#include "fastpath/johap92_ucs2le/kernels.h"

namespace icv::fastpath::johap92_ucs2le {

template <level max>
run_result pair::convert(generic_iconv_state *st, const run_request &r) {
#if defined(__x86_64__)
    // A block reads one byte past itself.
    if (max != level::scalar && r.inlen > ssse3_block_bytes && !stop_bytes_of(r).wide) {
        const cpu_features &cpu = this_cpu();
        // A 64-byte run fails this test, since a block needs 65 bytes, and falls through to AVX2
        // where that is allowed.
        if (allows(max, level::avx512) && cpu.avx512 && r.inlen > avx512_block_bytes)
            return drive(st, r, convert_blocks_avx512, convert_scalar, avx512_block_bytes + 1);
        if (allows(max, level::avx2) && cpu.avx2)
            return drive(st, r, convert_blocks_avx2, convert_scalar, avx2_block_bytes + 1);
        // No test of max is needed: the outer condition has already ruled out scalar, the one
        // level below this.
        if (cpu.ssse3)
            return drive(st, r, convert_blocks_ssse3, convert_scalar, ssse3_block_bytes + 1);
    }
#endif
    // Reached with max at scalar, runs of 16 bytes or fewer, a two-byte stop, or no usable vector
    // level.
    return convert_scalar(st, r);
}

// The template's body is visible only in this source, so a level without an instantiation here
// would fail to link.
template run_result pair::convert<level::scalar>(generic_iconv_state *, const run_request &);
template run_result pair::convert<level::ssse3>(generic_iconv_state *, const run_request &);
template run_result pair::convert<level::avx2>(generic_iconv_state *, const run_request &);
template run_result pair::convert<level::avx512>(generic_iconv_state *, const run_request &);
template run_result pair::convert<level::best>(generic_iconv_state *, const run_request &);

}  // namespace icv::fastpath::johap92_ucs2le
