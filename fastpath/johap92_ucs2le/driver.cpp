// The JOHAP92 to UCS-2LE kernels at each level, and how they are driven.
#include "fastpath/driver.h"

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

run_result drive_blocks(generic_iconv_state *st, const run_request &r, const block_kernel &k) {
    return drive(st, r, k.blocks, convert_scalar, k.block_bytes);
}

}  // namespace

constexpr pair_kernels kernels {
    .scalar = convert_scalar,
#if defined(__x86_64__)
    .ssse3 = {convert_blocks_ssse3, ssse3_block_bytes + 1, takes<ssse3_block_bytes>},
    .avx2 = {convert_blocks_avx2, avx2_block_bytes + 1, takes<avx2_block_bytes>},
    .avx512 = {convert_blocks_avx512, avx512_block_bytes + 1, takes<avx512_block_bytes>},
#endif
    .drive = drive_blocks,
};

}  // namespace icv::fastpath::johap92_ucs2le
