// What the SIMD block converters share: the syllable arithmetic's constant
// divisions and the shuffles that pack eight 1- or 2-byte results.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace icv::blocks {

inline constexpr uint32_t first_syllable = 0xAC00;
inline constexpr uint32_t syllable_count = 11172;

// Division by a constant d as (x * multiplier) >> (16 + shift) with 16-bit
// lanes, exact for every x up to `largest`.
struct divider {
    uint16_t multiplier;
    int shift;
};

constexpr divider divider_for(uint32_t d, uint32_t largest) {
    for (int shift = 0; shift < 16; ++shift) {
        const uint64_t m = ((uint64_t{1} << (16 + shift)) + d - 1) / d;
        if (m > 0xFFFF)
            break;
        bool exact = true;
        for (uint32_t x = 0; x <= largest && exact; ++x)
            exact = ((x * m) >> (16 + shift)) == x / d;
        if (exact)
            return {static_cast<uint16_t>(m), shift};
    }
    return {0, -1};
}

inline constexpr divider by_588 = divider_for(588, syllable_count - 1);
inline constexpr divider by_28 = divider_for(28, 587);
static_assert(by_588.shift >= 0 && by_28.shift >= 0);

// For each set of syllable lanes (bit k: lane k is a syllable): the shuffle
// that keeps both bytes of a syllable lane and the low byte of an ASCII lane.
using shuffle = std::array<uint8_t, 16>;
constexpr std::array<shuffle, 256> make_shuffles() {
    std::array<shuffle, 256> table{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        size_t at = 0;
        for (unsigned lane = 0; lane < 8; ++lane) {
            if (mask & (1u << lane))
                table[mask][at++] = static_cast<uint8_t>(2 * lane);
            table[mask][at++] = static_cast<uint8_t>(2 * lane + 1);
        }
        while (at < 16)
            table[mask][at++] = 0x80;
    }
    return table;
}
inline constexpr std::array<shuffle, 256> shuffles = make_shuffles();

// Bytes a block produces, for each set of syllable lanes.
constexpr std::array<uint8_t, 256> make_lengths() {
    std::array<uint8_t, 256> lengths{};
    for (unsigned mask = 0; mask < 256; ++mask)
        lengths[mask] = static_cast<uint8_t>(8 + std::popcount(mask));
    return lengths;
}
inline constexpr std::array<uint8_t, 256> block_lengths = make_lengths();

}  // namespace icv::blocks
