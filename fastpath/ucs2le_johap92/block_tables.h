// Constants of the vector kernels: the syllable arithmetic's divisions and
// the shuffles that pack eight 1- or 2-byte results of one 128-bit lane.
// Plain data only: the kernels are compiled for different instruction sets
// and must share no function.
#pragma once

#include <cstddef>
#include <cstdint>

namespace icv::fastpath::ucs2le_johap92 {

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

// For each set of two-byte lanes among eight (bit k: lane k): the shuffle
// that keeps both bytes of a two-byte lane and the high byte of another,
// and the number of bytes that leaves.
struct pack_table {
    alignas(16) uint8_t shuffle[256][16];
    uint8_t length[256];
};

constexpr pack_table make_pack_table() {
    pack_table t{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        size_t at = 0;
        for (unsigned lane = 0; lane < 8; ++lane) {
            if (mask & (1u << lane))
                t.shuffle[mask][at++] = static_cast<uint8_t>(2 * lane);
            t.shuffle[mask][at++] = static_cast<uint8_t>(2 * lane + 1);
        }
        t.length[mask] = static_cast<uint8_t>(at);
        while (at < 16)
            t.shuffle[mask][at++] = 0x80;
    }
    return t;
}

inline constexpr pack_table packing = make_pack_table();

// The syllable arithmetic's constants, 32 lanes each (the widest kernel's). Defined in
// block_tables.cpp, where the kernels cannot see their values: the kernels
// then take them as operands in memory, where the compiler would build
// each in a register inside the loop.
enum class syllable_constant : uint8_t {
    first,
    last_offset,
    by_588,
    n588,
    by_28,
    n28,
    four,
    ten,
    sixteen,
    three,
    one,
    two,
    lead_bit,
    count
};

struct constant_lanes {
    alignas(64) uint16_t lane[32];
};

struct syllable_constant_table {
    constant_lanes of[static_cast<size_t>(syllable_constant::count)];
};

[[gnu::visibility("hidden")]] extern const syllable_constant_table syllable_constants;

}  // namespace icv::fastpath::ucs2le_johap92
