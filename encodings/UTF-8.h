// UTF-8 codec: strict, shortest forms only, U+0000 to U+10FFFF without the
// surrogates. The inc of a character is its code point.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv.h"

extern "C" ICV_EXPORT const encoding_desc utf8_desc;

namespace icv::utf8 {

// How a byte can begin a sequence: its length (0 for a byte that cannot
// begin one) and the range its second byte must lie in. Every later byte
// is a continuation byte, 0x80 to 0xBF. The narrow second-byte ranges are
// what keep out overlong forms, surrogates and values above U+10FFFF.
struct lead_class {
    uint8_t length;
    uint8_t second_low;
    uint8_t second_high;
};

constexpr lead_class classify_lead(unsigned b) {
    if (b < 0x80)
        return {1, 0, 0};
    if (b < 0xC2)
        return {0, 0, 0};  // a continuation byte, or the lead of an overlong pair
    if (b < 0xE0)
        return {2, 0x80, 0xBF};
    if (b == 0xE0)
        return {3, 0xA0, 0xBF};
    if (b == 0xED)
        return {3, 0x80, 0x9F};
    if (b < 0xF0)
        return {3, 0x80, 0xBF};
    if (b == 0xF0)
        return {4, 0x90, 0xBF};
    if (b < 0xF4)
        return {4, 0x80, 0xBF};
    if (b == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// Bytes the code point u takes (u must be a character).
constexpr int encoded_length(uint32_t u) {
    return u < 0x80 ? 1 : u < 0x800 ? 2 : u < 0x10000 ? 3 : 4;
}

// Writes u (a character) at out, which has room for encoded_length(u) bytes.
inline void encode(uint32_t u, unsigned char *out) {
    const int len = encoded_length(u);
    if (len == 1) {
        out[0] = static_cast<unsigned char>(u);
        return;
    }
    constexpr unsigned char lead_marks[] = {0, 0, 0xC0, 0xE0, 0xF0};
    for (int i = len - 1; i > 0; --i) {
        out[i] = static_cast<unsigned char>(0x80 | (u & 0x3F));
        u >>= 6;
    }
    out[0] = static_cast<unsigned char>(lead_marks[len] | u);
}

int read_utf8_char(generic_iconv_state *st, const unsigned char *inbuf, size_t inbytesleft,
                   uint32_t *inc);
int output_utf8_char(generic_iconv_state *st, uint32_t inc, unsigned char *outbuf,
                     size_t outbytesleft);
int ucs4_to_utf8_inc(uint32_t *inc, const uint32_t *ucs4, size_t ucs4_len);

}  // namespace icv::utf8
