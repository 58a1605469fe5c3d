// The sizes of the characters on each side of the bridge, and which side of
// this copy's step is the C library's internal text.
#pragma once

#include <cstddef>

namespace icv::gconv {

// The C library's internal form: one 32-bit UCS-4 value, in this machine's
// byte order, per character.
inline constexpr int internal_char_bytes = 4;
// The module's Unicode side is UCS-2LE: one 16-bit unit per character.
inline constexpr int ucs2_char_bytes = 2;
// A JOHAP92 character is one or two bytes; a transliteration may give up to
// eight characters (the room the plug-in is given) for one input character.
inline constexpr int johap92_char_bytes = 2;
inline constexpr int transliteration_chars = 8;
inline constexpr int max_johap92_output = johap92_char_bytes * transliteration_chars;

// Bytes per character that the step reads and writes, as the C library
// wants them from gconv_init to size its buffers.
struct step_sizes {
    int min_from, max_from, min_to, max_to;
};

// A copy of the bridge serves one direction: it either reads internal text
// and writes JOHAP92, or reads JOHAP92 and writes internal text.
enum class internal_side { input, output };

inline constexpr internal_side bridge_internal_side =
    ICV_GCONV_INTERNAL_OUTPUT ? internal_side::output : internal_side::input;

inline constexpr step_sizes bridge_step_sizes =
    bridge_internal_side == internal_side::input
        ? step_sizes{internal_char_bytes, internal_char_bytes, 1, max_johap92_output}
        : step_sizes{1, johap92_char_bytes, internal_char_bytes, internal_char_bytes};

}  // namespace icv::gconv
