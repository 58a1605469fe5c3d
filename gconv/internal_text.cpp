/*
 * Converts between 32-bit characters in machine byte order and little-endian 16-bit units, one for
 * one and without state, leaving the caller to size both buffers.
 */
#include "gconv/internal_text.h"

#include <cstring>

#include "gconv/bridge_limits.h"

namespace icv::gconv {

// Neither side need be aligned: the C library hands over any byte position.

void internal_to_ucs2le(const unsigned char *internal, size_t count, unsigned char *ucs2le,
                        bool starts_text) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t ucs4;
        std::memcpy(&ucs4, internal + i * internal_char_bytes, sizeof ucs4);
        // Only index 0 can keep U+FEFF as a mark; a later one becomes U+FFFD.
        const uint16_t unit = ucs2_unit_for(ucs4, starts_text && i == 0);
        ucs2le[2 * i] = static_cast<unsigned char>(unit & 0xFF);
        ucs2le[2 * i + 1] = static_cast<unsigned char>(unit >> 8);
    }
}

void ucs2le_to_internal(const unsigned char *ucs2le, size_t count, unsigned char *internal) {
    for (size_t i = 0; i < count; ++i) {
        // Bytes 00 AC give 0xAC00 on any machine; surrogates are widened singly, never paired.
        const uint32_t ucs4 = uint32_t{ucs2le[2 * i]} | uint32_t{ucs2le[2 * i + 1]} << 8;
        std::memcpy(internal + i * internal_char_bytes, &ucs4, sizeof ucs4);
    }
}

}  // namespace icv::gconv
