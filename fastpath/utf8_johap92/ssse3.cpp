// The SSSE3 kernel: blocks of 16 bytes in 128-bit registers. Compiled for
// SSSE3 and only run where the processor has it.
#include <tmmintrin.h>

#include "fastpath/utf8_johap92/ascii_blocks.h"

namespace icv::fastpath::utf8_johap92 {
namespace {

struct v128 {
    using reg = __m128i;
    static constexpr size_t bytes = ssse3_block_bytes;

    static reg load(const unsigned char *p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    }
    static void store(unsigned char *p, reg v) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v);
    }
    static reg splat(uint8_t x) { return _mm_set1_epi8(static_cast<char>(x)); }
    static reg equal(reg a, reg b) { return _mm_cmpeq_epi8(a, b); }
    static reg bit_or(reg a, reg b) { return _mm_or_si128(a, b); }
    static bool any(reg mask) { return _mm_movemask_epi8(mask) != 0; }
    static bool any_high_bit(reg v) { return _mm_movemask_epi8(v) != 0; }
};

}  // namespace

run_result convert_blocks_ssse3(generic_iconv_state *, const run_request &r) {
    return convert_ascii_blocks<v128>(r);
}

}  // namespace icv::fastpath::utf8_johap92
