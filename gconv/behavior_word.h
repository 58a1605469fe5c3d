// Flag mapping: the behavior word a gconv call runs the module with, from
// the flags the C library keeps for the descriptor.
#pragma once

#include <gconv.h>

#include <cstdint>

#include "generic_iconv/generic_iconv.h"

namespace icv::gconv {

// The C library's convention: a character JOHAP92 lacks stops the
// conversion as illegal input does (the bridge converts with the engine's
// call that stops there), unless //TRANSLIT has the plug-in transliterate
// it. Under //IGNORE (and iconv -c) the bridge passes over what still stops
// the module, counts it and reports it at the end (see call_conversion and
// step_conversion).
constexpr uint32_t behavior_word(int gconv_flags) {
    return (gconv_flags & __GCONV_TRANSLIT) != 0 ? ICV_NON_ID_TRANSLITERATE : 0;
}

constexpr bool skips_illegal_input(int gconv_flags) {
    return (gconv_flags & __GCONV_IGNORE_ERRORS) != 0;
}

}  // namespace icv::gconv
