// The decoding blocks' operations on 256-bit registers, for the AVX2 kernels
// of the pairs that read JOHAP92: blocks of 64 input bytes in two registers,
// their units in four. Included only by sources compiled for AVX2.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "fastpath/johap92_ucs2le/block_tables.h"
#include "fastpath/johap92_ucs2le/kernels.h"
#include "fastpath/johap92_ucs2le/lane_ops.h"
#include "fastpath/simd/avx2.h"

namespace icv::fastpath::johap92_ucs2le {
namespace {

namespace simd = simd::avx2;

using u16x16 = uint16_t __attribute__((vector_size(32)));
using u8x32 = uint8_t __attribute__((vector_size(32)));

struct v256 : lane_ops<v256, u16x16, u8x32> {
    using reg = simd::reg;
    static constexpr size_t bytes = 32;

    static reg load(const void *p) { return simd::load(p); }
    static simd::half load_half(const unsigned char *p) { return simd::load_half(p); }
    static void store(unsigned char *p, reg v) { simd::store(p, v); }
    static reg saturating_sub(reg a, reg b) { return simd::sub_saturated_u16(a, b); }
    // In each 16-bit lane, the sum of a's two bytes times the two bytes of
    // the lane of factors.
    static reg zero() { return simd::zero(); }
    static reg multiply_add_bytes(reg a, reg factors) { return simd::multiply_add_u8(a, factors); }
    // The bytes of a and b interleaved, from the first and the second half
    // of each 128 bits.
    static reg widen_low(reg a, reg b) { return simd::interleave_low8(a, b); }
    static reg widen_high(reg a, reg b) { return simd::interleave_high8(a, b); }
    // a where `mask` is all ones, b where it is 0.
    static reg select(reg mask, reg a, reg b) { return simd::blend8(b, a, mask); }
    static reg add_saturated_bytes(reg a, reg b) { return simd::add_saturated_u8(a, b); }
    // a where bit 7 of `mark`'s byte is set, else b; or else 0.
    static reg select_marked(reg mark, reg a, reg b) { return simd::blend8(b, a, mark); }
    static reg zero_marked(reg mark, reg a) { return simd::blend8(a, simd::zero(), mark); }

    // Each byte's value (a field, below 32) looked up in 32 entries: the
    // shuffles take its low four bits, bit 4 (moved to bit 7) picks the half.
    static reg look_up_field(reg field, const uint8_t (&entries)[2][16]) {
        const reg low = simd::both_halves(load_half(entries[0]));
        const reg high = simd::both_halves(load_half(entries[1]));
        return simd::blend8(simd::shuffle8(low, field), simd::shuffle8(high, field),
                            simd::shift_left16<3>(field));
    }

    static void store_widened(unsigned char *out, const unsigned char *p) {
        store(out, simd::widen_u8(load_half(p)));
        store(out + 32, simd::widen_u8(load_half(p + 16)));
    }
    // The two-byte codes at the even positions, lead byte high.
    static reg pair_codes(const unsigned char *p) {
        const reg swap = simd::bytes_in_order(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14,
                                              1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
        return simd::shuffle8(load(p), swap);
    }
    static uint64_t byte_mask(reg mask) { return simd::byte_mask(mask); }
    static size_t store_eight(unsigned char *out, simd::half units, unsigned keep) {
        const simd::half shuffle = simd::load_half_aligned(compressing.shuffle[keep]);
        simd::store_half(out, simd::shuffle_half8(units, shuffle));
        return 2 * static_cast<size_t>(std::popcount(keep));
    }
    // The units of positions 0..7 and 16..23 in `low`, 8..15 and 24..31 in
    // `high`, as widen_low and widen_high leave them.
    static size_t store_compressed(unsigned char *out, reg low, reg high, uint64_t keep) {
        size_t n = store_eight(out, simd::low_half(low), keep & 0xFF);
        n += store_eight(out + n, simd::low_half(high), (keep >> 8) & 0xFF);
        n += store_eight(out + n, simd::high_half(low), (keep >> 16) & 0xFF);
        return n + store_eight(out + n, simd::high_half(high), (keep >> 24) & 0xFF);
    }
};

// Blocks of two registers: the scalar work of a block (the masks of lead
// bytes, the loop's own) is done once for 64 bytes.
struct v256_pair {
    struct reg {
        simd::reg a, b;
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
    static reg add(reg x, reg y) { return each(x, y, one::add<one::reg>); }
    static reg sub(reg x, reg y) { return each(x, y, one::sub<one::reg>); }
    static reg saturating_sub(reg x, reg y) { return each(x, y, one::saturating_sub); }
    static reg mul_low(reg x, reg y) { return each(x, y, one::mul_low<one::reg>); }
    template <int n>
    static reg shift_left(reg x) {
        return {one::shift_left<n>(x.a), one::shift_left<n>(x.b)};
    }
    template <int n>
    static reg shift_right(reg x) {
        return {one::shift_right<n>(x.a), one::shift_right<n>(x.b)};
    }
    static reg bit_or(reg x, reg y) { return each(x, y, one::bit_or<one::reg>); }
    static reg bit_and(reg x, reg y) { return each(x, y, one::bit_and<one::reg>); }
    static reg and_not(reg x, reg y) { return each(x, y, one::and_not<one::reg>); }
    static reg equal(reg x, reg y) { return each(x, y, one::equal<one::reg>); }
    static reg constant(const repeated &r) { return {one::constant(r), one::constant(r)}; }
    static reg zero() { return {one::zero(), one::zero()}; }
    static reg multiply_add_bytes(reg x, reg y) { return each(x, y, one::multiply_add_bytes); }
    static reg widen_low(reg x, reg y) { return each(x, y, one::widen_low); }
    static reg widen_high(reg x, reg y) { return each(x, y, one::widen_high); }
    static reg select(reg mask, reg x, reg y) {
        return {one::select(mask.a, x.a, y.a), one::select(mask.b, x.b, y.b)};
    }
    static reg select_marked(reg mark, reg x, reg y) {
        return {one::select_marked(mark.a, x.a, y.a), one::select_marked(mark.b, x.b, y.b)};
    }
    static reg zero_marked(reg mark, reg x) {
        return {one::zero_marked(mark.a, x.a), one::zero_marked(mark.b, x.b)};
    }
    static reg add_saturated_bytes(reg x, reg y) { return each(x, y, one::add_saturated_bytes); }
    static reg add_bytes(reg x, reg y) { return each(x, y, one::add_bytes<one::reg>); }
    static reg sub_bytes(reg x, reg y) { return each(x, y, one::sub_bytes<one::reg>); }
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
}  // namespace icv::fastpath::johap92_ucs2le
