// The AVX2 block algorithm: the windows of syllable_windows.h at 32 bytes,
// with the syllable arithmetic on half as many lanes. In Korean text only
// one byte in three or four is a character's first continuation, so a lane
// for every byte mostly computes nothing:
//
// Two bytes that a first continuation can stand on (2m and 2m + 1 of a
// window) share one 16-bit lane, since two first continuations stand at
// least three bytes apart. One shuffle each gathers into lane m the lead,
// first and second continuation of the character whose first continuation
// is byte 2m + 1 if that is one, else byte 2m, so sixteen lanes take the
// whole window. Two shuffles by fixed indexes put each code's bytes back
// over its first continuation and (moved on by one) its second, and the
// bytes that hold output are packed as in the windows of 16. Table
// characters, stops and what the blocks leave are as there.
//
// Included only by the AVX2 kernel; everything here is internal to it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fastpath/simd/avx2.h"
#include "fastpath/utf8_johap92/syllable_windows.h"

namespace icv::fastpath::utf8_johap92 {
namespace {

namespace avx = simd::avx2;

constexpr size_t wide_window_bytes = 32;
// Its 32 bytes of output at most, and the second byte of a table
// character's code that belongs to the next window.
constexpr size_t wide_window_room = wide_window_bytes + 1;
// The table characters a window writes one by one at most; a window of more
// is left to the scalar level, which takes them faster.
constexpr unsigned most_table_characters_a_window = 4;

// Within each half: byte p of `pair_lane` for bytes p and p + 1 of a lane,
// the index of the lane's first byte and one that no shuffle reads; byte p
// of `high_byte` and `low_byte` the index of the high or low byte of p's
// lane.
struct byte_indexes {
    uint8_t pair_lane[16], high_byte[16], low_byte[16];
};

constexpr byte_indexes make_byte_indexes() {
    byte_indexes t{};
    for (unsigned p = 0; p < 16; ++p) {
        t.pair_lane[p] = static_cast<uint8_t>(p % 2 == 0 ? p : 0x80);
        t.high_byte[p] = static_cast<uint8_t>(p | 1);
        t.low_byte[p] = static_cast<uint8_t>(p & ~1u);
    }
    return t;
}

constexpr byte_indexes indexes = make_byte_indexes();

// The byte constants of the loop, hidden from constant folding as the
// lanes' are (window_constants).
struct wide_constants {
    avx::reg high_nibble, lead_nibble, below_continuation, no_byte, pair_lane, high_byte, low_byte;

    static wide_constants make() {
        return {hidden(avx::splat8(0xF0)),
                hidden(avx::splat8(0xE0)),
                hidden(avx::splat8(0xC0)),
                hidden(avx::splat8(0x80)),
                hidden(both_halves(indexes.pair_lane)),
                hidden(both_halves(indexes.high_byte)),
                hidden(both_halves(indexes.low_byte))};
    }
    static avx::reg both_halves(const uint8_t (&bytes)[16]) {
        return avx::both_halves(avx::load_half(bytes));
    }
    static avx::reg hidden(avx::reg v) {
        asm("" : "+x"(v));
        return v;
    }
};

[[gnu::always_inline]] inline avx::reg wide_lead_bytes(avx::reg x, const wide_constants &b) {
    return avx::equal8(avx::bit_and(x, b.high_nibble), b.lead_nibble);
}

// Byte bits of a window, bit p for byte p.
struct wide_classes {
    unsigned ascii, lead, second, third, misfit;
};

template <bool with_stops>
[[gnu::always_inline]] inline wide_classes classify_wide(avx::reg x, avx::reg lead_mask,
                                                         unsigned previous_lead,
                                                         const wide_constants &b,
                                                         const stop_bytes &stops) {
    const unsigned ascii = ~avx::byte_mask(x);
    const unsigned lead = avx::byte_mask(lead_mask);
    // 0x80..0xBF: below 0xC0 as signed bytes.
    const unsigned continuation = avx::byte_mask(avx::greater8(b.below_continuation, x));
    // The first and second continuations of the leads, from the window
    // before's last two on.
    const unsigned second = lead << 1 | previous_lead >> 31;
    const unsigned third = lead << 2 | previous_lead >> 30;
    unsigned misfit = ~(ascii | lead | continuation) | (continuation ^ (second | third));
    if constexpr (with_stops)
        misfit |=
            avx::byte_mask(avx::bit_or(avx::equal8(x, avx::splat8(stops.byte[0])),
                                       avx::bit_or(avx::equal8(x, avx::splat8(stops.byte[1])),
                                                   avx::equal8(x, avx::splat8(stops.byte[2])))));
    return {ascii, lead, second, third, misfit};
}

// What a window writes, as in window_output: the output bytes in place,
// the positions that hold output, the first continuations of table
// characters, and the low code bytes in place of the first continuations.
struct wide_output {
    avx::reg bytes;
    unsigned keep, table;
    avx::reg low;
};

// x holds the window's bytes, before and after the same moved back and on
// by one, second_mask the bytes that follow a lead; low_before the low code
// bytes of the window before.
template <class V>
[[gnu::always_inline]] inline wide_output gathered_output_of(
    avx::reg x, avx::reg before, avx::reg after, avx::reg second_mask, const wide_classes &c,
    avx::reg low_before, const window_constants<V> &k, const wide_constants &b) {
    // Each lane's first continuation: its second byte where that is one,
    // else its first (or none).
    const avx::reg index = avx::add16(b.pair_lane, avx::shift_right16<15>(second_mask));
    const avx::reg offset = syllable_offset(avx::shuffle8(before, index), avx::shuffle8(x, index),
                                            avx::shuffle8(after, index), k);
    // The codes of other characters are left as they come: table characters
    // are written over them, and the rest are not taken.
    const avx::reg code = syllable_codes(offset, k);
    const unsigned syllable = avx::byte_mask(V::at_most(offset, k.last_offset));
    // A code's bytes over its first continuation only.
    const avx::reg elsewhere = avx::and_not(second_mask, b.no_byte);
    const avx::reg high = avx::shuffle8(code, avx::bit_or(b.high_byte, elsewhere));
    const avx::reg low = avx::shuffle8(code, avx::bit_or(b.low_byte, elsewhere));
    // The second byte of a code goes over the second continuation, one on,
    // the last byte's into the next window.
    const avx::reg low_moved = avx::align_right<15>(low, avx::permute128<0x21>(low_before, low));
    const avx::reg bytes = avx::blend8(x, avx::bit_or(high, low_moved), x);
    return {bytes, c.second | c.third | c.ascii, c.second & ~syllable, low};
}

// The kept bytes of `bytes`, packed at `out`, which has room for 32: the
// four quarters' shuffles in one, each half's second quarter's indexes
// into its upper eight bytes.
[[gnu::always_inline]] inline unsigned store_packed_window(unsigned char *out, avx::reg bytes,
                                                           unsigned keep) {
    const unsigned q0 = keep & 0xFF, q1 = keep >> 8 & 0xFF, q2 = keep >> 16 & 0xFF, q3 = keep >> 24;
    constexpr uint64_t upper = 0x0808080808080808;
    const avx::reg index =
        avx::from_halves(sse::set64(left_pack.shuffle[q1] | upper, left_pack.shuffle[q0]),
                         sse::set64(left_pack.shuffle[q3] | upper, left_pack.shuffle[q2]));
    const avx::reg packed = avx::shuffle8(bytes, index);
    const unsigned c0 = left_pack.count[q0], c1 = c0 + left_pack.count[q1],
                   c2 = c1 + left_pack.count[q2];
    sse::store_low(out, avx::low_half(packed));
    sse::store_high(out + c0, avx::low_half(packed));
    sse::store_low(out + c1, avx::high_half(packed));
    sse::store_high(out + c2, avx::high_half(packed));
    return c2 + left_pack.count[q3];
}

}  // namespace

template <class V, bool with_stops>
run_result convert_gathered_windows(const run_request &r, const stop_bytes &stops) {
    // Locals, since the stores to out might otherwise reach them.
    const unsigned char *const in = r.in;
    unsigned char *const out = r.out;
    const size_t inlen = r.inlen, outlen = r.outlen;
    const window_constants<V> k = window_constants<V>::make();
    const wide_constants b = wide_constants::make();
    size_t i = 0, o = 0;
    // The window before: its leads, low code bytes, and where characters
    // ended in it (the run starts after one).
    avx::reg previous_low = avx::zero();
    unsigned previous_lead = 0, previous_ends = 1u << 31;
    // ASCII is copied in bulk only after a window of ASCII: in mixed text
    // the test would seldom be foretold.
    bool ascii_before = true;
    run_stop why = run_stop::unit;
    // A window reads one byte past itself.
    while (inlen - i > wide_window_bytes) {
        if (outlen - o < wide_window_room) {
            why = run_stop::room;
            break;
        }
        const avx::reg x = avx::load(in + i);
        if (!with_stops && ascii_before && avx::byte_mask(x) == 0) {
            avx::store(out + o, x);
            i += wide_window_bytes;
            o += wide_window_bytes;
            continue;
        }
        // The byte before the run leads nothing.
        const avx::reg before =
            i == 0 ? avx::align_right<15>(x, avx::permute128<0x08>(x, x)) : avx::load(in + i - 1);
        const avx::reg after = avx::load(in + i + 1);
        const avx::reg lead_mask = wide_lead_bytes(x, b);
        const wide_classes c = classify_wide<with_stops>(x, lead_mask, previous_lead, b, stops);
        wide_output w = gathered_output_of<V>(x, before, after, wide_lead_bytes(before, b), c,
                                              previous_low, k, b);
        const unsigned produced = store_packed_window(out + o, w.bytes, w.keep);
        unsigned fit = c.misfit == 0 ? 32 : static_cast<unsigned>(__builtin_ctz(c.misfit));
        // Table characters are few in Korean text: most windows take no call.
        int taken = static_cast<int>(fit);
        if (w.table != 0) {
            if (kept_before(w.table, 32) > most_table_characters_a_window)
                fit = 0;
            taken = write_table_characters(in + i, out + o, w.table, fit,
                                           [&](unsigned at) { return kept_before(w.keep, at); });
            if (w.table >> 31 & 1)
                w.low = avx::with_byte<31>(w.low, static_cast<uint8_t>(table_code(in + i + 30)));
        }
        if (taken == 32) {
            o += produced;
            i += wide_window_bytes;
            previous_low = w.low;
            previous_lead = c.lead;
            previous_ends = c.ascii | c.third;
            ascii_before = c.ascii == 0xFFFFFFFF;
            continue;
        }
        return taken_before<wide_window_bytes>(i, o, c.ascii | c.third, previous_ends,
                                               static_cast<unsigned>(taken), w.keep);
    }
    const run_result done = taken_before<wide_window_bytes>(i, o, 0, previous_ends, 0, 0);
    return {done.consumed, done.produced, 0, done.consumed == inlen ? run_stop::input_end : why};
}

template <class V>
run_result convert_gathered_windows(const run_request &r) {
    const stop_bytes stops = stop_bytes_of(r);
    return stops.any_byte ? convert_gathered_windows<V, true>(r, stops)
                          : convert_gathered_windows<V, false>(r, stops);
}

}  // namespace icv::fastpath::utf8_johap92
