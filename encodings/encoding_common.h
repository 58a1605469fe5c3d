// What every codec shares: the UCS-4 replacement texts and the assembly of
// a multibyte character into its inc.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "generic_iconv/icv_assert.h"

namespace icv {

using ucs4_text4 = std::array<uint32_t, 4>;

// "?": written for a character the target lacks.
inline constexpr std::array<uint32_t, 1> GENERIC_UCS4_NON_ID_CHARS{0x3F};
// "NI--": marks a hexadecimal string standing for a non-identical character.
inline constexpr ucs4_text4 GENERIC_NON_ID_UCS4_REPLACE_PREFIX{'N', 'I', '-', '-'};
// "IL--": marks a hexadecimal string standing for an illegal input byte.
inline constexpr ucs4_text4 GENERIC_ILLEGAL_UCS4_REPLACE_PREFIX{'I', 'L', '-', '-'};

template <std::size_t N>
constexpr std::size_t byte_length(const std::array<uint32_t, N> &) {
    return N * sizeof(uint32_t);
}

// The big-endian value of `len` bytes (at most 4).
inline void mb_to_inc(const unsigned char *bytes, std::size_t len, uint32_t *inc) noexcept {
    check(len <= 4, "len <= 4");
    uint32_t value = 0;
    for (std::size_t i = 0; i < len; ++i)
        value = (value << 8) | bytes[i];
    *inc = value;
}

// "0"-"9", "A"-"F", "a"-"f" as 0 to 15; anything else, the whole 32-bit
// value considered, is no digit.
constexpr int hex_digit_value(uint32_t inc) noexcept {
    if (inc >= '0' && inc <= '9')
        return static_cast<int>(inc - '0');
    if (inc >= 'A' && inc <= 'F')
        return static_cast<int>(inc - 'A' + 10);
    if (inc >= 'a' && inc <= 'f')
        return static_cast<int>(inc - 'a' + 10);
    return -1;
}

}  // namespace icv
