// The texts the engine writes in place of characters it cannot convert, and
// the digits of its hexadecimal strings. Codecs take their descriptor
// strings and their hex_to_int from here, so that what the engine writes and
// what a codec restores always agree.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace icv {

using ucs4_text4 = std::array<uint32_t, 4>;

// "?": written for a character the target lacks.
inline constexpr std::array<uint32_t, 1> GENERIC_UCS4_NON_ID_CHARS{0x3F};
// "NI--": marks a hexadecimal string standing for a non-identical character.
inline constexpr ucs4_text4 GENERIC_NON_ID_UCS4_REPLACE_PREFIX{'N', 'I', '-', '-'};
// "IL--": marks a hexadecimal string standing for an illegal input byte.
inline constexpr ucs4_text4 GENERIC_ILLEGAL_UCS4_REPLACE_PREFIX{'I', 'L', '-', '-'};

// The digits of a hexadecimal string, upper case.
inline constexpr char hex_digits[] = "0123456789ABCDEF";

template <std::size_t N>
constexpr std::size_t byte_length(const std::array<uint32_t, N> &) {
    return N * sizeof(uint32_t);
}

// "0"-"9", "A"-"F", "a"-"f" as 0 to 15; anything else, the whole 32-bit
// value considered, is no digit. The hex_to_int of every codec whose incs
// are ASCII values.
constexpr int ascii_hex_to_int(uint32_t inc) noexcept {
    if (inc >= '0' && inc <= '9')
        return static_cast<int>(inc - '0');
    if (inc >= 'A' && inc <= 'F')
        return static_cast<int>(inc - 'A' + 10);
    if (inc >= 'a' && inc <= 'f')
        return static_cast<int>(inc - 'a' + 10);
    return -1;
}

}  // namespace icv
