// What codecs share beyond the engine's contract: the assembly of a
// multibyte character into its inc.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generic_iconv/icv_assert.h"

namespace icv {

// The big-endian value of `len` bytes (at most 4).
inline void mb_to_inc(const unsigned char *bytes, std::size_t len, uint32_t *inc) noexcept {
    check(len <= 4, "len <= 4", "mb_to_inc");
    uint32_t value = 0;
    for (std::size_t i = 0; i < len; ++i)
        value = (value << 8) | bytes[i];
    *inc = value;
}

}  // namespace icv
