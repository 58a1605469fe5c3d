// The AVX2 kernel: windows of ASCII and three-byte characters with their 16
// lanes in one 256-bit register, ASCII 32 bytes at a time. Compiled for
// AVX2 and only run where the processor has it.
#include <immintrin.h>

#include "fastpath/utf8_johap92/ascii_blocks.h"
#include "fastpath/utf8_johap92/syllable_windows.h"

namespace icv::fastpath::utf8_johap92 {
namespace {

// ASCII blocks alone, for runs whose stop incs a window does not check.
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

// Sixteen 16-bit lanes for the windows, in one register.
struct lanes256 {
    using lanes = __m256i;
    static constexpr size_t ascii_bytes = 32;

    static lanes widen(__m128i bytes) { return _mm256_cvtepu8_epi16(bytes); }
    static lanes splat(uint32_t x) { return _mm256_set1_epi16(static_cast<short>(x)); }
    static lanes all_ones() { return _mm256_set1_epi16(-1); }
    static lanes hidden(lanes v) {
        asm("" : "+x"(v));
        return v;
    }
    static lanes bit_or(lanes a, lanes b) { return _mm256_or_si256(a, b); }
    static lanes bit_and(lanes a, lanes b) { return _mm256_and_si256(a, b); }
    static lanes add(lanes a, lanes b) { return _mm256_add_epi16(a, b); }
    static lanes sub(lanes a, lanes b) { return _mm256_sub_epi16(a, b); }
    template <int n>
    static lanes shift_left(lanes a) {
        return _mm256_slli_epi16(a, n);
    }
    template <int n>
    static lanes shift_right(lanes a) {
        return _mm256_srli_epi16(a, n);
    }
    static lanes mul_high(lanes a, lanes b) { return _mm256_mulhi_epu16(a, b); }
    static lanes mul_low(lanes a, lanes b) { return _mm256_mullo_epi16(a, b); }
    // Lanes of a at most b, unsigned.
    static lanes at_most(lanes a, lanes b) { return _mm256_cmpeq_epi16(_mm256_min_epu16(a, b), a); }
    // a where mask is set, else b.
    static __m128i select_bytes(__m128i mask, __m128i a, __m128i b) {
        return _mm_blendv_epi8(b, a, mask);
    }
    // Each byte of a byte mask over the lane.
    static lanes widen_mask(__m128i mask) { return _mm256_cvtepi8_epi16(mask); }
    // The low bytes of two sets of lanes, each set's sixteen in order.
    static void narrow(lanes high, lanes low, __m128i &high_bytes, __m128i &low_bytes) {
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(high, low), 0xD8);
        high_bytes = _mm256_castsi256_si128(packed);
        low_bytes = _mm256_extracti128_si256(packed, 1);
    }
    static bool copy_if_ascii(const unsigned char *in, unsigned char *out) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in));
        if (_mm256_movemask_epi8(v) != 0)
            return false;
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), v);
        return true;
    }
};

}  // namespace

run_result convert_blocks_avx2(generic_iconv_state *, const run_request &r) {
    if (stop_bytes_of(r).any_wide)
        return convert_ascii_blocks<v256>(r);
    return convert_syllable_windows<lanes256>(r);
}

}  // namespace icv::fastpath::utf8_johap92
