// Picks the widest kernel that the build allows and the processor has. The
// blocks take ASCII; where a block holds anything else, the scalar level
// converts the characters that start in it (the last may reach past it),
// and blocks go on after them.
#include "fastpath/driver.h"

#include "fastpath/cpu_features.h"
#include "fastpath/utf8_johap92/fast_path.h"
#include "fastpath/utf8_johap92/kernels.h"

namespace icv::fastpath::utf8_johap92 {
namespace {

// Shorter input is not worth asking what the processor has.
constexpr size_t short_input = 64;
// Blocks the scalar level goes on for once it has taken over: text that
// leaves the blocks seldom gives them a whole block again at once.
constexpr size_t scalar_stretch = 16;

run_result drive_blocks(generic_iconv_state *st, const run_request &r, run_converter blocks,
                        size_t block_bytes) {
    run_result total{0, 0, 0, run_stop::input_end};
    for (;;) {
        const run_result b = blocks(st, rest_of(r, total));
        add(total, b);
        const run_request tail = rest_of(r, total);
        if (b.why != run_stop::unit || tail.inlen < scalar_stretch * block_bytes) {
            add(total, convert_scalar(st, tail));
            return total;
        }
        const run_result s = convert_scalar_before(st, tail, scalar_stretch * block_bytes);
        add(total, s);
        if (s.why != run_stop::input_end || total.consumed == r.inlen)
            return total;
    }
}

}  // namespace

template <level max>
run_result convert(generic_iconv_state *st, const run_request &r) {
#if defined(__x86_64__)
    if (max != level::scalar && r.inlen >= short_input) {
        const cpu_features &cpu = this_cpu();
        if ((max == level::avx2 || max == level::best) && cpu.avx2)
            return drive_blocks(st, r, convert_blocks_avx2, avx2_block_bytes);
        if (cpu.ssse3)
            return drive_blocks(st, r, convert_blocks_ssse3, ssse3_block_bytes);
    }
#endif
    return convert_scalar(st, r);
}

template run_result convert<level::scalar>(generic_iconv_state *, const run_request &);
template run_result convert<level::ssse3>(generic_iconv_state *, const run_request &);
template run_result convert<level::avx2>(generic_iconv_state *, const run_request &);
template run_result convert<level::best>(generic_iconv_state *, const run_request &);

}  // namespace icv::fastpath::utf8_johap92
