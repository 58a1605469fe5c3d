// The block algorithm of the vector kernels, written once over the vector
// type V, whose register holds V::bytes bytes: a block is V::bytes input
// bytes. Which bytes lead characters follows from the bytes from 0x80 on by
// a few scalar operations on their mask; then every position is decoded at
// once as ASCII or as a Hangul syllable by the arithmetic of its fields, and
// the units of the positions that start characters are packed in order.
// Table characters (symbols, Hanja, the user-defined area) take a page
// lookup each. A block stops at the first character it does not take: a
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
    const reg initial =
        V::bit_and(V::template shift_right<10>(code), V::constant(constants.field_bits));
    const reg vowel =
        V::bit_and(V::template shift_right<5>(code), V::constant(constants.field_bits));
    const reg final = V::bit_and(code, V::constant(constants.field_bits));
    // Initial fields 2..20 are lead bytes 0x88..0xD3.
    const reg initial_ok =
        V::equal(V::saturating_sub(V::sub(code, V::constant(constants.first_syllable_code)),
                                   V::constant(constants.syllable_code_span)),
                 V::zero());
    // The vowel's and the final's entries, 0 where the field is none.
    const reg vowel_entry = V::look_up_field(vowel, syllable_fields.vowel);
    const reg final_entry = V::look_up_field(final, syllable_fields.final);
    const reg zero = V::zero();
    syllable =
        V::and_not(V::bit_or(V::equal(vowel_entry, zero), V::equal(final_entry, zero)), initial_ok);
    // The shares of the unit, the initial's offset added to its own.
    reg unit = V::mul_low(initial, V::constant(constants.initial_factor));
    unit = V::add(unit, V::mul_low(vowel_entry, V::constant(constants.vowel_factor)));
    unit = V::add(V::add(unit, final_entry), V::constant(constants.initial_offset_share));
    return V::select(syllable, unit, V::template shift_right<8>(code));
}

// The units of the characters that may start at each of the block's
// positions, from its bytes `lead` and the bytes one further on `trail`:
// the fields are taken apart on bytes, all positions at once, and only the
// sums are widened, into the halves V::widen_low and V::widen_high give.
// Returns bytes whose bit 7 marks the positions whose code is no syllable;
// there the unit is the byte itself, right where it is ASCII.
template <class V>
[[gnu::always_inline]] inline typename V::reg decode_positions(typename V::reg lead,
                                                               typename V::reg trail,
                                                               typename V::reg &low_units,
                                                               typename V::reg &high_units) {
    using reg = typename V::reg;
    const reg initial =
        V::bit_and(V::template shift_right<2>(lead), V::constant(constants.five_bits));
    const reg vowel = V::bit_or(
        V::bit_and(V::template shift_left<3>(lead), V::constant(constants.vowel_bits_of_lead)),
        V::bit_and(V::template shift_right<5>(trail), V::constant(constants.vowel_bits_of_trail)));
    const reg final = V::bit_and(trail, V::constant(constants.five_bits));
    // Bit 7 where the lead is no initial field 2..20 (0x88..0xD3), or the
    // vowel's or the final's entry is none; the entries are below 0x80.
    const reg lead_not_initial =
        V::add_saturated_bytes(V::sub_bytes(lead, V::constant(constants.first_syllable_lead)),
                               V::constant(constants.past_syllable_leads));
    const reg vowel_entry = V::look_up_field(vowel, marked_fields.vowel);
    const reg final_entry = V::look_up_field(final, marked_fields.final);
    const reg not_syllable = V::bit_or(lead_not_initial, V::bit_or(vowel_entry, final_entry));
    // The shares of a syllable's unit, which add up to it (the entries'
    // offsets and the initial's make the base), chosen on bytes: elsewhere
    // the byte itself and nothing.
    const reg final_share = V::select_marked(not_syllable, lead, final_entry);
    const reg vowel_share = V::zero_marked(not_syllable, vowel_entry);
    const reg initial_share =
        V::zero_marked(not_syllable, V::add_bytes(initial, V::constant(constants.initial_offset)));
    const reg zero = V::zero();
    const auto units = [&](reg final_and_vowel, reg initial_wide) {
        return V::add(
            V::multiply_add_bytes(final_and_vowel, V::constant(constants.syllable_factors)),
            V::mul_low(initial_wide, V::constant(constants.initial_factor)));
    };
    low_units = units(V::widen_low(final_share, vowel_share), V::widen_low(initial_share, zero));
    high_units = units(V::widen_high(final_share, vowel_share), V::widen_high(initial_share, zero));
    return not_syllable;
}

// After a block is stored: the units of its table characters (symbols,
// Hanja, the user-defined area), whose leads are the positions of
// `table_chars`, from the code pages, each written over its place among the
// units of `keep`. Returns the position of the first without one (which ends
// the block there), or -1.
[[gnu::always_inline]] inline int write_table_chars(const unsigned char *p, unsigned char *out,
                                                    uint64_t table_chars, uint64_t keep) {
    for (; table_chars != 0; table_chars &= table_chars - 1) {
        const int k = std::countr_zero(table_chars);
        const uint32_t u = unit_of_code(p[k], p[k + 1]);
        if (u == 0)
            return k;
        unsigned char *at = out + 2 * std::popcount(keep & ((uint64_t{1} << k) - 1));
        at[0] = static_cast<unsigned char>(u);
        at[1] = static_cast<unsigned char>(u >> 8);
    }
    return -1;
}

// For a block of two-byte characters: the table characters at the even
// positions of `table_chars` from the code pages, each written over its two
// bytes of output; the position of the first without one, or -1.
[[gnu::always_inline]] inline int write_table_char_pairs(const unsigned char *p, unsigned char *out,
                                                         uint64_t table_chars) {
    for (; table_chars != 0; table_chars &= table_chars - 1) {
        const int k = std::countr_zero(table_chars);
        const uint32_t u = unit_of_code(p[k], p[k + 1]);
        if (u == 0)
            return k;
        out[k] = static_cast<unsigned char>(u);
        out[k + 1] = static_cast<unsigned char>(u >> 8);
    }
    return -1;
}

// What a block wrote, and the position of the character that ended it
// there (one without a unit), or -1.
struct block_written {
    size_t bytes;
    int cut;
};

// The positions of a block of mixed characters: those that start characters
// and, among them, the leads of two-byte ones; `keep`, the starts before the
// first character the block does not take; `table_chars`, the kept leads
// that are no syllable.
struct block_positions {
    uint64_t starts, leads, keep, table_chars;
};

// How a block's characters are written as UCS-2LE: one unit each.
template <class V>
struct units_writer {
    using reg = typename V::reg;
    // The most a block writes.
    static constexpr size_t block_room = 2 * V::bytes;

    static size_t ascii(unsigned char *out, const unsigned char *p) {
        V::store_widened(out, p);
        return 2 * V::bytes;
    }
    // One code per lane, lead byte high, decoded to `units` but for the lanes
    // of `table_chars`.
    static block_written pairs(unsigned char *out, const unsigned char *p, reg units,
                               uint64_t table_chars) {
        V::store(out, units);
        if (const int cut = write_table_char_pairs(p, out, table_chars); cut >= 0)
            return {static_cast<size_t>(cut), cut};
        return {V::bytes, -1};
    }
    // The units of every position, in the halves decode_positions gives.
    static block_written mixed(unsigned char *out, const unsigned char *p, reg low_units,
                               reg high_units, const block_positions &at) {
        const size_t stored = V::store_compressed(out, low_units, high_units, at.keep);
        if (const int cut = write_table_chars(p, out, at.table_chars, at.keep); cut >= 0)
            return {2 * static_cast<size_t>(std::popcount(at.keep & ((uint64_t{1} << cut) - 1))),
                    cut};
        return {stored, -1};
    }
};

// Not inlined: each variant's loop is allocated registers of its own. W
// writes each block's characters (units_writer, or another encoding's).
template <class V, bool with_stops, class W>
[[gnu::noinline]] run_result convert_blocks(const run_request &r) {
    using reg = typename V::reg;
    constexpr size_t bytes = V::bytes;
    constexpr uint64_t all = ~uint64_t{0} >> (64 - bytes);
    const stop_bytes stops = stop_bytes_of(r);
    const unsigned char *const in = r.in;
    unsigned char *const out = r.out;
    const size_t inlen = r.inlen, outlen = r.outlen;
    // Blocks start every V::bytes bytes; `trail` is 1 where a block's first
    // byte is the trail of the character that the block before ended with.
    // Knowing that takes a few scalar operations, while the next block's
    // position would have to wait for the loads and masks of this one.
    size_t i = 0, o = 0;
    uint64_t trail = 0;
    const auto cut_at = [&](const block_written &w) {
        return run_result{i + static_cast<size_t>(w.cut), o + w.bytes, 0, run_stop::unit};
    };
    for (;;) {
        // A block reads the byte after it, the trail of a lead at its end.
        if (inlen - i < bytes + 1)
            return {i + trail, o, 0, run_stop::input_end};
        if (outlen - o < W::block_room)
            return {i + trail, o, 0, run_stop::room};
        const unsigned char *p = in + i;
        const uint64_t high = V::high_mask(p) & ~trail;
        uint64_t stopped = 0;
        if constexpr (with_stops)
            stopped = V::equal_mask(p, stops.byte) & ~trail;
        if ((high | stopped | trail) == 0) {
            o += W::ascii(out + o, p);
            i += bytes;
            continue;
        }
        const uint64_t leads = lead_positions(high);
        if (leads == (all & 0x5555555555555555) && stopped == 0) {
            // Every character two bytes, as in a stretch of Hangul or of
            // symbols: one code per lane, the lanes that are no syllable
            // written from the code pages.
            reg ok;
            const reg units = decode_lanes<V>(V::pair_codes(p), ok);
            const uint64_t table_chars = ~V::byte_mask(ok) & all & 0x5555555555555555;
            const block_written w = W::pairs(out + o, p, units, table_chars);
            if (w.cut >= 0)
                return cut_at(w);
            i += bytes;
            o += w.bytes;
            continue;
        }
        const uint64_t starts = ~(leads << 1 | trail) & all;
        reg low_units, high_units;
        const reg not_syllable =
            decode_positions<V>(V::load(p), V::load(p + 1), low_units, high_units);
        // The first position that starts a character the block does not take.
        const uint64_t refused = stopped & starts;
        // The positions before it: all where there is none.
        const uint64_t keep = starts & ((refused & (0 - refused)) - 1);
        const block_positions at{starts, leads, keep, leads & keep & V::byte_mask(not_syllable)};
        const block_written w = W::mixed(out + o, p, low_units, high_units, at);
        if (w.cut >= 0)
            return cut_at(w);
        o += w.bytes;
        if (refused != 0)
            return {i + static_cast<size_t>(std::countr_zero(refused)), o, 0, run_stop::unit};
        i += bytes;
        trail = (leads >> (bytes - 1)) & 1;
    }
}

template <class V, class W = units_writer<V>>
run_result convert_blocks(const run_request &r) {
    return stop_bytes_of(r).any ? convert_blocks<V, true, W>(r) : convert_blocks<V, false, W>(r);
}

}  // namespace icv::fastpath::johap92_ucs2le
