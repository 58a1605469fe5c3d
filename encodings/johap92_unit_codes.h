// The JOHAP92 code of every 16-bit unit, from one table generated at build
// time by the rules of code_of(): the codec and every level of the fast path
// look codes up here.
#pragma once

#include <cstdint>

#include "encodings/johap92_unit_pages.h"

namespace icv::johap92 {

// 0 for a unit without a code, and for U+0000, whose code is 0; by the unit
// or by its two bytes (as they stand in the input). Always inlined, so that
// code built for one instruction set never lends a copy of it to code built
// for another.
[[gnu::always_inline]] inline uint32_t code_of_unit_bytes(uint8_t low, uint8_t high) noexcept {
    return unit_pages[unit_page_of[high]][low];
}

[[gnu::always_inline]] inline uint32_t code_of_unit(uint32_t unit) noexcept {
    return code_of_unit_bytes(unit & 0xFF, (unit >> 8) & 0xFF);
}

}  // namespace icv::johap92
