// 16-bit units read byte by byte in the order the codec gives, so that the
// code is right on a host of either byte order; compilers make one load of
// it where the orders agree.
#pragma once

#include <cstdint>

namespace icv::fastpath {

[[gnu::always_inline]] inline uint32_t load_le16(const unsigned char *p) noexcept {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8;
}

[[gnu::always_inline]] inline uint32_t load_be16(const unsigned char *p) noexcept {
    return uint32_t{p[0]} << 8 | uint32_t{p[1]};
}

}  // namespace icv::fastpath
