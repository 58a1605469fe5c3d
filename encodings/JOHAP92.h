// JOHAP92 codec: Johab of KS X 1001:1992, annex 3.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv.h"

extern "C" ICV_EXPORT const encoding_desc johap92_desc;

namespace icv::johap92 {

int read_johap92_char(generic_iconv_state *st, const unsigned char *inbuf, size_t inbytesleft,
                      uint32_t *inc);
int output_johap92_char(generic_iconv_state *st, uint32_t inc, unsigned char *outbuf,
                        size_t outbytesleft);
int johap92_inc_to_ucs4(uint32_t *ucs4, size_t *ucs4_len, uint32_t inc);
int ucs4_to_johap92_inc(uint32_t *inc, const uint32_t *ucs4, size_t ucs4_len);
int ascii_hex_to_int(uint32_t inc);

// The code of a Hangul syllable U+AC00..U+D7A3 by its three fields.
constexpr uint32_t syllable_code(uint32_t u) {
    constexpr uint32_t vowel_offset[] = {3, 3, 3, 3, 3, 5, 5, 5, 5, 5, 5,
                                         7, 7, 7, 7, 7, 7, 9, 9, 9, 9};
    const uint32_t c = u - 0xAC00;
    const uint32_t initial = c / 588, vowel = (c % 588) / 28, final = c % 28;
    return 0x8000 + (initial + 2) * 1024 + (vowel + vowel_offset[vowel]) * 32 +
           (final + (final <= 16 ? 1 : 2));
}

}  // namespace icv::johap92
