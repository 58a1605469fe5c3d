// The AVX-512 kernel: blocks of 64 input bytes. The bytes that start
// characters are compressed to the front of one register and the bytes after
// them to the front of another, so that the k-th character of a block, of
// one byte or two, is lane k whatever came before it; two byte permutes make
// them 16-bit codes in order, and a few word permutes decode them as ASCII
// or syllables; a block of two-byte characters only (a stretch of Hangul or
// of symbols) needs no compress and decodes in place. Table characters
// take a page lookup each, in a loop after their block.
// Compiled for AVX-512 (F, BW, VL, VBMI, VBMI2) with BMI2 and only run where
// the processor has them.
#include "fastpath/simd/avx512.h"

#include <array>
#include <bit>
#include <cstring>

#include "fastpath/johap92_ucs2le/vector_blocks.h"

namespace icv::fastpath::johap92_ucs2le {
namespace {

namespace simd = simd::avx512;

constexpr size_t bytes = avx512_block_bytes;

// Word tables indexed by a code's fields, each entry a syllable's share of
// its unit: by code >> 10 (the initial, and bit 5 for a lead byte from 0x80
// on), with 0xAC00, 0 where it makes no syllable; by the vowel field and by
// the final field, 0x8000 where it makes none. A unit is a syllable where
// the first has bit 15 and the others have not.
struct syllable_tables {
    alignas(64) uint16_t initial[64];
    alignas(64) uint16_t vowel[32];
    alignas(64) uint16_t final[32];
    // Byte k of the two halves of characters, interleaved as 16-bit codes
    // (lead byte high): trail k from the first register, lead k from the
    // second.
    alignas(64) uint8_t first_codes[64];
    alignas(64) uint8_t second_codes[64];
};

constexpr uint16_t no_syllable = 0x8000;

constexpr syllable_tables make_syllable_tables() {
    syllable_tables t{};
    for (int j = 0; j < 64; ++j) {
        const int initial = j - 32;  // fields 2..20 make syllables
        t.initial[j] =
            initial >= 2 && initial <= 20 ? static_cast<uint16_t>(0xAC00 + (initial - 2) * 588) : 0;
    }
    for (int f = 0; f < 32; ++f) {
        const int vowel = johap92::vowel_of_field[static_cast<size_t>(f)];
        const int final = johap92::final_of_field[static_cast<size_t>(f)];
        t.vowel[f] = vowel >= 0 ? static_cast<uint16_t>(vowel * 28) : no_syllable;
        t.final[f] = final == johap92::fill ? 0
                     : final >= 0           ? static_cast<uint16_t>(final)
                                            : no_syllable;
    }
    for (int k = 0; k < 32; ++k) {
        t.first_codes[2 * k] = static_cast<uint8_t>(k);
        t.first_codes[2 * k + 1] = static_cast<uint8_t>(64 + k);
        t.second_codes[2 * k] = static_cast<uint8_t>(32 + k);
        t.second_codes[2 * k + 1] = static_cast<uint8_t>(96 + k);
    }
    return t;
}

constexpr syllable_tables tables = make_syllable_tables();

using simd::load;
using simd::load_half;

// Each lane's unit: the syllable where the lane's code is one (marked in
// `syllable`), else the code's high byte, the character itself where it is
// ASCII.
simd::reg decode(simd::reg code, simd::mask32 &syllable) {
    const simd::reg initial = simd::permute16(load(tables.initial), simd::shift_right16<10>(code),
                                              load(tables.initial + 32));
    const simd::reg vowel = simd::permute16(simd::shift_right16<5>(code), load(tables.vowel));
    const simd::reg final = simd::permute16(code, load(tables.final));
    // 0x10: bit 15 in the first and in neither of the others.
    syllable = simd::lane_mask16(simd::ternary<0x10>(initial, vowel, final));
    return simd::add16_where(simd::shift_right16<8>(code), syllable, simd::add16(initial, vowel),
                             final);
}

// The units of a block's table characters (symbols, Hanja, the
// user-defined area) from the code pages, by a fixed number of lookups, put
// in their lanes of `first` and `second` (`table_chars` marks them, by index
// among the characters): no loop whose end varies from block to block.
// False where there are more or one has no unit, for the caller to write
// them one by one. Three lookups take nine blocks in ten of mixed text,
// where a few percent are such characters.
constexpr unsigned lookups = 3;

[[gnu::always_inline]] inline bool look_up_table_chars(simd::reg lead_bytes, simd::reg trail_bytes,
                                                       uint64_t table_chars, simd::reg &first,
                                                       simd::reg &second) {
    const unsigned count = static_cast<unsigned>(std::popcount(table_chars));
    if (count > lookups)
        return false;
    // Their codes, lead byte high, in the words of one 64-bit value; past
    // the last, code 0x8000's entry (always cached), unused.
    const simd::reg codes = simd::interleave_low8(simd::compress8(table_chars, trail_bytes),
                                                  simd::compress8(table_chars, lead_bytes));
    const uint64_t entries = simd::first_word(codes) & 0x7FFF7FFF7FFF7FFF;
    uint64_t units = 0;
    for (unsigned j = 0; j < lookups; ++j)
        units |= uint64_t{(&johap92::code_pages[0][0])[entries >> (16 * j) & 0xFFFF]} << (16 * j);
    const simd::quarter found = simd::quarter_of(units);
    const auto active = static_cast<simd::mask8>(simd::low_bits(0x7, count));
    if (simd::zero16_where(active, found) != 0)
        return false;
    const unsigned in_first =
        static_cast<unsigned>(std::popcount(static_cast<uint32_t>(table_chars)));
    // Two shifts: all may be in the first half.
    const uint64_t rest = units >> (8 * in_first) >> (8 * in_first);
    first = simd::expand16_where(first, static_cast<simd::mask32>(table_chars), found);
    second = simd::expand16_where(second, static_cast<simd::mask32>(table_chars >> 32),
                                  simd::quarter_of(rest));
    return true;
}

// The bytes from 0xD8 on: as lead bytes, those of the user-defined area,
// symbols and Hanja, whose units come from the code pages. Known from the
// input alone, the characters to look up are found while their block is
// still being decoded, and the loop that writes them does not wait for it;
// the two-byte characters below that are no syllable (a jamo, or no
// character at all) are found after the decoding, rarely.
uint64_t table_lead_mask(simd::reg x) {
    return simd::at_least_u8(x, simd::splat8(0xD8));
}

uint64_t stop_mask(simd::reg x, const stop_bytes &stops) {
    return simd::equal8(x, simd::splat8(stops.byte[0])) |
           simd::equal8(x, simd::splat8(stops.byte[1])) |
           simd::equal8(x, simd::splat8(stops.byte[2]));
}

// After a block is stored from `to`: the units of its table characters
// (symbols, Hanja, the user-defined area) from the code pages,
// each written over its place. `table_chars` has their indices among the
// block's characters and `at` their positions in the block, lowest first,
// so that finding neither waits for the other. Returns the index of the
// first without a unit, or -1.
[[gnu::always_inline]] inline int write_table_chars(const unsigned char *p, unsigned char *to,
                                                    uint64_t table_chars, uint64_t at) {
    for (; table_chars != 0; table_chars &= table_chars - 1, at &= at - 1) {
        const int k = std::countr_zero(table_chars);
        const uint16_t unit = unit_of_code_at(p + std::countr_zero(at));
        if (unit == 0)
            return k;
        // One store: x86 is little-endian.
        std::memcpy(to + 2 * k, &unit, sizeof unit);
    }
    return -1;
}

// Long calls look the table characters up a fixed number a block: over
// text that the branch predictor has not seen, the end of the loop that
// writes them one by one is missed about once a block. Shorter calls
// keep that loop, which costs less where its ends are predicted, as when a
// short text is converted again and again.
constexpr size_t fixed_lookups_from = size_t{1} << 20;

template <bool with_stops, bool fixed_lookups>
run_result convert(const run_request &r) {
    const stop_bytes stops = stop_bytes_of(r);
    const unsigned char *const in = r.in;
    unsigned char *const out = r.out;
    const size_t inlen = r.inlen, outlen = r.outlen;
    const simd::reg first_codes = load(tables.first_codes);
    const simd::reg second_codes = load(tables.second_codes);
    // `trail` is 1 where a block's first byte is the trail of the character
    // that the block before ended with.
    size_t i = 0, o = 0;
    uint64_t trail = 0;
    for (;;) {
        // A block reads the byte after it, the trail of a lead at its end.
        if (inlen - i < bytes + 1)
            return {i + trail, o, 0, run_stop::input_end};
        if (outlen - o < 2 * bytes)
            return {i + trail, o, 0, run_stop::room};
        const unsigned char *p = in + i;
        const simd::reg x = load(p);
        const uint64_t high = simd::byte_mask(x) & ~trail;
        uint64_t stopped = 0;
        if constexpr (with_stops)
            stopped = stop_mask(x, stops) & ~trail;
        if ((high | stopped | trail) == 0) {
            simd::store(out + o, simd::widen_u8(load_half(p)));
            simd::store(out + o + 64, simd::widen_u8(load_half(p + 32)));
            i += bytes;
            o += 2 * bytes;
            continue;
        }
        const uint64_t leads = lead_positions(high);
        if (leads == 0x5555555555555555 && stopped == 0) {
            // Every character two bytes, as in a stretch of Hangul or of
            // symbols: one code per lane, stored in place, the lanes that are
            // no syllable written over from the code pages.
            simd::mask32 syllables;
            simd::store(out + o, decode(simd::funnel_left16<8>(x, x), syllables));
            uint32_t table_chars =
                static_cast<uint32_t>(simd::extract(table_lead_mask(x) & leads, leads));
            if ((~syllables & ~table_chars) != 0) [[unlikely]]
                table_chars = ~syllables;
            for (; table_chars != 0; table_chars &= table_chars - 1) {
                const unsigned at = 2 * static_cast<unsigned>(std::countr_zero(table_chars));
                const uint16_t unit = unit_of_code_at(p + at);
                if (unit == 0)
                    return {i + at, o + at, 0, run_stop::unit};
                std::memcpy(out + o + at, &unit, sizeof unit);
            }
            i += bytes;
            o += bytes;
            continue;
        }
        const uint64_t starts = ~(leads << 1 | trail);
        // The first position that starts a character the block does not take.
        const uint64_t refused = stopped & starts;
        const int taken = refused == 0 ? static_cast<int>(bytes) : std::countr_zero(refused);
        const uint64_t keep = taken == 64 ? starts : starts & ((uint64_t{1} << taken) - 1);
        const simd::reg lead_bytes = simd::compress8(keep, x);
        const simd::reg trail_bytes = simd::compress8(keep, load(p + 1));
        simd::mask32 first_syllables, second_syllables;
        simd::reg first =
            decode(simd::permute8(trail_bytes, first_codes, lead_bytes), first_syllables);
        simd::reg second =
            decode(simd::permute8(trail_bytes, second_codes, lead_bytes), second_syllables);
        const uint64_t syllables = uint64_t{first_syllables} | uint64_t{second_syllables} << 32;
        uint64_t at = table_lead_mask(x) & leads & keep, table_chars = simd::extract(at, keep);
        if (const uint64_t odd = simd::byte_mask(lead_bytes) & ~syllables & ~table_chars; odd != 0)
            [[unlikely]] {
            // Written in order with the table characters, so that the first without a
            // unit stops the block.
            table_chars |= odd;
            at |= simd::deposit(odd, keep);
        }
        if constexpr (fixed_lookups)
            if (look_up_table_chars(lead_bytes, trail_bytes, table_chars, first, second))
                table_chars = 0;
        simd::store(out + o, first);
        simd::store(out + o + 64, second);
        if (const int k = write_table_chars(p, out + o, table_chars, at); k >= 0)
            return {
                i + static_cast<size_t>(std::countr_zero(simd::deposit(uint64_t{1} << k, keep))),
                o + 2 * static_cast<size_t>(k), 0, run_stop::unit};
        o += 2 * static_cast<size_t>(std::popcount(keep));
        if (refused != 0)
            return {i + static_cast<size_t>(taken), o, 0, run_stop::unit};
        i += bytes;
        trail = leads >> (bytes - 1);
    }
}

}  // namespace

run_result convert_blocks_avx512(generic_iconv_state *, const run_request &r) {
    const bool stops = stop_bytes_of(r).any;
    if (r.inlen >= fixed_lookups_from)
        return stops ? convert<true, true>(r) : convert<false, true>(r);
    return stops ? convert<true, false>(r) : convert<false, false>(r);
}

}  // namespace icv::fastpath::johap92_ucs2le
