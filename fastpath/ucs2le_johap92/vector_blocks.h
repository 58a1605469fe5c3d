// The block algorithm of the vector kernels, written once over the vector
// type V: V::lanes units per block, ASCII and Hangul syllables by arithmetic
// on all lanes at once, blocks with other characters by a table lookup per
// lane, and the 1- and 2-byte results packed with one shuffle per 128 bits.
//
// Included only by the kernel of each instruction set, which is compiled for
// it; everything here depends on V, so that no function compiled for one
// instruction set is shared with code compiled for another.
#pragma once

#include <cstddef>
#include <cstdint>

#include "encodings/johap92_unit_codes.h"
#include "fastpath/ucs2le_johap92/block_tables.h"
#include "fastpath/ucs2le_johap92/kernels.h"

namespace icv::fastpath::ucs2le_johap92 {

template <class V>
typename V::reg divide_588(typename V::reg x) {
    return V::template shift_right<by_588.shift>(V::mul_high(x, V::splat(by_588.multiplier)));
}

template <class V>
typename V::reg divide_28(typename V::reg x) {
    return V::template shift_right<by_28.shift>(V::mul_high(x, V::splat(by_28.multiplier)));
}

template <class V>
typename V::reg swap_bytes(typename V::reg x) {
    return V::bit_or(V::template shift_left<8>(x), V::template shift_right<8>(x));
}

// Codes of syllable lanes (offsets from U+AC00), lead byte first in each lane.
template <class V>
typename V::reg syllable_codes(typename V::reg offset) {
    using reg = typename V::reg;
    const reg initial = divide_588<V>(offset);
    const reg rest = V::sub(offset, V::mul_low(initial, V::splat(588)));
    const reg vowel = divide_28<V>(rest);
    const reg final = V::sub(rest, V::mul_low(vowel, V::splat(28)));
    // Vowel field: V + 3, + 2 more past each of V 4, 10 and 16 (a true
    // comparison is -1).
    reg steps = V::greater(vowel, V::splat(4));
    steps = V::add(steps, V::greater(vowel, V::splat(10)));
    steps = V::add(steps, V::greater(vowel, V::splat(16)));
    const reg vowel_field = V::sub(V::add(vowel, V::splat(3)), V::add(steps, steps));
    // Final field: T + 1, + 1 more past T 16.
    const reg final_field = V::sub(V::add(final, V::splat(1)), V::greater(final, V::splat(16)));
    reg code = V::template shift_left<10>(V::add(initial, V::splat(2)));
    code = V::bit_or(code, V::template shift_left<5>(vowel_field));
    code = V::bit_or(code, final_field);
    code = V::bit_or(code, V::splat(0x8000));
    return swap_bytes<V>(code);
}

// The lanes' codes from the unit table; lanes is V::lanes.
template <class V>
typename V::reg table_codes(const unsigned char *in) {
    alignas(32) uint16_t lane[V::lanes];
    for (size_t k = 0; k < V::lanes; ++k)
        lane[k] = static_cast<uint16_t>(
            johap92::code_of_unit(uint32_t{in[2 * k]} | uint32_t{in[2 * k + 1]} << 8));
    return V::load_lanes(lane);
}

template <class V, bool with_stops>
run_result convert_blocks(const run_request &r) {
    using reg = typename V::reg;
    constexpr size_t lanes = V::lanes;
    const reg zero = V::splat(0);
    const reg high_bits = V::splat(0xFF80);
    const reg base = V::splat(first_syllable);
    const reg last_offset = V::splat(syllable_count - 1);
    const stop_units stops = stop_units_of(r);
    const reg stop0 = V::splat(stops.unit[0]);
    const reg stop1 = V::splat(stops.unit[1]);
    const reg stop2 = V::splat(stops.unit[2]);
    const auto stop_lanes = [&](reg v) {
        if constexpr (with_stops)
            return V::bit_or(V::bit_or(V::equal(v, stop0), V::equal(v, stop1)), V::equal(v, stop2));
        return zero;
    };
    // U+0000 counts as ASCII: its code is the byte 00.
    const auto ascii_lanes = [&](reg v, reg stopped) {
        return V::and_not(stopped, V::equal(V::bit_and(v, high_bits), zero));
    };
    const size_t units = r.inlen / unit_bytes;
    size_t i = 0, o = 0;
    for (;;) {
        if (units - i < lanes)
            return {unit_bytes * i, o, 0, run_stop::input_end};
        if (r.outlen - o < 2 * lanes)
            return {unit_bytes * i, o, 0, run_stop::room};
        const unsigned char *p = r.in + unit_bytes * i;
        const reg v = V::load(p);
        const reg stopped = stop_lanes(v);
        const reg ascii = ascii_lanes(v, stopped);
        if (V::all(ascii)) {
            // Two blocks of ASCII in a row pack at once.
            if (units - i >= 2 * lanes) {
                const reg w = V::load(p + unit_bytes * lanes);
                if (V::all(ascii_lanes(w, stop_lanes(w)))) {
                    V::store_ascii_pair(r.out + o, v, w);
                    i += 2 * lanes;
                    o += 2 * lanes;
                    continue;
                }
            }
            V::store_ascii(r.out + o, v);
            i += lanes;
            o += lanes;
            continue;
        }
        const reg offset = V::sub(v, base);
        const reg syllable = V::equal(V::saturating_sub(offset, last_offset), zero);
        reg codes, two_bytes;
        if (V::all(V::bit_or(ascii, syllable))) {
            two_bytes = syllable;
            codes = V::bit_or(V::bit_and(syllable, syllable_codes<V>(offset)),
                              V::and_not(syllable, V::template shift_left<8>(v)));
        } else {
            const reg code = table_codes<V>(p);
            // No code, other than U+0000's, or a stop: the block is not ours.
            const reg other =
                V::bit_or(V::and_not(V::equal(v, zero), V::equal(code, zero)), stopped);
            if (V::any(other))
                return {unit_bytes * i, o, 0, run_stop::unit};
            two_bytes = V::and_not(V::equal(V::bit_and(code, high_bits), zero), V::splat(0xFFFF));
            codes = V::bit_or(V::bit_and(two_bytes, swap_bytes<V>(code)),
                              V::and_not(two_bytes, V::template shift_left<8>(code)));
        }
        o += V::store_packed(r.out + o, codes, two_bytes);
        i += lanes;
    }
}

template <class V>
run_result convert_blocks(const run_request &r) {
    return stop_units_of(r).any ? convert_blocks<V, true>(r) : convert_blocks<V, false>(r);
}

}  // namespace icv::fastpath::ucs2le_johap92
