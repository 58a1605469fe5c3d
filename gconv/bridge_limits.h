// What the bridge tells the C library about the characters of its step.
#pragma once

#include <cstddef>

namespace icv::gconv {

// Every UCS-2LE character is one 16-bit unit.
inline constexpr int source_char_bytes = 2;
// A JOHAP92 character is one or two bytes; a transliteration may give up to
// eight characters (the room the plug-in is given) for one input character.
inline constexpr int target_char_bytes = 2;
inline constexpr int transliteration_chars = 8;
inline constexpr int max_output_bytes = target_char_bytes * transliteration_chars;

}  // namespace icv::gconv
