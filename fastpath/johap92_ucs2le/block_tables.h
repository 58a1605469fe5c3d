// Constants of the vector kernels: the shuffles that keep the 16-bit lanes
// of eight that start characters, in order, the field tables of syllables
// and the values repeated over registers. Plain data only: the kernels are
// compiled for different instruction sets and must share no function.
#pragma once

#include <cstddef>
#include <cstdint>

#include "encodings/johap92_reading.h"

namespace icv::fastpath::johap92_ucs2le {

struct compress_table {
    alignas(16) uint8_t shuffle[256][16];
};

constexpr compress_table make_compress_table() {
    compress_table t{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        unsigned at = 0;
        for (unsigned lane = 0; lane < 8; ++lane) {
            if (mask & (1u << lane)) {
                t.shuffle[mask][at++] = static_cast<uint8_t>(2 * lane);
                t.shuffle[mask][at++] = static_cast<uint8_t>(2 * lane + 1);
            }
        }
        while (at < 16)
            t.shuffle[mask][at++] = 0x80;
    }
    return t;
}

inline constexpr compress_table compressing = make_compress_table();

// For the vowel and the final field of a syllable: each field value's jamo
// index plus the offset below (the final's fill, no final consonant, as
// index 0), `none` where the value makes no syllable; in two halves of 16 for
// the shuffles.
struct field_tables {
    alignas(16) uint8_t vowel[2][16];
    alignas(16) uint8_t final[2][16];
};

// A syllable's unit is 588 * (initial + initial_offset) + 28 * its vowel
// entry + its final entry: 0xAC00 + (initial - 2) * 588 + vowel * 28 +
// final, with the base made up by the offsets, so that no lane adds it.
inline constexpr int vowel_offset = 18, final_offset = 16, initial_offset = 72;
static_assert(588 * (initial_offset + 2) + 28 * vowel_offset + final_offset == 0xAC00);

constexpr field_tables make_field_tables(uint8_t none) {
    field_tables t{};
    for (int f = 0; f < 32; ++f) {
        const int vowel = johap92::vowel_of_field[static_cast<size_t>(f)];
        const int final = johap92::final_of_field[static_cast<size_t>(f)];
        t.vowel[f / 16][f % 16] = static_cast<uint8_t>(vowel >= 0 ? vowel + vowel_offset : none);
        t.final[f / 16][f % 16] = static_cast<uint8_t>(final == johap92::fill ? final_offset
                                                       : final >= 0           ? final + final_offset
                                                                              : none);
    }
    return t;
}

// Entries 0 where there is none, for the codes in 16-bit lanes; for the
// blocks' positions bit 7 marks them instead, which a byte blend and a byte
// mask read as they are.
inline constexpr field_tables syllable_fields = make_field_tables(0);
inline constexpr field_tables marked_fields = make_field_tables(0x80);
static_assert(vowel_offset + 20 < 0x80 && final_offset + 27 < 0x80);

// A value repeated over a register (the SSSE3 kernel takes the first 16
// bytes).
struct repeated {
    alignas(32) uint8_t bytes[32];
};

constexpr repeated repeated_words(uint16_t w) {
    repeated r{};
    for (size_t k = 0; k < 32; k += 2) {
        r.bytes[k] = static_cast<uint8_t>(w);
        r.bytes[k + 1] = static_cast<uint8_t>(w >> 8);
    }
    return r;
}

constexpr repeated repeated_bytes(uint8_t b) {
    return repeated_words(static_cast<uint16_t>(b << 8 | b));
}

// The values the decoding of blocks repeats over its registers,
// defined in block_tables.cpp, out of the kernels' sight: a compiler that
// sees them builds each afresh in every block, for want of registers, in
// three instructions where a load as an operand costs none.
struct block_constants {
    repeated five_bits = repeated_bytes(31);
    repeated vowel_bits_of_lead = repeated_bytes(0x18);
    repeated vowel_bits_of_trail = repeated_bytes(7);
    repeated first_syllable_lead = repeated_bytes(0x88);
    // Added with saturation to a lead less 0x88: bit 7 set but for the
    // leads of syllables, 0x88..0xD3.
    repeated past_syllable_leads = repeated_bytes(0x80 - (0xD3 - 0x88 + 1));
    repeated below_sixteen = repeated_bytes(0x70);
    repeated sixteen = repeated_bytes(16);
    repeated syllable_factors = repeated_words(28 << 8 | 1);
    repeated initial_factor = repeated_words(588);
    repeated initial_offset = repeated_bytes(johap92_ucs2le::initial_offset);
    // For codes in 16-bit lanes; their initial has no offset.
    repeated initial_offset_share = repeated_words(588 * johap92_ucs2le::initial_offset);
    repeated field_bits = repeated_words(31);
    repeated first_syllable_code = repeated_words(0x8800);
    repeated syllable_code_span = repeated_words(0xD3FF - 0x8800);
    repeated vowel_factor = repeated_words(28);
};

extern const block_constants constants;

}  // namespace icv::fastpath::johap92_ucs2le
