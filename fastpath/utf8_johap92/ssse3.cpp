// The SSSE3 kernel: windows of ASCII and three-byte characters with their
// 16 lanes in two 128-bit registers, ASCII 16 bytes at a time. Compiled for
// SSSE3 and only run where the processor has it.
#include <tmmintrin.h>

#include "fastpath/utf8_johap92/ascii_blocks.h"
#include "fastpath/utf8_johap92/syllable_windows.h"

namespace icv::fastpath::utf8_johap92 {
namespace {

// ASCII blocks alone, for runs whose stop incs a window does not check.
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

// Sixteen 16-bit lanes for the windows: the first eight, then the rest.
struct lanes128x2 {
    struct lanes {
        __m128i first, second;
    };
    static constexpr size_t ascii_bytes = 16;

    static lanes widen(__m128i bytes) {
        return {_mm_unpacklo_epi8(bytes, _mm_setzero_si128()),
                _mm_unpackhi_epi8(bytes, _mm_setzero_si128())};
    }
    static lanes splat(uint32_t x) {
        const __m128i v = _mm_set1_epi16(static_cast<short>(x));
        return {v, v};
    }
    static lanes all_ones() { return splat(0xFFFF); }
    static lanes hidden(lanes v) {
        asm("" : "+x"(v.first), "+x"(v.second));
        return v;
    }
    static lanes bit_or(lanes a, lanes b) {
        return {_mm_or_si128(a.first, b.first), _mm_or_si128(a.second, b.second)};
    }
    static lanes bit_and(lanes a, lanes b) {
        return {_mm_and_si128(a.first, b.first), _mm_and_si128(a.second, b.second)};
    }
    static lanes add(lanes a, lanes b) {
        return {_mm_add_epi16(a.first, b.first), _mm_add_epi16(a.second, b.second)};
    }
    static lanes sub(lanes a, lanes b) {
        return {_mm_sub_epi16(a.first, b.first), _mm_sub_epi16(a.second, b.second)};
    }
    template <int n>
    static lanes shift_left(lanes a) {
        return {_mm_slli_epi16(a.first, n), _mm_slli_epi16(a.second, n)};
    }
    template <int n>
    static lanes shift_right(lanes a) {
        return {_mm_srli_epi16(a.first, n), _mm_srli_epi16(a.second, n)};
    }
    static lanes mul_high(lanes a, lanes b) {
        return {_mm_mulhi_epu16(a.first, b.first), _mm_mulhi_epu16(a.second, b.second)};
    }
    static lanes mul_low(lanes a, lanes b) {
        return {_mm_mullo_epi16(a.first, b.first), _mm_mullo_epi16(a.second, b.second)};
    }
    // Lanes of a at most b, unsigned: where nothing is left of a - b.
    static lanes at_most(lanes a, lanes b) {
        const __m128i zero = _mm_setzero_si128();
        return {_mm_cmpeq_epi16(_mm_subs_epu16(a.first, b.first), zero),
                _mm_cmpeq_epi16(_mm_subs_epu16(a.second, b.second), zero)};
    }
    // a where mask is set, else b.
    static __m128i select_bytes(__m128i mask, __m128i a, __m128i b) {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    }
    // Each byte of a byte mask over the lane.
    static lanes widen_mask(__m128i mask) {
        return {_mm_unpacklo_epi8(mask, mask), _mm_unpackhi_epi8(mask, mask)};
    }
    // The low bytes of two sets of lanes, each set's sixteen in order.
    static void narrow(lanes high, lanes low, __m128i &high_bytes, __m128i &low_bytes) {
        high_bytes = _mm_packus_epi16(high.first, high.second);
        low_bytes = _mm_packus_epi16(low.first, low.second);
    }
    static bool copy_if_ascii(const unsigned char *in, unsigned char *out) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
        if (_mm_movemask_epi8(v) != 0)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), v);
        return true;
    }
};

}  // namespace

run_result convert_blocks_ssse3(generic_iconv_state *, const run_request &r) {
    if (stop_bytes_of(r).any_wide)
        return convert_ascii_blocks<v128>(r);
    return convert_syllable_windows<lanes128x2>(r);
}

}  // namespace icv::fastpath::utf8_johap92
