// The block algorithm of the vector kernels, written once over the vector
// type V, whose register holds V::bytes bytes: a block is V::bytes input
// bytes. Which bytes lead characters follows from the bytes from 0x80 on by
// a few scalar operations on their mask; then every position is decoded at
// once as ASCII or as a Hangul syllable by the arithmetic of its fields, and
// the units of the positions that start characters are packed in order.
// Other two-byte characters (symbols, Hanja, the user-defined area) take a
// page lookup each. A block stops at the first character it does not take: a
// stop byte, or a two-byte code without a character, which the scalar level
// or the loop takes.
//
// Included only by the kernel of each instruction set, which is compiled for
// it; everything here depends on V, so that no function compiled for one
// instruction set is shared with code compiled for another.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "fastpath/johap92_ucs2le/block_tables.h"
#include "fastpath/johap92_ucs2le/kernels.h"

namespace icv::fastpath::johap92_ucs2le {

// The positions of `high` (bytes from 0x80 on) that lead characters, for a
// block that starts at a character: in each run of such bytes every second
// one from the run's first, since the byte after a lead is its trail whatever
// its value.
[[gnu::always_inline]] inline uint64_t lead_positions(uint64_t high) {
    constexpr uint64_t even = 0x5555555555555555, odd = ~even;
    const uint64_t starts = high & ~(high << 1);
    // Adding a run's first bit carries through the run and clears it.
    const uint64_t odd_runs = high & ~(high + (starts & odd));
    return (odd_runs & odd) | (high & ~odd_runs & even);
}

// Each lane's unit: the byte itself where it is ASCII, the syllable where the
// lane's code (its byte and the next) is one; `syllable` marks those.
template <class V>
[[gnu::always_inline]] inline typename V::reg decode_lanes(typename V::reg code,
                                                           typename V::reg &syllable) {
    using reg = typename V::reg;
    const reg initial = V::bit_and(V::template shift_right<10>(code), V::splat(31));
    const reg vowel = V::bit_and(V::template shift_right<5>(code), V::splat(31));
    const reg final = V::bit_and(code, V::splat(31));
    // Initial fields 2..20 are lead bytes 0x88..0xD3.
    const reg initial_ok = V::equal(
        V::saturating_sub(V::sub(code, V::splat(0x8800)), V::splat(0xD3FF - 0x8800)), V::splat(0));
    // Vowel fields 3..7, 10..15, 18..23, 26..29: the index is the field less
    // 3, and 2 more for each group of eight before it.
    const reg vowel_ok =
        V::and_not(V::bit_or(V::equal(vowel, V::splat(2)), V::greater(vowel, V::splat(29))),
                   V::greater(V::bit_and(vowel, V::splat(7)), V::splat(1)));
    const reg vowel_index = V::sub(V::sub(vowel, V::splat(3)),
                                   V::template shift_left<1>(V::template shift_right<3>(vowel)));
    // Final fields 1..17 (1: none) and 19..29.
    const reg final_ok =
        V::and_not(V::bit_or(V::equal(final, V::splat(18)), V::greater(final, V::splat(29))),
                   V::greater(final, V::splat(0)));
    const reg final_index =
        V::add(V::sub(final, V::splat(1)), V::greater(final, V::splat(18)));  // true is -1
    syllable = V::bit_and(V::bit_and(initial_ok, vowel_ok), final_ok);
    reg unit = V::mul_low(V::sub(initial, V::splat(2)), V::splat(588));
    unit = V::add(unit, V::mul_low(vowel_index, V::splat(28)));
    unit = V::add(V::add(unit, final_index), V::splat(0xAC00));
    return V::bit_or(V::bit_and(syllable, unit),
                     V::and_not(syllable, V::template shift_right<8>(code)));
}

// The units of the leads in `others` from the code pages, put into their
// lanes; returns the positions from the first code without a character on.
template <class V>
uint64_t look_up_others(const unsigned char *p, uint64_t others, typename V::reg &low,
                        typename V::reg &high) {
    alignas(32) uint16_t unit[V::bytes];
    V::store_lanes(unit, low, high);
    uint64_t m = others;
    for (; m != 0; m &= m - 1) {
        const int k = std::countr_zero(m);
        const uint32_t u = unit_of_code(p[k], p[k + 1]);
        if (u == 0)
            break;
        unit[k] = static_cast<uint16_t>(u);
    }
    V::load_lanes(unit, low, high);
    return m;
}

template <class V, bool with_stops>
run_result convert_blocks(const run_request &r) {
    using reg = typename V::reg;
    constexpr size_t bytes = V::bytes;
    constexpr uint64_t all = (uint64_t{1} << bytes) - 1;
    const stop_bytes stops = stop_bytes_of(r);
    size_t i = 0, o = 0;
    for (;;) {
        // A block reads the byte after it, the trail of a lead at its end.
        if (r.inlen - i < bytes + 1)
            return {i, o, 0, run_stop::input_end};
        if (r.outlen - o < 2 * bytes)
            return {i, o, 0, run_stop::room};
        const unsigned char *p = r.in + i;
        const uint64_t high = V::high_mask(p);
        uint64_t stopped = 0;
        if constexpr (with_stops)
            stopped = V::equal_mask(p, stops.byte);
        if (high == 0 && stopped == 0) {
            V::store_widened(r.out + o, p);
            i += bytes;
            o += 2 * bytes;
            continue;
        }
        const uint64_t leads = lead_positions(high);
        if (leads == (all & 0x5555555555555555) && stopped == 0) {
            // Every character two bytes, as in a stretch of Hangul: one code
            // per lane, stored in place when all are syllables.
            reg ok;
            const reg units = decode_lanes<V>(V::pair_codes(p), ok);
            if (V::all(ok)) {
                V::store(r.out + o, units);
                i += bytes;
                o += bytes;
                continue;
            }
        }
        const uint64_t starts = ~(leads << 1) & all;
        reg low_codes, high_codes, low_ok, high_ok;
        V::lane_codes(p, low_codes, high_codes);
        reg low_units = decode_lanes<V>(low_codes, low_ok);
        reg high_units = decode_lanes<V>(high_codes, high_ok);
        uint64_t others = leads & ~V::lane_mask(low_ok, high_ok);
        if (others != 0)
            others = look_up_others<V>(p, others, low_units, high_units);
        // The first position that starts a character the block does not take.
        const uint64_t refused = (others | stopped) & starts;
        const int taken = refused == 0 ? static_cast<int>(bytes) : std::countr_zero(refused);
        const uint64_t keep = starts & ((uint64_t{1} << taken) - 1);
        o += V::store_compressed(r.out + o, low_units, high_units, keep);
        i += static_cast<size_t>(taken);
        if (refused != 0)
            return {i, o, 0, run_stop::unit};
        i += (leads >> (bytes - 1)) & 1;  // the trail past the block
    }
}

template <class V>
run_result convert_blocks(const run_request &r) {
    return stop_bytes_of(r).any ? convert_blocks<V, true>(r) : convert_blocks<V, false>(r);
}

}  // namespace icv::fastpath::johap92_ucs2le
