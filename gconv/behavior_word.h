// Flag mapping: the behavior word a gconv call runs the module with, from
// the flags the C library keeps for the descriptor.
#pragma once

#include <gconv.h>

#include <cstdint>

#include "generic_iconv/generic_iconv.h"

namespace icv::gconv {

// //TRANSLIT hands characters JOHAP92 lacks to the plug-in; //IGNORE drops
// them (they stay counted as irreversible). With both, the transliteration
// is what the user asked for, so it wins: the module's own order would let
// dropping win and never call the plug-in. Illegal input under //IGNORE is
// skipped by the bridge, which counts it (see call_conversion).
constexpr uint32_t behavior_word(int gconv_flags) {
    if (gconv_flags & __GCONV_TRANSLIT)
        return ICV_NON_ID_TRANSLITERATE;
    if (gconv_flags & __GCONV_IGNORE_ERRORS)
        return ICV_NON_ID_DISCARD;
    return 0;
}

constexpr bool skips_illegal_input(int gconv_flags) {
    return (gconv_flags & __GCONV_IGNORE_ERRORS) != 0;
}

}  // namespace icv::gconv
