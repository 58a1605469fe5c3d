// The AVX2 kernel: blocks of 64 input bytes in two 256-bit registers, their
// units in four, packed per 128 bits. Compiled for AVX2 and only run where
// the processor has it.
#include <immintrin.h>

#include "fastpath/johap92_ucs2le/vector_blocks.h"

namespace icv::fastpath::johap92_ucs2le {
namespace {

struct v256 {
    using reg = __m256i;
    static constexpr size_t bytes = 32;

    static reg load(const void *p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    }
    static __m128i load_half(const unsigned char *p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    }
    static void store(unsigned char *p, reg v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), v);
    }
    static reg add(reg a, reg b) { return _mm256_add_epi16(a, b); }
    static reg sub(reg a, reg b) { return _mm256_sub_epi16(a, b); }
    static reg saturating_sub(reg a, reg b) { return _mm256_subs_epu16(a, b); }
    static reg mul_low(reg a, reg b) { return _mm256_mullo_epi16(a, b); }
    template <int n>
    static reg shift_left(reg a) {
        return _mm256_slli_epi16(a, n);
    }
    template <int n>
    static reg shift_right(reg a) {
        return _mm256_srli_epi16(a, n);
    }
    static reg bit_or(reg a, reg b) { return _mm256_or_si256(a, b); }
    static reg bit_and(reg a, reg b) { return _mm256_and_si256(a, b); }
    static reg and_not(reg a, reg b) { return _mm256_andnot_si256(a, b); }
    static reg equal(reg a, reg b) { return _mm256_cmpeq_epi16(a, b); }

    static reg constant(const repeated &r) { return load(r.bytes); }
    static reg zero() { return _mm256_setzero_si256(); }
    static reg equal_bytes(reg a, reg b) { return _mm256_cmpeq_epi8(a, b); }
    static reg min_bytes(reg a, reg b) { return _mm256_min_epu8(a, b); }
    // In each 16-bit lane, the sum of a's two bytes times the two bytes of
    // the lane of factors.
    static reg multiply_add_bytes(reg a, reg factors) { return _mm256_maddubs_epi16(a, factors); }
    // The bytes of a and b interleaved, from the first and the second half
    // of each 128 bits.
    static reg widen_low(reg a, reg b) { return _mm256_unpacklo_epi8(a, b); }
    static reg widen_high(reg a, reg b) { return _mm256_unpackhi_epi8(a, b); }
    static reg select(reg mask, reg a, reg b) { return _mm256_blendv_epi8(b, a, mask); }

    static reg add_bytes(reg a, reg b) { return _mm256_add_epi8(a, b); }
    static reg sub_bytes(reg a, reg b) { return _mm256_sub_epi8(a, b); }
    // Each byte's value (a field, below 32) looked up in 32 entries: the
    // shuffles take its low four bits, bit 4 (moved to bit 7) picks the half.
    static reg look_up_field(reg field, const uint8_t (&entries)[2][16]) {
        const reg low = _mm256_broadcastsi128_si256(load_half(entries[0]));
        const reg high = _mm256_broadcastsi128_si256(load_half(entries[1]));
        return _mm256_blendv_epi8(_mm256_shuffle_epi8(low, field), _mm256_shuffle_epi8(high, field),
                                  _mm256_slli_epi16(field, 3));
    }

    static uint64_t high_mask(const unsigned char *p) {
        return static_cast<uint32_t>(_mm256_movemask_epi8(load(p)));
    }
    static uint64_t equal_mask(const unsigned char *p, const uint8_t (&stop)[run_stop_count]) {
        const reg x = load(p);
        reg hit = _mm256_cmpeq_epi8(x, _mm256_set1_epi8(static_cast<char>(stop[0])));
        hit = _mm256_or_si256(hit,
                              _mm256_cmpeq_epi8(x, _mm256_set1_epi8(static_cast<char>(stop[1]))));
        hit = _mm256_or_si256(hit,
                              _mm256_cmpeq_epi8(x, _mm256_set1_epi8(static_cast<char>(stop[2]))));
        return static_cast<uint32_t>(_mm256_movemask_epi8(hit));
    }
    static void store_widened(unsigned char *out, const unsigned char *p) {
        store(out, _mm256_cvtepu8_epi16(load_half(p)));
        store(out + 32, _mm256_cvtepu8_epi16(load_half(p + 16)));
    }
    // The two-byte codes at the even positions, lead byte high.
    static reg pair_codes(const unsigned char *p) {
        const reg swap = _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1,
                                          0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
        return _mm256_shuffle_epi8(load(p), swap);
    }
    static uint64_t byte_mask(reg mask) {
        return static_cast<uint32_t>(_mm256_movemask_epi8(mask));
    }
    static size_t store_eight(unsigned char *out, __m128i units, unsigned keep) {
        const __m128i shuffle =
            _mm_load_si128(reinterpret_cast<const __m128i *>(compressing.shuffle[keep]));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_shuffle_epi8(units, shuffle));
        return 2 * static_cast<size_t>(std::popcount(keep));
    }
    // The units of positions 0..7 and 16..23 in `low`, 8..15 and 24..31 in
    // `high`, as widen_low and widen_high leave them.
    static size_t store_compressed(unsigned char *out, reg low, reg high, uint64_t keep) {
        size_t n = store_eight(out, _mm256_castsi256_si128(low), keep & 0xFF);
        n += store_eight(out + n, _mm256_castsi256_si128(high), (keep >> 8) & 0xFF);
        n += store_eight(out + n, _mm256_extracti128_si256(low, 1), (keep >> 16) & 0xFF);
        return n + store_eight(out + n, _mm256_extracti128_si256(high, 1), (keep >> 24) & 0xFF);
    }
};

// Blocks of two registers: the scalar work of a block (the masks of lead
// bytes, the loop's own) is done once for 64 bytes.
struct v256_pair {
    struct reg {
        __m256i a, b;
    };
    using one = v256;
    static constexpr size_t bytes = 2 * one::bytes;

    template <class Op>
    static reg each(reg x, reg y, Op op) {
        return {op(x.a, y.a), op(x.b, y.b)};
    }
    static reg load(const unsigned char *p) { return {one::load(p), one::load(p + one::bytes)}; }
    static void store(unsigned char *p, reg v) {
        one::store(p, v.a);
        one::store(p + one::bytes, v.b);
    }
    static reg add(reg x, reg y) { return each(x, y, one::add); }
    static reg sub(reg x, reg y) { return each(x, y, one::sub); }
    static reg saturating_sub(reg x, reg y) { return each(x, y, one::saturating_sub); }
    static reg mul_low(reg x, reg y) { return each(x, y, one::mul_low); }
    template <int n>
    static reg shift_left(reg x) {
        return {one::shift_left<n>(x.a), one::shift_left<n>(x.b)};
    }
    template <int n>
    static reg shift_right(reg x) {
        return {one::shift_right<n>(x.a), one::shift_right<n>(x.b)};
    }
    static reg bit_or(reg x, reg y) { return each(x, y, one::bit_or); }
    static reg bit_and(reg x, reg y) { return each(x, y, one::bit_and); }
    static reg and_not(reg x, reg y) { return each(x, y, one::and_not); }
    static reg equal(reg x, reg y) { return each(x, y, one::equal); }
    static reg constant(const repeated &r) { return {one::constant(r), one::constant(r)}; }
    static reg zero() { return {one::zero(), one::zero()}; }
    static reg equal_bytes(reg x, reg y) { return each(x, y, one::equal_bytes); }
    static reg min_bytes(reg x, reg y) { return each(x, y, one::min_bytes); }
    static reg multiply_add_bytes(reg x, reg y) { return each(x, y, one::multiply_add_bytes); }
    static reg widen_low(reg x, reg y) { return each(x, y, one::widen_low); }
    static reg widen_high(reg x, reg y) { return each(x, y, one::widen_high); }
    static reg select(reg mask, reg x, reg y) {
        return {one::select(mask.a, x.a, y.a), one::select(mask.b, x.b, y.b)};
    }
    static reg add_bytes(reg x, reg y) { return each(x, y, one::add_bytes); }
    static reg sub_bytes(reg x, reg y) { return each(x, y, one::sub_bytes); }
    static reg look_up_field(reg field, const uint8_t (&entries)[2][16]) {
        return {one::look_up_field(field.a, entries), one::look_up_field(field.b, entries)};
    }
    static uint64_t high_mask(const unsigned char *p) {
        return one::high_mask(p) | one::high_mask(p + one::bytes) << one::bytes;
    }
    static uint64_t equal_mask(const unsigned char *p, const uint8_t (&stop)[run_stop_count]) {
        return one::equal_mask(p, stop) | one::equal_mask(p + one::bytes, stop) << one::bytes;
    }
    static void store_widened(unsigned char *out, const unsigned char *p) {
        one::store_widened(out, p);
        one::store_widened(out + 2 * one::bytes, p + one::bytes);
    }
    static reg pair_codes(const unsigned char *p) {
        return {one::pair_codes(p), one::pair_codes(p + one::bytes)};
    }
    static uint64_t byte_mask(reg mask) {
        return one::byte_mask(mask.a) | one::byte_mask(mask.b) << one::bytes;
    }
    static size_t store_compressed(unsigned char *out, reg low, reg high, uint64_t keep) {
        const size_t n = one::store_compressed(out, low.a, high.a, keep & 0xFFFFFFFF);
        return n + one::store_compressed(out + n, low.b, high.b, keep >> one::bytes);
    }
};

}  // namespace

run_result convert_blocks_avx2(generic_iconv_state *, const run_request &r) {
    return convert_blocks<v256_pair>(r);
}

}  // namespace icv::fastpath::johap92_ucs2le
