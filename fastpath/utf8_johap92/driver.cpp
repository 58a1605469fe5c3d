// The UTF-8 to JOHAP92 kernels at each level, and how they are driven: the
// windows take ASCII and three-byte characters, the scalar level what lies
// between (fastpath/driver.h).
#include "fastpath/driver.h"

#include "fastpath/dispatch.h"
#include "fastpath/utf8_johap92/fast_path.h"
#include "fastpath/utf8_johap92/kernels.h"

namespace icv::fastpath::utf8_johap92 {
namespace {

#if defined(__x86_64__)
// Shorter input is the scalar level's.
constexpr size_t short_input = 64;
bool takes(const run_request &r) {
    return r.inlen >= short_input;
}

// The scalar level takes one window where the windows stop, since a
// character they leave is mostly alone among ones they take; and longer
// where they took nothing, as in text of symbols and Hanja, so that the
// window they tried in vain costs little.
constexpr size_t scalar_stretch = 1024;

template <run_converter Blocks>
run_result driven(generic_iconv_state *st, const run_request &r) {
    return drive_ascii_blocks(st, r, Blocks, convert_scalar, convert_scalar_before, window_bytes,
                              scalar_stretch);
}
#endif

}  // namespace

// The pair's kernels at every level (fastpath/dispatch.h).
constexpr pair_kernels kernels {
    .scalar = convert_scalar,
#if defined(__x86_64__)
    .ssse3 = {driven<convert_blocks_ssse3>, takes}, .avx2 = {driven<convert_blocks_avx2>, takes},
    .avx512 = {driven<convert_blocks_avx512>, takes},
#endif
};

run_result convert(generic_iconv_state *st, const run_request &r) {
    return run_at(kernels, chosen_level(), st, r);
}

}  // namespace icv::fastpath::utf8_johap92
