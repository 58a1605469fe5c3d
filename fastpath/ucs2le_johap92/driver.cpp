// Picks the widest kernel that the build allows and the processor has.
#include "fastpath/driver.h"

#include "fastpath/cpu_features.h"
#include "fastpath/ucs2le_johap92/fast_path.h"
#include "fastpath/ucs2le_johap92/kernels.h"

namespace icv::fastpath::ucs2le_johap92 {
#if defined(__x86_64__)
namespace {

// Shorter input than a block of the narrowest kernel: the scalar level.
constexpr size_t short_input = ssse3_block_units * unit_bytes;

}  // namespace
#endif

template <level max>
run_result pair::convert(generic_iconv_state *st, const run_request &r) {
#if defined(__x86_64__)
    if (max != level::scalar && r.inlen >= short_input) {
        const cpu_features &cpu = this_cpu();
        // Input shorter than its block goes to the AVX2 kernel, which takes
        // it; so do requests whose policy writes characters the target lacks
        // one at a time, where the wide blocks lose more per such character
        // than they gain elsewhere.
        if (allows(max, level::avx512) && cpu.avx512 &&
            r.inlen >= avx512_block_units * unit_bytes &&
            (r.non_identical == non_identical_policy::leave || replacement_byte(r) != 0))
            return drive(st, r, convert_blocks_avx512, convert_scalar,
                         avx512_block_units * unit_bytes, unit_bytes);
        if (allows(max, level::avx2) && cpu.avx2)
            return drive(st, r, convert_blocks_avx2, convert_scalar, avx2_block_units * unit_bytes,
                         unit_bytes);
        if (cpu.ssse3)
            return drive(st, r, convert_blocks_ssse3, convert_scalar,
                         ssse3_block_units * unit_bytes, unit_bytes);
    }
#endif
    return convert_scalar(st, r);
}

template run_result pair::convert<level::scalar>(generic_iconv_state *, const run_request &);
template run_result pair::convert<level::ssse3>(generic_iconv_state *, const run_request &);
template run_result pair::convert<level::avx2>(generic_iconv_state *, const run_request &);
template run_result pair::convert<level::avx512>(generic_iconv_state *, const run_request &);
template run_result pair::convert<level::best>(generic_iconv_state *, const run_request &);

}  // namespace icv::fastpath::ucs2le_johap92
