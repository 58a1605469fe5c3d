// Constants of the vector kernels: for four units in 32-bit lanes, each
// already written as its UTF-8 bytes from the lane's low byte on, the
// shuffle that packs them and the bytes that leaves. Indexed by the lanes of
// two bytes or more (bits 0-3) and of three (bits 4-7). Plain data only: the
// kernels are compiled for different instruction sets and must share no
// function.
#pragma once

#include <cstdint>

namespace icv::fastpath::johap92_utf8 {

struct encode_table {
    alignas(16) uint8_t shuffle[256][16];
    uint8_t length[256];
};

constexpr encode_table make_encode_table() {
    encode_table t{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        unsigned at = 0;
        for (unsigned lane = 0; lane < 4; ++lane) {
            const unsigned bytes = 1 + (mask >> lane & 1) + (mask >> (lane + 4) & 1);
            for (unsigned b = 0; b < bytes; ++b)
                t.shuffle[mask][at++] = static_cast<uint8_t>(4 * lane + b);
        }
        t.length[mask] = static_cast<uint8_t>(at);
        while (at < 16)
            t.shuffle[mask][at++] = 0x80;
    }
    return t;
}

inline constexpr encode_table utf8_packing = make_encode_table();

}  // namespace icv::fastpath::johap92_utf8
