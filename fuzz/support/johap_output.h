// What the fuzz targets know of the two byte formats, independently of the
// codecs they check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace icv::fuzz {

inline uint32_t unit_at(std::span<const uint8_t> ucs2le, size_t offset) {
    return uint32_t{ucs2le[offset]} | uint32_t{ucs2le[offset + 1]} << 8;
}

// Surrogates, U+FFFE and U+FFFF: what the UCS-2 reader rejects.
inline bool is_illegal_unit(uint32_t unit) {
    return unit >= 0xFFFE || (unit >= 0xD800 && unit <= 0xDFFF);
}

// JOHAP92 output cut into characters: ASCII (and NUL) take one byte, every
// other character two, with a lead byte from 0x84 on. True when the bytes
// end on a character boundary and every lead byte is one.
inline bool whole_johap92_characters(std::span<const uint8_t> out) {
    size_t i = 0;
    while (i < out.size()) {
        if (out[i] < 0x80) {
            ++i;
            continue;
        }
        if (out[i] < 0x84 || i + 1 == out.size())
            return false;
        i += 2;
    }
    return true;
}

}  // namespace icv::fuzz
