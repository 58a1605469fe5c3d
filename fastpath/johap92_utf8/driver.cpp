// The JOHAP92 to UTF-8 kernels at each level, and how they are driven: the
// blocks take what the JOHAP92 to UCS-2LE blocks take, the scalar level what
// lies between (fastpath/driver.h).
#include "fastpath/driver.h"

#include "fastpath/johap92_ucs2le/kernels.h"
#include "fastpath/johap92_utf8/fast_path.h"
#include "fastpath/johap92_utf8/kernels.h"

namespace icv::fastpath::johap92_utf8 {
namespace {

#if defined(__x86_64__)
// Shorter input is the scalar level's, and so are wide stop bytes.
constexpr size_t short_input = 64;
bool takes(const run_request &r) {
    return r.inlen >= short_input && !johap92_ucs2le::stop_bytes_of(r).wide;
}

// Blocks the scalar level goes on for once it has taken over.
constexpr size_t scalar_stretch = 16;
#endif

// `block_bytes` is the stretch the scalar level takes.
run_result drive_blocks(generic_iconv_state *st, const run_request &r, const block_kernel &k) {
    return drive_ascii_blocks(st, r, k.blocks, convert_scalar, convert_scalar_before,
                              k.block_bytes);
}

}  // namespace

constexpr pair_kernels kernels {
    .scalar = convert_scalar,
#if defined(__x86_64__)
    .ssse3 = {convert_blocks_ssse3, scalar_stretch * johap92_ucs2le::ssse3_block_bytes, takes},
    .avx2 = {convert_blocks_avx2, scalar_stretch * johap92_ucs2le::avx2_block_bytes, takes},
    .avx512 = {convert_blocks_avx512, scalar_stretch * johap92_ucs2le::avx2_block_bytes, takes},
#endif
    .drive = drive_blocks,
};

}  // namespace icv::fastpath::johap92_utf8
