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

// The offset of the first CP949 extension code in `bytes` read as CP949,
// no_offset when there is none before their end or an illegal code: what
// makes text whose start stays in KS X 1001 CP949 after all.
size_t first_uhc_extension(std::span<const unsigned char> bytes);

// Whether KS X 1001 holds the syllable u (U+AC00..U+D7A3).
bool is_ksx1001_syllable(uint32_t u);
// The kind of a character, the 2350 syllables told apart.
char_kind kind_of_korean_character(uint32_t u);

}  // namespace icv::detect
