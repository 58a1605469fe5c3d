// The AVX2 kernel: blocks of 32 bytes in 256-bit registers. Compiled for
// AVX2 and only run where the processor has it.
#include <immintrin.h>

#include "fastpath/utf8_johap92/ascii_blocks.h"

namespace icv::fastpath::utf8_johap92 {
namespace {

struct v256 {
    using reg = __m256i;
    static constexpr size_t bytes = avx2_block_bytes;

    static reg load(const unsigned char *p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    }
    static void store(unsigned char *p, reg v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), v);
    }
    static reg splat(uint8_t x) { return _mm256_set1_epi8(static_cast<char>(x)); }
    static reg equal(reg a, reg b) { return _mm256_cmpeq_epi8(a, b); }
    static reg bit_or(reg a, reg b) { return _mm256_or_si256(a, b); }
    static bool any(reg mask) { return _mm256_movemask_epi8(mask) != 0; }
    static bool any_high_bit(reg v) { return _mm256_movemask_epi8(v) != 0; }
};

}  // namespace

run_result convert_blocks_avx2(generic_iconv_state *, const run_request &r) {
    return convert_ascii_blocks<v256>(r);
}

}  // namespace icv::fastpath::utf8_johap92
