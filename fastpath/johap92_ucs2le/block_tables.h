// Constants of the vector kernels: the shuffles that keep the 16-bit lanes
// of eight that start characters, in order. Plain data only: the kernels are
// compiled for different instruction sets and must share no function.
#pragma once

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
// index + 1 (the final's fill, no final consonant, as index 0), 0 where the
// value makes no syllable; in two halves of 16 for the shuffles.
struct field_tables {
    alignas(16) uint8_t vowel[2][16];
    alignas(16) uint8_t final[2][16];
};

constexpr field_tables make_field_tables() {
    field_tables t{};
    for (int f = 0; f < 32; ++f) {
        const int vowel = johap92::vowel_of_field[static_cast<size_t>(f)];
        const int final = johap92::final_of_field[static_cast<size_t>(f)];
        t.vowel[f / 16][f % 16] = static_cast<uint8_t>(vowel >= 0 ? vowel + 1 : 0);
        t.final[f / 16][f % 16] = static_cast<uint8_t>(final == johap92::fill ? 1
                                                       : final >= 0           ? final + 1
                                                                              : 0);
    }
    return t;
}

inline constexpr field_tables syllable_fields = make_field_tables();

}  // namespace icv::fastpath::johap92_ucs2le
