// The AVX2 kernel: the JOHAP92 to UCS-2LE blocks of AVX2, written as UTF-8
// straight from the registers they decode into. A block of ASCII and
// syllables makes each position's bytes in its 16-bit lanes and packs eight
// positions at a time by two shuffles chosen by where syllables lead; a
// block of two-byte characters only packs them by fixed shuffles. Table
// characters are written over the three bytes these took for them; a block
// with one of two bytes of UTF-8, or one that stops early, stores its units
// first and writes them sixteen at a time. Compiled for AVX2 and only run where the processor
// has it.
#include "fastpath/simd/avx2.h"

#include "fastpath/johap92_ucs2le/avx2_lanes.h"
#include "fastpath/johap92_ucs2le/kernels.h"
#include "fastpath/johap92_ucs2le/vector_blocks.h"
#include "fastpath/johap92_utf8/encode_tables.h"
#include "fastpath/johap92_utf8/kernels.h"
#include "fastpath/johap92_utf8/vector_blocks.h"

namespace icv::fastpath::johap92_utf8 {
namespace {

namespace avx = simd::avx2;

struct v256 {
    static constexpr size_t units_per_group = 16;

    static avx::reg splat16(uint16_t x) { return avx::splat16(x); }
    // Where a unit is at most `last`.
    static avx::reg at_most(avx::reg u, uint16_t last) {
        return avx::equal16(avx::min_u16(u, splat16(last)), u);
    }
    static avx::half packing(unsigned mask) {
        return avx::load_half_aligned(utf8_packing_by_pairs.shuffle[mask & 0xFF]);
    }

    // The sixteen units at `units` as UTF-8 at `out`, which has room for
    // their bytes and 16 more; the bytes written.
    static size_t encode_sixteen_units(const unsigned char *units, unsigned char *out) {
        return encode_sixteen(avx::load(units), out);
    }
    [[gnu::always_inline]] static size_t encode_sixteen(avx::reg u, unsigned char *out) {
        const avx::reg low6 = avx::bit_and(u, splat16(0x3F));
        const avx::reg middle6 = avx::bit_and(avx::shift_right16<6>(u), splat16(0x3F));
        // The first two bytes of a unit, from its lane's low byte on; the
        // third of three is its own.
        const avx::reg first_of_three = avx::bit_or(
            avx::bit_or(avx::shift_right16<12>(u), splat16(0x80E0)), avx::shift_left16<8>(middle6));
        const avx::reg two = avx::bit_or(avx::bit_or(avx::shift_right16<6>(u), splat16(0x80C0)),
                                         avx::shift_left16<8>(low6));
        const avx::reg third = avx::bit_or(low6, splat16(0x80));
        const avx::reg one_byte = at_most(u, 0x7F), up_to_two = at_most(u, 0x7FF);
        const avx::reg first =
            avx::blend8(avx::blend8(first_of_three, two, up_to_two), u, one_byte);
        // Bit 2k: unit k has two bytes or more; bit 2k + 1: three.
        const unsigned wide = ~avx::byte_mask(avx::bit_or(
            avx::bit_and(one_byte, splat16(0x00FF)), avx::bit_and(up_to_two, splat16(0xFF00))));
        // Units 0-3 and 8-11 in the first, 4-7 and 12-15 in the second.
        const avx::reg low = avx::interleave_low16(first, third);
        const avx::reg high = avx::interleave_high16(first, third);
        const avx::reg packed_low =
            avx::shuffle8(low, avx::from_halves(packing(wide), packing(wide >> 16)));
        const avx::reg packed_high =
            avx::shuffle8(high, avx::from_halves(packing(wide >> 8), packing(wide >> 24)));
        size_t o = 0;
        const auto store = [&](avx::half bytes, unsigned mask) {
            avx::store_half(out + o, bytes);
            o += utf8_packing_by_pairs.length[mask & 0xFF];
        };
        store(avx::low_half(packed_low), wide);
        store(avx::low_half(packed_high), wide >> 8);
        store(avx::high_half(packed_low), wide >> 16);
        store(avx::high_half(packed_high), wide >> 24);
        return o;
    }
};

using blocks = johap92_ucs2le::v256_pair;
using johap92_ucs2le::block_positions;
using johap92_ucs2le::block_written;

// A unit's first two bytes of UTF-8, from its lane's low byte on, where it
// is a syllable (three bytes), and its third byte in the low byte.
avx::reg first_two_of_three(avx::reg u) {
    return avx::bit_or(avx::bit_or(avx::shift_right16<12>(u),
                                   avx::bit_and(avx::shift_left16<2>(u), v256::splat16(0x3F00))),
                       v256::splat16(0x80E0));
}
avx::reg third_of_three(avx::reg u) {
    return avx::bit_or(avx::bit_and(u, v256::splat16(0x3F)), v256::splat16(0x80));
}

// How the blocks' characters are written as UTF-8.
struct utf8_writer {
    using reg = blocks::reg;
    // The most a block writes: 33 characters of three bytes, a last group
    // of sixteen filled up with NULs, and one store past them.
    static constexpr size_t block_room = 3 * (blocks::bytes / 2 + 1) + 2 * 16;

    [[gnu::always_inline]] static size_t ascii(unsigned char *out, const unsigned char *p) {
        avx::store(out, avx::load(p));
        avx::store(out + 32, avx::load(p + 32));
        return blocks::bytes;
    }

    // Sixteen syllables, one a lane: 48 bytes.
    [[gnu::always_inline]] static void write_syllables(unsigned char *out, avx::reg u) {
        const avx::reg first_two = first_two_of_three(u), third = third_of_three(u);
        const avx::reg packing =
            avx::bytes_in_order(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -128, -128, -128, -128, 0,
                                1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -128, -128, -128, -128);
        // Units 0-3 and 8-11 in the first, 4-7 and 12-15 in the second.
        const avx::reg low = avx::shuffle8(avx::interleave_low16(first_two, third), packing);
        const avx::reg high = avx::shuffle8(avx::interleave_high16(first_two, third), packing);
        avx::store_half(out, avx::low_half(low));
        avx::store_half(out + 12, avx::low_half(high));
        avx::store_half(out + 24, avx::high_half(low));
        avx::store_half(out + 36, avx::high_half(high));
    }

    // Where the block has table characters or stops early: its units
    // stored as the UCS-2LE blocks store them, then written as UTF-8.
    template <class Store>
    static block_written through_units(unsigned char *out, Store store_units) {
        alignas(32) unsigned char units[2 * blocks::bytes + group_padding];
        const block_written w = store_units(units);
        const size_t count = w.bytes / 2;
        std::memset(units + 2 * count, 0, group_padding);
        return {encode_units_by_group<v256>(units, count, out), w.cut};
    }

    // What write_table_chars returns where a table character has two bytes
    // of UTF-8: the block is written again through its units.
    static constexpr int two_bytes = -2;

    // The table characters at the positions of `table_chars`, each over the
    // three bytes at `offset(k)` that its block wrote as if it were a
    // syllable; -1 when done, else the position of the first without a unit
    // or two_bytes, whichever comes first.
    template <class Offset>
    static int write_table_chars(unsigned char *out, const unsigned char *p, uint64_t table_chars,
                                 Offset offset) {
        for (; table_chars != 0; table_chars &= table_chars - 1) {
            const int k = std::countr_zero(table_chars);
            const uint32_t u = johap92_ucs2le::unit_of_code(p[k], p[k + 1]);
            if (u == 0)
                return k;
            if (u < 0x800)
                return two_bytes;
            unsigned char *at = out + offset(k);
            at[0] = static_cast<unsigned char>(0xE0 | u >> 12);
            at[1] = static_cast<unsigned char>(0x80 | (u >> 6 & 0x3F));
            at[2] = static_cast<unsigned char>(0x80 | (u & 0x3F));
        }
        return -1;
    }

    // Blocks with more table characters than this, as in text of symbols,
    // take every unit from the code pages, and mixed ones go through their
    // units: most would be written twice.
    static constexpr int most_written_over = 4;
    static bool many(uint64_t table_chars) {
        return std::popcount(table_chars) > most_written_over;
    }

    // The units of the sixteen codes at `p` from the code pages, built in
    // general registers: stored one by one and loaded as a register, they
    // would wait for the stores.
    [[gnu::always_inline]] static avx::reg looked_up(const unsigned char *p) {
        uint64_t quarter[4];
        for (unsigned q = 0; q < 4; ++q) {
            quarter[q] = 0;
            for (unsigned k = 0; k < 4; ++k)
                quarter[q] |= uint64_t{johap92_ucs2le::unit_of_code_at(p + 8 * q + 2 * k)}
                              << 16 * k;
        }
        return avx::from_quarters(quarter[0], quarter[1], quarter[2], quarter[3]);
    }

    [[gnu::always_inline]] static block_written pairs(unsigned char *out, const unsigned char *p,
                                                      reg units, uint64_t table_chars) {
        const auto through = [&] {
            return through_units(out, [&](unsigned char *to) {
                return johap92_ucs2le::units_writer<blocks>::pairs(to, p, units, table_chars);
            });
        };
        if (many(table_chars)) {
            // Text of symbols: every unit from the code pages, of one byte to
            // three.
            const avx::reg a = looked_up(p), b = looked_up(p + 32);
            if (avx::byte_mask(
                    avx::bit_or(avx::equal16(a, avx::zero()), avx::equal16(b, avx::zero()))) != 0)
                return through();
            const size_t o = v256::encode_sixteen(a, out);
            return {o + v256::encode_sixteen(b, out + o), -1};
        }
        write_syllables(out, units.a);
        write_syllables(out + 48, units.b);
        const auto offset = [](int k) { return 3 * static_cast<size_t>(k) / 2; };
        const int cut = write_table_chars(out, p, table_chars, offset);
        if (cut == two_bytes)
            return through();
        return {cut >= 0 ? offset(cut) : 96, cut};
    }

    // Positions 8g to 8g + 7 of the block as the index of position_packing:
    // a lead just before them makes the first a trail.
    static unsigned group_index(const block_positions &at, unsigned g) {
        const uint64_t from_before =
            g == 0 ? at.leads << 1 | (~at.starts & 1) : at.leads >> (8 * g - 1);
        return static_cast<unsigned>(from_before & 0x1FF);
    }
    // Two groups of eight positions, one in each half of `u`.
    [[gnu::always_inline]] static avx::reg pack_groups(avx::reg u, unsigned first,
                                                       unsigned second) {
        const auto &a = position_packing.shuffle[first];
        const auto &b = position_packing.shuffle[second];
        const avx::reg syllable = avx::shift_right_signed16<15>(u);
        const avx::reg first_two = avx::blend8(u, first_two_of_three(u), syllable);
        const avx::reg two =
            avx::shuffle8(first_two, avx::from_halves(avx::load_half_aligned(a.first_two),
                                                      avx::load_half_aligned(b.first_two)));
        const avx::reg three = avx::shuffle8(
            third_of_three(u),
            avx::from_halves(avx::load_half_aligned(a.third), avx::load_half_aligned(b.third)));
        return avx::bit_or(two, three);
    }
    // Positions 0-31 of the block from `first` on, their units in the
    // halves decode_positions gives.
    [[gnu::always_inline]] static size_t write_positions(unsigned char *out, avx::reg low,
                                                         avx::reg high, const block_positions &at,
                                                         unsigned first) {
        unsigned index[4];
        for (unsigned g = 0; g < 4; ++g)
            index[g] = group_index(at, first + g);
        const avx::reg low_bytes = pack_groups(low, index[0], index[2]);
        const avx::reg high_bytes = pack_groups(high, index[1], index[3]);
        size_t o = 0;
        const auto store = [&](avx::half bytes, unsigned group) {
            avx::store_half(out + o, bytes);
            o += position_packing.length[group];
        };
        store(avx::low_half(low_bytes), index[0]);
        store(avx::low_half(high_bytes), index[1]);
        store(avx::high_half(low_bytes), index[2]);
        store(avx::high_half(high_bytes), index[3]);
        return o;
    }

    [[gnu::always_inline]] static block_written mixed(unsigned char *out, const unsigned char *p,
                                                      reg low_units, reg high_units,
                                                      const block_positions &at) {
        const auto units = [&](unsigned char *to) {
            return johap92_ucs2le::units_writer<blocks>::mixed(to, p, low_units, high_units, at);
        };
        if (at.keep != at.starts || many(at.table_chars))
            return through_units(out, units);
        const size_t o = write_positions(out, low_units.a, high_units.a, at, 0);
        const size_t written = o + write_positions(out + o, low_units.b, high_units.b, at, 4);
        if (at.table_chars == 0)
            return {written, -1};
        // One byte for each character before position k, two more for each
        // of two bytes.
        const auto offset = [&](int k) {
            const uint64_t before = (uint64_t{1} << k) - 1;
            return static_cast<size_t>(std::popcount(at.starts & before) +
                                       2 * std::popcount(at.leads & before));
        };
        const int cut = write_table_chars(out, p, at.table_chars, offset);
        if (cut == two_bytes)
            return through_units(out, units);
        return {cut >= 0 ? offset(cut) : written, cut};
    }
};

}  // namespace

run_result convert_blocks_avx2(generic_iconv_state *, const run_request &r) {
    return johap92_ucs2le::convert_blocks<blocks, utf8_writer>(r);
}

}  // namespace icv::fastpath::johap92_utf8
