// Constants of the vector kernels: for four units in 32-bit lanes, each
// already written as its UTF-8 bytes from the lane's low byte on, the
// shuffle that packs them and the bytes that leaves. Plain data only: the
// kernels are compiled for different instruction sets and must share no
// function.
#pragma once

#include <cstdint>

namespace icv::fastpath::johap92_utf8 {

struct encode_table {
    alignas(16) uint8_t shuffle[256][16];
    uint8_t length[256];
};

// `second` and `third` give the bit of the mask that says a lane has a
// second and a third byte.
constexpr encode_table make_encode_table(unsigned (*second)(unsigned lane),
                                         unsigned (*third)(unsigned lane)) {
    encode_table t{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        unsigned at = 0;
        for (unsigned lane = 0; lane < 4; ++lane) {
            const unsigned bytes = 1 + (mask >> second(lane) & 1) + (mask >> third(lane) & 1);
            for (unsigned b = 0; b < bytes; ++b)
                t.shuffle[mask][at++] = static_cast<uint8_t>(4 * lane + b);
        }
        t.length[mask] = static_cast<uint8_t>(at);
        while (at < 16)
            t.shuffle[mask][at++] = 0x80;
    }
    return t;
}

inline constexpr encode_table utf8_packing =
    make_encode_table([](unsigned lane) { return lane; }, [](unsigned lane) { return lane + 4; });

// The same indexed by two bits a lane, of two bytes or more (bit 2k) and of
// three (bit 2k + 1), as one byte mask of 16-bit lanes gives them.
inline constexpr encode_table utf8_packing_by_pairs = make_encode_table(
    [](unsigned lane) { return 2 * lane; }, [](unsigned lane) { return 2 * lane + 1; });

// For eight positions of a block of ASCII and syllables, each a unit's
// first two bytes of UTF-8 in its 16-bit lane of one register and the third
// of three in the low byte of its lane of another: the shuffles of both that
// write the characters that start there, in order, and the bytes they make.
// Indexed by whether the first is the trail of a syllable before (bit 0)
// and by the positions that lead syllables (bits 1-8): the leads of the
// position before the first on. The position after a lead is its trail and
// writes nothing.
struct position_table {
    struct entry {
        alignas(16) uint8_t first_two[16];
        alignas(16) uint8_t third[16];
    };
    entry shuffle[512];
    uint8_t length[512];
};

constexpr position_table make_position_table() {
    position_table t{};
    for (unsigned index = 0; index < 512; ++index) {
        const unsigned leads = index >> 1;
        auto &e = t.shuffle[index];
        unsigned at = 0;
        const auto put = [&](uint8_t first_two, uint8_t third) {
            e.first_two[at] = first_two;
            e.third[at++] = third;
        };
        for (unsigned k = 0; k < 8; ++k) {
            const bool trail = (index >> k & 1) != 0;
            if (trail)
                continue;
            const auto low = static_cast<uint8_t>(2 * k);
            put(low, 0x80);
            if (leads >> k & 1) {
                put(static_cast<uint8_t>(low + 1), 0x80);
                put(0x80, low);
            }
        }
        t.length[index] = static_cast<uint8_t>(at);
        while (at < 16)
            put(0x80, 0x80);
    }
    return t;
}

inline constexpr position_table position_packing = make_position_table();

}  // namespace icv::fastpath::johap92_utf8
