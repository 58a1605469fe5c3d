// The bytes read as UTF-8 and as UTF-16 of either byte order.
#pragma once

#include <cstddef>
#include <span>

#include "host/src/detect/text_tally.h"

namespace icv::detect {

struct utf8_tally {
    bool valid = true;
    size_t first_illegal = no_offset;
    size_t first_control = no_offset;
    size_t multibyte = 0;  // characters of more than one byte
    size_t syllables = 0;  // Hangul syllables among them
    size_t longest = 1;    // bytes of the longest character
    bool cut = false;      // the bytes end inside a sequence valid so far
};

// `more_follows` as for the legacy readings: a sequence cut by the end of
// the bytes is not a fault then.
utf8_tally read_as_utf8(std::span<const unsigned char> bytes, bool more_follows);

enum class byte_order { little, big };
text_tally read_as_utf16(std::span<const unsigned char> bytes, bool more_follows, byte_order order);

// Whether a UTF-16 reading is one of text: no controls, no character of
// the kinds text rarely has, and ASCII or Hangul syllables carrying it.
bool looks_like_utf16_text(const text_tally &t);

}  // namespace icv::detect
