// The block algorithm of the vector kernels: the JOHAP92 to UCS-2LE blocks
// decode up to `chunk_bytes` of input into units on the stack, which are
// then written as UTF-8 eight at a time in 32-bit lanes, each four packed by
// one shuffle. Where the decoding blocks stop at a character they
// do not take, so does this.
//
// Included only by the kernel of each instruction set, which is compiled for
// it, with V the operations of that set on 32-bit lanes: no function compiled for
// one instruction set is shared with code compiled for another.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fastpath/johap92_utf8/encode_tables.h"
#include "generic_iconv/run_converter.h"

namespace icv::fastpath::johap92_utf8 {

// Sixteen blocks of 64 bytes, each of which reads one byte past itself.
inline constexpr size_t chunk_bytes = 16 * 64 + 1;
// For the 512-bit kernel: eight of its blocks, each of which reads one byte
// past itself.
inline constexpr size_t wide_chunk_bytes = 8 * 64 + 1;
// The most bytes of UTF-8 one input byte can make (a two-byte code, three
// bytes of UTF-8, is less), and what one store of the encoder writes.
inline constexpr size_t utf8_per_input_byte = 3;
inline constexpr size_t store_bytes = 32;
// The same for sixteen units at a time in 512-bit registers.
inline constexpr size_t wide_store_bytes = 64;
// The NULs after the units that fill up a group of sixteen.
inline constexpr size_t group_padding = 2 * 16;

// The units in the 32-bit lanes of `x`, written at `out`; the bytes written.
template <class V>
[[gnu::always_inline]] inline size_t encode_lanes(typename V::reg x, unsigned char *out) {
    using reg = typename V::reg;
    const reg low6 = V::bit_and(x, V::splat32(0x3F));
    const reg middle6 = V::bit_and(V::template shift_right32<6>(x), V::splat32(0x3F));
    // Lead, then each trail byte 0x80 with six bits, from the low byte on.
    const reg three =
        V::bit_or(V::bit_or(V::template shift_right32<12>(x), V::template shift_left32<8>(middle6)),
                  V::bit_or(V::template shift_left32<16>(low6), V::splat32(0x8080E0)));
    const reg two =
        V::bit_or(V::bit_or(V::template shift_right32<6>(x), V::template shift_left32<8>(low6)),
                  V::splat32(0x80C0));
    const reg is_two = V::greater32(x, V::splat32(0x7F));
    const reg is_three = V::greater32(x, V::splat32(0x7FF));
    const reg bytes = V::select(is_three, three, V::select(is_two, two, x));
    return V::store_packed(out, bytes, V::lane_bits32(is_two), V::lane_bits32(is_three));
}

// The units of one group at `units` as UTF-8 at `out`; the bytes written:
// sixteen where the kernel has a way of its own, otherwise eight in 32-bit
// lanes, four or eight a register.
template <class V>
[[gnu::always_inline]] inline size_t encode_group(const unsigned char *units, unsigned char *out) {
    if constexpr (V::units_per_group == 16) {
        return V::encode_sixteen_units(units, out);
    } else {
        const auto u = V::load(units);
        const size_t o = encode_lanes<V>(V::widen_low(u), out);
        return o + encode_lanes<V>(V::widen_high(u), out + o);
    }
}

// `count` units at `units` as UTF-8 at `out`, which has room for three
// bytes each and one store more; the bytes written. The units are followed
// by group_padding NULs, which fill the last group up: one byte each, written
// after the text and not counted, where a loop over the last few units would
// miss its branches on mixed text.
template <class V>
[[gnu::always_inline]] inline size_t encode_units_by_group(const unsigned char *units, size_t count,
                                                           unsigned char *out) {
    size_t o = 0;
    // No branch on ASCII: in mixed text it would seldom be foretold.
    for (size_t k = 0; k < count; k += V::units_per_group)
        o += encode_group<V>(units + 2 * k, out + o);
    return o - (0 - count) % V::units_per_group;
}

// The same sixteen at a time, the last few too, under a mask.
template <class V>
[[gnu::always_inline]] inline size_t encode_units(const unsigned char *units, size_t count,
                                                  unsigned char *out) {
    if constexpr (V::lanes32 == 16) {
        size_t o = 0;
        for (size_t k = 0; k < count; k += 16)
            o += V::encode_sixteen(units + 2 * k, std::min<size_t>(count - k, 16), out + o);
        return o;
    } else {
        return encode_units_by_group<V>(units, count, out);
    }
}

// `decode` is the JOHAP92 to UCS-2LE block kernel of the same instruction set.
template <class V>
run_result convert_blocks(generic_iconv_state *st, const run_request &r, run_converter decode) {
    constexpr size_t chunk = V::lanes32 == 16 ? wide_chunk_bytes : chunk_bytes;
    // Room for the NULs after the units that encode_units_by_group needs.
    alignas(64) unsigned char units[2 * chunk + group_padding];
    size_t i = 0, o = 0;
    for (;;) {
        const size_t room = r.outlen - o;
        constexpr size_t stored = V::lanes32 == 16 ? wide_store_bytes : store_bytes;
        if (room < stored + utf8_per_input_byte * 32)
            return {i, o, 0, run_stop::room};
        run_request part = r;
        part.in += i;
        part.inlen = std::min({r.inlen - i, chunk, (room - stored) / utf8_per_input_byte});
        part.out = units;
        part.outlen = 2 * chunk;
        const run_result d = decode(st, part);
        if constexpr (V::lanes32 != 16)
            std::memset(units + d.produced, 0, group_padding);
        o += encode_units<V>(units, d.produced / 2, r.out + o);
        i += d.consumed;
        if (d.why == run_stop::unit || d.consumed == 0)
            return {i, o, 0,
                    d.why == run_stop::unit || i != r.inlen ? run_stop::unit : run_stop::input_end};
    }
}

}  // namespace icv::fastpath::johap92_utf8
