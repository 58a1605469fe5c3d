// The bytes read as Johab (the JOHAP92 reader's own code table) and as the
// Unified Hangul Code, CP949, of which EUC-KR is the KS X 1001 part.
#pragma once

#include <span>

#include "host/src/detect/text_tally.h"

namespace icv::detect {

// `more_follows`: the bytes are the start of a longer input, so that a lead
// byte at their end is not a fault.
text_tally read_as_johab(std::span<const unsigned char> bytes, bool more_follows);
text_tally read_as_uhc(std::span<const unsigned char> bytes, bool more_follows);

// Whether KS X 1001 holds the syllable u (U+AC00..U+D7A3).
bool is_ksx1001_syllable(uint32_t u);

}  // namespace icv::detect
