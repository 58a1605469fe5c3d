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

// The bytes the writer puts for an inc: from the highest that is not zero
// down, the lowest always. Inline, for the fast paths that write incs in
// room known to hold them; always inlined, so that code built for one
// instruction set never lends a copy to code built for another.
[[gnu::always_inline]] inline size_t inc_length(uint32_t inc) noexcept {
    return inc <= 0xFF ? 1 : inc <= 0xFFFF ? 2 : inc <= 0xFFFFFF ? 3 : 4;
}
[[gnu::always_inline]] inline void put_inc(uint32_t inc, size_t length,
                                           unsigned char *out) noexcept {
    for (size_t k = 0; k < length; ++k)
        out[k] = static_cast<unsigned char>(inc >> (8 * (length - 1 - k)));
}
int johap92_inc_to_ucs4(uint32_t *ucs4, size_t *ucs4_len, uint32_t inc);
int ucs4_to_johap92_inc(uint32_t *inc, const uint32_t *ucs4, size_t ucs4_len);

// What the vowel field adds to the vowel's index. At namespace scope, since
// a table inside the function is built on the stack at every call.
inline constexpr uint32_t syllable_vowel_offset[] = {3, 3, 3, 3, 3, 5, 5, 5, 5, 5, 5,
                                                     7, 7, 7, 7, 7, 7, 9, 9, 9, 9};

// The code of a Hangul syllable U+AC00..U+D7A3 by its three fields.
constexpr uint32_t syllable_code(uint32_t u) {
    const uint32_t c = u - 0xAC00;
    const uint32_t initial = c / 588, vowel = (c % 588) / 28, final = c % 28;
    return 0x8000 + (initial + 2) * 1024 + (vowel + syllable_vowel_offset[vowel]) * 32 +
           (final + (final <= 16 ? 1 : 2));
}

inline constexpr uint32_t user_defined_lead = 0xD8;
inline constexpr uint32_t user_defined_first = 0xF700;  // U+F700.. carries the user-defined area
inline constexpr uint32_t user_defined_last = 0xF8FF;
inline constexpr uint32_t user_defined_count = 188;
inline constexpr uint32_t user_defined_low_run = 78;  // trails 0x31..0x7E, then 0x91..0xFE

// The JOHAP92 code of the UCS-4 value u, if it has one: ASCII, the
// user-defined area and Hangul syllables by arithmetic, everything else by
// `table_search(u, &code)`. Shared by the codec and the table generator so
// that every table built from it agrees with the codec.
template <typename TableSearch>
constexpr bool code_of(uint32_t u, uint32_t *code, TableSearch table_search) {
    if (u < 0x80) {
        *code = u;
        return true;
    }
    if (u > 0xFFFF)
        return false;
    if (u >= user_defined_first && u <= user_defined_last) {
        const uint32_t v = u - user_defined_first;
        if (v >= user_defined_count)
            return false;
        *code = (user_defined_lead << 8) + (v < user_defined_low_run ? 0x31 : 0x43) + v;
        return true;
    }
    if (u >= 0xAC00 && u <= 0xD7A3) {
        *code = syllable_code(u);
        return true;
    }
    return table_search(u, code);
}

}  // namespace icv::johap92
