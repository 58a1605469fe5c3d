// Constants of the vector kernels: the shuffles that keep the 16-bit lanes
// of eight that start characters, in order. Plain data only: the kernels are
// compiled for different instruction sets and must share no function.
#pragma once

#include <cstdint>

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

}  // namespace icv::fastpath::johap92_ucs2le
