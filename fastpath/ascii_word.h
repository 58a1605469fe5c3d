// Eight bytes at a time for text that is mostly ASCII.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace icv::fastpath {

// Copies eight bytes from `in` to `out` and returns how many of them, from
// the first, are ASCII: the caller keeps that many and overwrites the rest.
// The first byte in memory is the low end of the word on a little-endian
// host and the high end on a big-endian one.
[[gnu::always_inline]] inline size_t copy_leading_ascii(const unsigned char *in,
                                                        unsigned char *out) noexcept {
    uint64_t word;
    std::memcpy(&word, in, 8);
    std::memcpy(out, &word, 8);
    const uint64_t high = word & 0x8080808080808080;
    if (high == 0)
        return 8;
    const int before = std::endian::native == std::endian::little ? std::countr_zero(high)
                                                                  : std::countl_zero(high);
    return static_cast<size_t>(before) / 8;
}

}  // namespace icv::fastpath
