// Picks the widest kernel that the build allows and the processor has. The
// blocks take what the JOHAP92 to UCS-2LE blocks take, the scalar level what
// lies between (fastpath/driver.h).
#include "fastpath/driver.h"

#include "fastpath/cpu_features.h"
#include "fastpath/johap92_ucs2le/kernels.h"
#include "fastpath/johap92_utf8/fast_path.h"
#include "fastpath/johap92_utf8/kernels.h"

namespace icv::fastpath::johap92_utf8 {
namespace {

// Shorter input is not worth asking what the processor has.
constexpr size_t short_input = 64;
// Blocks the scalar level goes on for once it has taken over.
constexpr size_t scalar_stretch = 16;

}  // namespace

template <level max>
run_result pair::convert(generic_iconv_state *st, const run_request &r) {
#if defined(__x86_64__)
    if (max != level::scalar && r.inlen >= short_input && !johap92_ucs2le::stop_bytes_of(r).wide) {
        const cpu_features &cpu = this_cpu();
        if (allows(max, level::avx512) && cpu.avx512)
            return drive_ascii_blocks(st, r, convert_blocks_avx512, convert_scalar,
                                      convert_scalar_before,
                                      scalar_stretch * johap92_ucs2le::avx2_block_bytes);
        if (allows(max, level::avx2) && cpu.avx2)
            return drive_ascii_blocks(st, r, convert_blocks_avx2, convert_scalar,
                                      convert_scalar_before,
                                      scalar_stretch * johap92_ucs2le::avx2_block_bytes);
        if (cpu.ssse3)
            return drive_ascii_blocks(st, r, convert_blocks_ssse3, convert_scalar,
                                      convert_scalar_before,
                                      scalar_stretch * johap92_ucs2le::ssse3_block_bytes);
    }
#endif
    return convert_scalar(st, r);
}

template run_result pair::convert<level::scalar>(generic_iconv_state *, const run_request &);
template run_result pair::convert<level::ssse3>(generic_iconv_state *, const run_request &);
template run_result pair::convert<level::avx2>(generic_iconv_state *, const run_request &);
template run_result pair::convert<level::avx512>(generic_iconv_state *, const run_request &);
template run_result pair::convert<level::best>(generic_iconv_state *, const run_request &);

}  // namespace icv::fastpath::johap92_utf8
