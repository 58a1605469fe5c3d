// The UCS-2LE to JOHAP92 kernels at each level, and how they are driven.
#include "fastpath/driver.h"

#include "fastpath/dispatch.h"
#include "fastpath/ucs2le_johap92/fast_path.h"
#include "fastpath/ucs2le_johap92/kernels.h"

namespace icv::fastpath::ucs2le_johap92 {
namespace {

#if defined(__x86_64__)
// Shorter input than a block of the narrowest kernel: the scalar level.
bool takes(const run_request &r) {
    return r.inlen >= ssse3_block_units * unit_bytes;
}

// Input shorter than its block goes to the AVX2 kernel, which takes it; so
// do requests whose policy writes characters the target lacks one at a
// time, where the wide blocks lose more per such character than they gain
// elsewhere.
bool wide_blocks_take(const run_request &r) {
    return r.inlen >= avx512_block_units * unit_bytes &&
           (r.non_identical == non_identical_policy::leave || replacement_byte(r) != 0);
}
#endif

// A level's blocks of `Units` units; the scalar level takes one unit where
// they stop.
template <run_converter Blocks, size_t Units>
run_result driven(generic_iconv_state *st, const run_request &r) {
    return drive(st, r, Blocks, convert_scalar, Units * unit_bytes, unit_bytes);
}

}  // namespace

// The pair's kernels at every level (fastpath/dispatch.h).
constexpr pair_kernels kernels {
    .scalar = convert_scalar,
#if defined(__x86_64__)
    .ssse3 = {driven<convert_blocks_ssse3, ssse3_block_units>, takes},
    .avx2 = {driven<convert_blocks_avx2, avx2_block_units>, takes},
    .avx512 = {driven<convert_blocks_avx512, avx512_block_units>, wide_blocks_take},
#endif
};

run_result convert(generic_iconv_state *st, const run_request &r) {
    return run_at(kernels, chosen_level(), st, r);
}

}  // namespace icv::fastpath::ucs2le_johap92
