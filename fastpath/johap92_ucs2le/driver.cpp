// The JOHAP92 to UCS-2LE kernels at each level, and how they are driven.
#include "fastpath/driver.h"

#include "fastpath/dispatch.h"
#include "fastpath/johap92_ucs2le/fast_path.h"
#include "fastpath/johap92_ucs2le/kernels.h"

namespace icv::fastpath::johap92_ucs2le {
namespace {

#if defined(__x86_64__)
// A block reads one byte past itself; wide stop bytes are the scalar level's.
template <size_t BlockBytes>
bool takes(const run_request &r) {
    return r.inlen > BlockBytes && !stop_bytes_of(r).wide;
}
#endif

// A level's blocks of `BlockBytes` bytes.
template <run_converter Blocks, size_t BlockBytes>
run_result driven(generic_iconv_state *st, const run_request &r) {
    return drive(st, r, Blocks, convert_scalar, BlockBytes + 1);
}

}  // namespace

// The pair's kernels at every level (fastpath/dispatch.h).
constexpr pair_kernels kernels {
    .scalar = convert_scalar,
#if defined(__x86_64__)
    .ssse3 = {driven<convert_blocks_ssse3, ssse3_block_bytes>, takes<ssse3_block_bytes>},
    .avx2 = {driven<convert_blocks_avx2, avx2_block_bytes>, takes<avx2_block_bytes>},
    .avx512 = {driven<convert_blocks_avx512, avx512_block_bytes>, takes<avx512_block_bytes>},
#endif
};

run_result convert(generic_iconv_state *st, const run_request &r) {
    return run_at(kernels, chosen_level(), st, r);
}

}  // namespace icv::fastpath::johap92_ucs2le
