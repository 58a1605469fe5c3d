// Picks the widest kernel that the build allows and the processor has. The
// windows take ASCII and three-byte characters, the scalar level what lies
// between (fastpath/driver.h).
#include "fastpath/driver.h"

#include "fastpath/cpu_features.h"
#include "fastpath/utf8_johap92/fast_path.h"
#include "fastpath/utf8_johap92/kernels.h"

namespace icv::fastpath::utf8_johap92 {
// Only x86-64 builds have block kernels to drive.
#if defined(__x86_64__)
namespace {

// Shorter input is not worth asking what the processor has.
constexpr size_t short_input = 64;
// The scalar level takes one window where the windows stop, since a
// character they leave is mostly alone among ones they take; and longer
// where they took nothing, as in text of symbols and Hanja, so that the
// window they tried in vain costs little.
constexpr size_t scalar_stretch = 1024;

run_result drive_blocks(generic_iconv_state *st, const run_request &r, run_converter blocks) {
    return drive_ascii_blocks(st, r, blocks, convert_scalar, convert_scalar_before, window_bytes,
                              scalar_stretch);
}

}  // namespace
#endif

template <level max>
run_result pair::convert(generic_iconv_state *st, const run_request &r) {
#if defined(__x86_64__)
    if (max != level::scalar && r.inlen >= short_input) {
        const cpu_features &cpu = this_cpu();
        if (allows(max, level::avx512) && cpu.avx512)
            return drive_blocks(st, r, convert_blocks_avx512);
        if (allows(max, level::avx2) && cpu.avx2)
            return drive_blocks(st, r, convert_blocks_avx2);
        if (cpu.ssse3)
            return drive_blocks(st, r, convert_blocks_ssse3);
    }
#endif
    return convert_scalar(st, r);
}

template run_result pair::convert<level::scalar>(generic_iconv_state *, const run_request &);
template run_result pair::convert<level::ssse3>(generic_iconv_state *, const run_request &);
template run_result pair::convert<level::avx2>(generic_iconv_state *, const run_request &);
template run_result pair::convert<level::avx512>(generic_iconv_state *, const run_request &);
template run_result pair::convert<level::best>(generic_iconv_state *, const run_request &);

}  // namespace icv::fastpath::utf8_johap92
