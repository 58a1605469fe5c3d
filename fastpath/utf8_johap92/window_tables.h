// Constants of the window kernels (syllable_windows.h): the shuffles that
// pack the kept bytes of eight positions to the front, and the divisions
// that split a syllable into its fields as 16-bit multiplications. Plain
// data only: the kernels are compiled for different instruction sets and
// must share no function.
#pragma once

#include <cstdint>

#include "encodings/JOHAP92.h"

namespace icv::fastpath::utf8_johap92 {

struct left_pack_table {
    // For each set of kept positions among eight: their indexes, first to
    // last, then zeros.
    uint64_t shuffle[256];
    uint8_t count[256];
};

constexpr left_pack_table make_left_pack_table() {
    left_pack_table t{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        unsigned at = 0;
        for (unsigned b = 0; b < 8; ++b)
            if (mask >> b & 1)
                t.shuffle[mask] |= uint64_t{b} << (8 * at++);
        t.count[mask] = static_cast<uint8_t>(at);
    }
    return t;
}

inline constexpr left_pack_table left_pack = make_left_pack_table();

// A syllable's fields in 16-bit lanes, each division a multiplication
// that keeps the high half. From its offset from U+AC00: the initial
// offset * 14267 >> 16 >> 7; the vowel (offset % 588) * 2341 >> 16; and
// the code (with rest = offset % 588)
//   code_base + (initial << 10) + rest + 4 * vowel
//        + 64 * ((vowel + 1) / 6)     the two codes skipped after every six vowels
//        + (rest + 11) / 28 - vowel   the code skipped after the 17th final
// where vowel * 32 + final = rest + 4 * vowel.
struct syllable_fields {
    static constexpr uint32_t first = 0xAC00, count = 11172;
    // Added to lead << 12, continuation << 6 and continuation: the offset.
    static constexpr uint32_t offset_bias = (0x10000 - first - (0x80 << 6) - 0x80) & 0xFFFF;
    static constexpr uint32_t per_initial = 588;
    static constexpr uint32_t initial_multiplier = 14267, initial_shift = 7;
    static constexpr uint32_t by_28 = 2341, by_6 = 10923;
    static constexpr uint32_t final_gap_bias = 11;
    // The code of initial 0, vowel 0 and final 0 less their field values.
    static constexpr uint32_t code_base = 0x8000 | 2 << 10 | 3 << 5 | 1;
};

// The lane arithmetic, one lane at a time, for the check below.
constexpr uint32_t syllable_code_by_lanes(uint32_t u) {
    using f = syllable_fields;
    const auto high = [](uint32_t a, uint32_t b) { return a * b >> 16; };
    const uint32_t offset = u - f::first;
    const uint32_t initial = high(offset, f::initial_multiplier) >> f::initial_shift;
    const uint32_t rest = offset - initial * f::per_initial;
    const uint32_t vowel = high(rest, f::by_28);
    const uint32_t vowel_gaps = high(vowel + 1, f::by_6) << 6;
    const uint32_t final_gap = high(rest + f::final_gap_bias, f::by_28) - vowel;
    return f::code_base + (initial << 10) + rest + (vowel << 2) + vowel_gaps + final_gap;
}

constexpr bool lanes_give_every_syllable_code() {
    for (uint32_t u = syllable_fields::first; u < syllable_fields::first + syllable_fields::count;
         ++u)
        if (syllable_code_by_lanes(u) != johap92::syllable_code(u))
            return false;
    return true;
}
static_assert(lanes_give_every_syllable_code());

}  // namespace icv::fastpath::utf8_johap92
