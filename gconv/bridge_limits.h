// The sizes of the characters on each side of the bridge.
#pragma once

#include <cstddef>

namespace icv::gconv {

// The step reads the C library's internal form: one 32-bit UCS-4 value, in
// this machine's byte order, per character.
inline constexpr int internal_char_bytes = 4;
// It hands the module UCS-2LE: one 16-bit unit per character.
inline constexpr int ucs2_char_bytes = 2;
// A JOHAP92 character is one or two bytes; a transliteration may give up to
// eight characters (the room the plug-in is given) for one input character.
inline constexpr int target_char_bytes = 2;
inline constexpr int transliteration_chars = 8;
inline constexpr int max_output_bytes = target_char_bytes * transliteration_chars;

}  // namespace icv::gconv
