// The SSSE3 kernel: blocks of 16 input bytes, their units in two 128-bit
// registers. Compiled for SSSE3 and only run where the processor has it.
#include <tmmintrin.h>

#include "fastpath/johap92_ucs2le/vector_blocks.h"

namespace icv::fastpath::johap92_ucs2le {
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
    static reg add(reg a, reg b) { return _mm_add_epi16(a, b); }
    static reg sub(reg a, reg b) { return _mm_sub_epi16(a, b); }
    static reg saturating_sub(reg a, reg b) { return _mm_subs_epu16(a, b); }
    static reg mul_low(reg a, reg b) { return _mm_mullo_epi16(a, b); }
    template <int n>
    static reg shift_left(reg a) {
        return _mm_slli_epi16(a, n);
    }
    template <int n>
    static reg shift_right(reg a) {
        return _mm_srli_epi16(a, n);
    }
    static reg bit_or(reg a, reg b) { return _mm_or_si128(a, b); }
    static reg bit_and(reg a, reg b) { return _mm_and_si128(a, b); }
    static reg and_not(reg a, reg b) { return _mm_andnot_si128(a, b); }
    static reg equal(reg a, reg b) { return _mm_cmpeq_epi16(a, b); }

    static reg constant(const repeated &r) { return load(r.bytes); }
    static reg zero() { return _mm_setzero_si128(); }
    static reg equal_bytes(reg a, reg b) { return _mm_cmpeq_epi8(a, b); }
    static reg min_bytes(reg a, reg b) { return _mm_min_epu8(a, b); }
    // In each 16-bit lane, the sum of a's two bytes times the two bytes of
    // the lane of factors.
    static reg multiply_add_bytes(reg a, reg factors) { return _mm_maddubs_epi16(a, factors); }
    // The bytes of a and b interleaved, from the first and the second half
    // of each 128 bits.
    static reg widen_low(reg a, reg b) { return _mm_unpacklo_epi8(a, b); }
    static reg widen_high(reg a, reg b) { return _mm_unpackhi_epi8(a, b); }
    static reg select(reg mask, reg a, reg b) {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    }

    static reg add_bytes(reg a, reg b) { return _mm_add_epi8(a, b); }
    static reg sub_bytes(reg a, reg b) { return _mm_sub_epi8(a, b); }
    // Each byte's value (a field, below 32) looked up in 32 entries, as two
    // shuffles of 16: values from 16 on reach bit 7 (no entry) in the first,
    // those below 16 go negative (no entry) in the second.
    static reg look_up_field(reg field, const uint8_t (&entries)[2][16]) {
        const reg low = _mm_shuffle_epi8(load(entries[0]),
                                         _mm_adds_epu8(field, constant(constants.below_sixteen)));
        const reg high =
            _mm_shuffle_epi8(load(entries[1]), _mm_sub_epi8(field, constant(constants.sixteen)));
        return _mm_or_si128(low, high);
    }

    static uint64_t high_mask(const unsigned char *p) {
        return static_cast<unsigned>(_mm_movemask_epi8(load(p)));
    }
    static uint64_t equal_mask(const unsigned char *p, const uint8_t (&stop)[run_stop_count]) {
        const reg x = load(p);
        reg hit = _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(stop[0])));
        hit = _mm_or_si128(hit, _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(stop[1]))));
        hit = _mm_or_si128(hit, _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(stop[2]))));
        return static_cast<unsigned>(_mm_movemask_epi8(hit));
    }
    static void store_widened(unsigned char *out, const unsigned char *p) {
        const reg x = load(p), zero = _mm_setzero_si128();
        store(out, _mm_unpacklo_epi8(x, zero));
        store(out + 16, _mm_unpackhi_epi8(x, zero));
    }
    // The two-byte codes at the even positions, lead byte high.
    static reg pair_codes(const unsigned char *p) {
        return _mm_shuffle_epi8(
            load(p), _mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14));
    }
    static uint64_t byte_mask(reg mask) { return static_cast<unsigned>(_mm_movemask_epi8(mask)); }
    static size_t store_eight(unsigned char *out, reg units, unsigned keep) {
        const reg shuffle =
            _mm_load_si128(reinterpret_cast<const __m128i *>(compressing.shuffle[keep]));
        store(out, _mm_shuffle_epi8(units, shuffle));
        return 2 * static_cast<size_t>(std::popcount(keep));
    }
    static size_t store_compressed(unsigned char *out, reg low, reg high, uint64_t keep) {
        const size_t n = store_eight(out, low, keep & 0xFF);
        return n + store_eight(out + n, high, (keep >> 8) & 0xFF);
    }
};

}  // namespace

run_result convert_blocks_ssse3(generic_iconv_state *, const run_request &r) {
    return convert_blocks<v128>(r);
}

}  // namespace icv::fastpath::johap92_ucs2le
