// The JOHAP92 to UTF-8 kernels at each level, and how they are driven: the
// blocks take what the JOHAP92 to UCS-2LE blocks take, the scalar level what
// lies between (fastpath/driver.h).
#include "fastpath/driver.h"

#include "fastpath/dispatch.h"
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
#endif

// Blocks the scalar level goes on for once it has taken over.
constexpr size_t scalar_stretch = 16;

// A level's blocks of `BlockBytes` bytes; the scalar level goes on for
// scalar_stretch of them once it has taken over.
template <run_converter Blocks, size_t BlockBytes>
run_result driven(generic_iconv_state *st, const run_request &r) {
    return drive_ascii_blocks(st, r, Blocks, convert_scalar, convert_scalar_before,
                              scalar_stretch * BlockBytes);
}

}  // namespace

// The pair's kernels at every level (fastpath/dispatch.h).
constexpr pair_kernels kernels {
    .scalar = convert_scalar,
#if defined(__x86_64__)
    .ssse3 = {driven<convert_blocks_ssse3, johap92_ucs2le::ssse3_block_bytes>, takes},
    .avx2 = {driven<convert_blocks_avx2, johap92_ucs2le::avx2_block_bytes>, takes},
    .avx512 = {driven<convert_blocks_avx512, johap92_ucs2le::avx2_block_bytes>, takes},
#endif
};

run_result convert(generic_iconv_state *st, const run_request &r) {
    return run_at(kernels, chosen_level(), st, r);
}

}  // namespace icv::fastpath::johap92_utf8
