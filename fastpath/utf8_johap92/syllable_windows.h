// The block algorithm of the vector kernels, written once over V, the
// operations of one instruction set on sixteen 16-bit lanes. Korean text
// changes between ASCII words and Hangul words every few characters, so the
// blocks take both in one pass with no branch on which comes next, and
// windows follow each other at a fixed stride, so that no window waits for
// the one before it to learn where it starts:
//
// A window is 16 input bytes. Every byte is classed at once (ASCII, lead
// of a three-byte sequence, continuation), and each output byte stands
// where its input byte did: ASCII as it is, a three-byte character's code
// over its two continuations, nothing over the lead. Each first
// continuation's lane decodes the character from its own byte and its
// neighbours (the window before's last byte, the next window's first) and,
// for a Hangul syllable, computes the code by its fields; a code whose
// second byte falls into the next window is carried over to it. One shuffle
// then packs the bytes that hold output. Other three-byte characters (the
// table characters: symbols, Hanja) are looked up one by one and written
// over their place.
//
// The blocks stop at the first byte that does not fit (any other byte, a
// continuation no lead claims, a lead without its two, a stop byte), before
// a table character they cannot take (not the shortest form, a surrogate,
// the byte-order mark, lacking in JOHAP92), and before a window of more
// than two table characters: whatever starts there is the scalar level's.
// What they consume and write always ends with a character.
//
// Included only by the kernel of each instruction set, which is compiled
// for it; everything here depends on V or is always inlined, so that no
// function compiled for one instruction set is shared with code compiled
// for another.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "encodings/johap92_unit_codes.h"
#include "fastpath/simd/ssse3.h"
#include "fastpath/utf8_johap92/kernels.h"
#include "fastpath/utf8_johap92/window_tables.h"

namespace icv::fastpath::utf8_johap92 {
namespace {

namespace sse = simd::ssse3;
// A window's 16 bytes.
using bytes16 = sse::reg;

// The room a window needs: its 16 bytes of output at most, and the second
// byte of a table character's code that belongs to the next window.
constexpr size_t window_room = window_bytes + 1;

[[gnu::always_inline]] inline bytes16 byte_splat(uint8_t b) {
    return sse::splat8(b);
}

[[gnu::always_inline]] inline unsigned byte_bits(bytes16 mask) {
    return sse::byte_mask(mask);
}

[[gnu::always_inline]] inline unsigned highest_bit(uint64_t bits) {
    return 63 - static_cast<unsigned>(__builtin_clzll(bits));
}

// The code of the table character whose three bytes are at `p`, or 0 where
// the loop must judge it.
[[gnu::always_inline]] inline uint32_t table_code(const unsigned char *p) {
    const uint32_t u = (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
    const bool taken = (u >= 0x800) & ((u - 0xD800) > 0x7FF) & (u != 0xFEFF);
    return johap92::code_of_unit(u) & (0u - static_cast<uint32_t>(taken));
}

// The constants of the loop, made once and hidden from the compiler's
// constant folding: rebuilt at every use, as it would otherwise do for want
// of registers, each costs the loop three instructions; kept or spilled,
// one load that most uses fold in.
template <class V>
struct window_constants {
    using lanes = typename V::lanes;
    bytes16 high_nibble, lead_nibble, below_continuation;
    lanes offset_bias, last_offset, initial_multiplier, per_initial, by_28, by_6, final_gap_bias,
        code_base, low_byte;

    static window_constants make() {
        using f = syllable_fields;
        return {hidden(sse::splat8(0xF0)),           hidden(sse::splat8(0xE0)),
                hidden(sse::splat8(0xC0)),           V::hidden(V::splat(f::offset_bias)),
                V::hidden(V::splat(f::count - 1)),   V::hidden(V::splat(f::initial_multiplier)),
                V::hidden(V::splat(f::per_initial)), V::hidden(V::splat(f::by_28)),
                V::hidden(V::splat(f::by_6)),        V::hidden(V::splat(f::final_gap_bias)),
                V::hidden(V::splat(f::code_base)),   V::hidden(V::splat(0xFF))};
    }
    static bytes16 hidden(bytes16 v) {
        asm("" : "+x"(v));
        return v;
    }
};

template <class V>
[[gnu::always_inline]] inline bytes16 lead_bytes(bytes16 x, const window_constants<V> &k) {
    return sse::equal8(sse::bit_and(x, k.high_nibble), k.lead_nibble);
}

// Byte bits of a window, bit p for byte p.
struct window_classes {
    unsigned ascii, lead, ends, misfit;
};

template <class V, bool with_stops>
[[gnu::always_inline]] inline window_classes classify(bytes16 x, bytes16 lead_mask,
                                                      unsigned previous_lead,
                                                      const window_constants<V> &k,
                                                      const stop_bytes &stops) {
    const unsigned ascii = ~byte_bits(x) & 0xFFFF;
    const unsigned lead = byte_bits(lead_mask);
    // 0x80..0xBF: below 0xC0 as signed bytes.
    const unsigned continuation = byte_bits(sse::greater8(k.below_continuation, x));
    // Bit p + 2: a lead at byte p, from the window before's last two on.
    const unsigned leads_from_before = lead << 2 | previous_lead >> 14;
    const unsigned second = leads_from_before >> 1 & 0xFFFF, third = leads_from_before & 0xFFFF;
    unsigned misfit = (~(ascii | lead | continuation) | (continuation ^ (second | third))) & 0xFFFF;
    if constexpr (with_stops)
        misfit |= byte_bits(sse::bit_or(sse::equal8(x, byte_splat(stops.byte[0])),
                                        sse::bit_or(sse::equal8(x, byte_splat(stops.byte[1])),
                                                    sse::equal8(x, byte_splat(stops.byte[2])))));
    return {ascii, lead, ascii | third, misfit};
}

// What a window writes: its output bytes, a byte for each input byte in
// place (a code's two over the continuations, nothing over the lead), with
// the positions that hold output; the continuations that start table
// characters; the low code bytes of its lanes, for the next window.
struct window_output {
    bytes16 bytes;
    unsigned keep, table;
    bytes16 low;
};

// The offset from U+AC00 of the character whose lead, first and second
// continuation are in the lanes of `lead`, `first` and `second`: where the
// two are continuations, their marks and the lead's high nibble (shifted
// out) fold into one constant.
template <class V>
[[gnu::always_inline]] inline typename V::lanes syllable_offset(typename V::lanes lead,
                                                                typename V::lanes first,
                                                                typename V::lanes second,
                                                                const window_constants<V> &k) {
    return V::add(V::add(V::template shift_left<12>(lead), V::template shift_left<6>(first)),
                  V::add(second, k.offset_bias));
}

// The codes of the syllables at `offset`; any value in lanes of other
// offsets.
template <class V>
[[gnu::always_inline]] inline typename V::lanes syllable_codes(typename V::lanes offset,
                                                               const window_constants<V> &k) {
    const auto initial = V::template shift_right<syllable_fields::initial_shift>(
        V::mul_high(offset, k.initial_multiplier));
    const auto rest = V::sub(offset, V::mul_low(initial, k.per_initial));
    const auto vowel = V::mul_high(rest, k.by_28);
    const auto vowel_gaps =
        V::template shift_left<6>(V::mul_high(V::sub(vowel, V::all_ones()), k.by_6));
    const auto final_gap = V::sub(V::mul_high(V::add(rest, k.final_gap_bias), k.by_28), vowel);
    return V::add(V::add(V::add(k.code_base, V::template shift_left<10>(initial)),
                         V::add(rest, V::template shift_left<2>(vowel))),
                  V::add(vowel_gaps, final_gap));
}

// x holds the window's bytes; before and after the same moved back and on
// by one; second and third where the first and second continuation of a
// lead stand; low_before the low code bytes of the window before.
template <class V>
[[gnu::always_inline]] inline window_output output_of(bytes16 x, bytes16 before, bytes16 after,
                                                      bytes16 second, bytes16 third,
                                                      bytes16 low_before,
                                                      const window_constants<V> &k) {
    // A lane for each byte; those of first continuations count.
    const auto offset = syllable_offset(V::widen(before), V::widen(x), V::widen(after), k);
    const auto code =
        V::bit_and(syllable_codes(offset, k),
                   V::bit_and(V::at_most(offset, k.last_offset), V::widen_mask(second)));
    bytes16 high, low;
    V::narrow(V::template shift_right<8>(code), V::bit_and(code, k.low_byte), high, low);
    // The second byte of a code goes over the second continuation, one on.
    const bytes16 bytes = V::select_bytes(
        second, high, V::select_bytes(third, sse::align_right<15>(low, low_before), x));
    const unsigned second_bits = byte_bits(second);
    return {bytes, second_bits | byte_bits(third) | (~byte_bits(x) & 0xFFFF),
            second_bits & byte_bits(sse::equal8(high, sse::zero())), low};
}

// Kept positions among the first `n` (at most 32) of `keep`.
[[gnu::always_inline]] inline unsigned kept_before(unsigned keep, unsigned n) {
    const unsigned below = n >= 32 ? keep : keep & ((1u << n) - 1);
    return left_pack.count[below & 0xFF] + left_pack.count[below >> 8 & 0xFF] +
           left_pack.count[below >> 16 & 0xFF] + left_pack.count[below >> 24];
}

// The kept bytes of `bytes`, packed at `out`, which has room for 16.
[[gnu::always_inline]] inline unsigned store_packed(unsigned char *out, bytes16 bytes,
                                                    unsigned keep) {
    const unsigned low = keep & 0xFF, high = keep >> 8;
    const bytes16 shuffle =
        sse::set64(left_pack.shuffle[high] | 0x0808080808080808, left_pack.shuffle[low]);
    const bytes16 packed = sse::shuffle8(bytes, shuffle);
    sse::store_low(out, packed);
    sse::store_high(out + left_pack.count[low], packed);
    return unsigned{left_pack.count[low]} + left_pack.count[high];
}

// What the windows took where they stop before byte `taken` of the
// window at i, o their output before it: the characters that end before
// that byte (bit p of `ends`, and of `previous_ends` for the window
// before), the last of them in the three bytes before it at the latest; a
// code's first byte written after it by the window before (its last byte a
// first continuation) is not.
template <size_t window>
[[gnu::always_inline]] inline run_result taken_before(size_t i, size_t o, unsigned ends,
                                                      unsigned previous_ends, unsigned taken,
                                                      unsigned keep) {
    const uint64_t before =
        (uint64_t{ends} << 3 | previous_ends >> (window - 3)) & ((uint64_t{1} << (taken + 3)) - 1);
    const unsigned last = highest_bit(before);  // 0: byte -3
    o += last < 3 ? 0 : kept_before(keep, last - 2);
    return {i + last - 2, o - (last == 0), 0, run_stop::unit};
}

[[gnu::always_inline]] inline void write_code(unsigned char *to, uint32_t code) {
    to[0] = static_cast<unsigned char>(code >> 8);
    to[1] = static_cast<unsigned char>(code);
}

// Writes the codes of the table characters whose first continuation stands
// before byte `limit` (bit k of `table` for byte k), the window at `in`, its
// output at `out` and `output_before(k)` the output of the bytes before
// byte k; the lead of the first it cannot take (-1: the window before's
// last byte), or `limit`. A code whose second byte falls into the next
// window is the caller's to carry over.
template <class Bits, class OutputBefore>
[[gnu::always_inline]] inline int write_table_characters(const unsigned char *in,
                                                         unsigned char *out, Bits table,
                                                         unsigned limit,
                                                         OutputBefore output_before) {
    for (; table != 0; table &= table - 1) {
        const auto at = static_cast<unsigned>(std::countr_zero(table));
        if (at >= limit)
            break;
        const uint32_t code = table_code(in + at - 1);
        if (code == 0)
            return static_cast<int>(at) - 1;
        write_code(out + output_before(at), code);
    }
    return static_cast<int>(limit);
}

}  // namespace

template <class V, bool with_stops>
run_result convert_syllable_windows(const run_request &r, const stop_bytes &stops) {
    const unsigned char *const in = r.in;
    unsigned char *const out = r.out;
    const window_constants<V> k = window_constants<V>::make();
    size_t i = 0, o = 0;
    // The window before: its bytes (none: NUL leads nothing), leads, low
    // code bytes, and where characters ended in it (the run starts after
    // one).
    bytes16 previous = sse::zero(), previous_lead_mask = sse::zero(), previous_low = sse::zero();
    unsigned previous_lead = 0, previous_ends = 1u << 15;
    // ASCII is copied in bulk only after a window of ASCII: in mixed text
    // the test would seldom be foretold.
    bool ascii_before = true;
    run_stop why = run_stop::unit;
    // A window reads one byte past itself.
    while (r.inlen - i > window_bytes) {
        if (r.outlen - o < window_room) {
            why = run_stop::room;
            break;
        }
        if (!with_stops && ascii_before && r.inlen - i >= V::ascii_bytes &&
            r.outlen - o >= V::ascii_bytes && V::copy_if_ascii(in + i, out + o)) {
            i += V::ascii_bytes;
            o += V::ascii_bytes;
            continue;
        }
        const bytes16 x = sse::load(in + i);
        const bytes16 after = sse::load(in + i + 1);
        const bytes16 lead_mask = lead_bytes(x, k);
        const window_classes c = classify<V, with_stops>(x, lead_mask, previous_lead, k, stops);
        window_output w =
            output_of<V>(x, sse::align_right<15>(x, previous), after,
                         sse::align_right<15>(lead_mask, previous_lead_mask),
                         sse::align_right<14>(lead_mask, previous_lead_mask), previous_low, k);
        const unsigned produced = store_packed(out + o, w.bytes, w.keep);
        // A window of more than two table characters is left to the scalar
        // level, which takes them faster one by one.
        const unsigned beyond_two = w.table & (w.table - 1) & ((w.table & (w.table - 1)) - 1);
        const unsigned fit = beyond_two != 0 ? 0
                             : c.misfit == 0 ? 16
                                             : static_cast<unsigned>(__builtin_ctz(c.misfit));
        // Table characters are few in Korean text: most windows take no call.
        const int taken = w.table == 0 ? static_cast<int>(fit)
                                       : write_table_characters(
                                             in + i, out + o, w.table, fit,
                                             [&](unsigned at) { return kept_before(w.keep, at); });
        if (w.table >> 15 & 1)
            w.low = sse::insert16<7>(w.low, static_cast<int>(table_code(in + i + 14) << 8));
        if (taken == 16) {
            o += produced;
            i += window_bytes;
            previous = x;
            previous_lead_mask = lead_mask;
            previous_low = w.low;
            previous_lead = c.lead;
            previous_ends = c.ends;
            ascii_before = c.ascii == 0xFFFF;
            continue;
        }
        return taken_before<window_bytes>(i, o, c.ends, previous_ends, static_cast<unsigned>(taken),
                                          w.keep);
    }
    const run_result done = taken_before<window_bytes>(i, o, 0, previous_ends, 0, 0);
    return {done.consumed, done.produced, 0, done.consumed == r.inlen ? run_stop::input_end : why};
}

template <class V>
run_result convert_syllable_windows(const run_request &r) {
    const stop_bytes stops = stop_bytes_of(r);
    return stops.any_byte ? convert_syllable_windows<V, true>(r, stops)
                          : convert_syllable_windows<V, false>(r, stops);
}

}  // namespace icv::fastpath::utf8_johap92
