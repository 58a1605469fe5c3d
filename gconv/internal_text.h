// The C library's internal UCS-4 text and the UCS-2LE the module reads and
// writes, one character for one character, so that positions carry over.
#pragma once

#include <cstddef>
#include <cstdint>

namespace icv::gconv {

// A UCS-2 character stands for itself, surrogates and non-characters
// included, and the module judges it. A character beyond U+FFFF, which
// UCS-2 cannot carry and JOHAP92 lacks, becomes U+FFFD, which JOHAP92 lacks
// too: the module replaces, drops and counts it as any character JOHAP92
// lacks. A value beyond Unicode becomes U+FFFF, which the module rejects as
// illegal. U+FEFF is a byte-order mark only as the first character of the
// text, where the module consumes it as one; anywhere else it is a character
// JOHAP92 lacks (a zero-width no-break space) and becomes U+FFFD too, since
// the module takes that unit for a mark wherever it stands.
constexpr uint16_t ucs2_unit_for(uint32_t ucs4, bool starts_text) {
    if (ucs4 == 0xFEFF && !starts_text)
        return 0xFFFD;
    if (ucs4 <= 0xFFFF)
        return static_cast<uint16_t>(ucs4);
    return ucs4 <= 0x10FFFF ? 0xFFFD : 0xFFFF;
}

// Writes `count` characters of internal text as 2 * count bytes of UCS-2LE;
// `starts_text` when the first of them is the first of the text.
void internal_to_ucs2le(const unsigned char *internal, size_t count, unsigned char *ucs2le,
                        bool starts_text);

// Writes `count` UCS-2LE units as 4 * count bytes of internal text.
void ucs2le_to_internal(const unsigned char *ucs2le, size_t count, unsigned char *internal);

}  // namespace icv::gconv
