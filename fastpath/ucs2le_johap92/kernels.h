// The kernels of the UCS-2LE to JOHAP92 fast path. Each is a run converter
// of its own: the scalar level takes every unit it can, the vector levels
// whole blocks only (see fastpath/driver.h for how they are put together).
#pragma once

#include <cstddef>
#include <cstdint>

#include "generic_iconv/run_converter.h"

namespace icv::fastpath::ucs2le_johap92 {

inline constexpr size_t unit_bytes = 2;

run_result convert_scalar(generic_iconv_state *st, const run_request &r);

#if defined(__x86_64__)
inline constexpr size_t ssse3_block_units = 8;
inline constexpr size_t avx2_block_units = 16;
run_result convert_blocks_ssse3(generic_iconv_state *st, const run_request &r);
run_result convert_blocks_avx2(generic_iconv_state *st, const run_request &r);
#endif

// The stop incs as units. An inc beyond 16 bits never matches a unit and
// stands as U+FFFF, a unit that no kernel takes anyway.
struct stop_units {
    uint16_t unit[run_stop_count];
    bool any;
};

[[gnu::always_inline]] inline stop_units stop_units_of(const run_request &r) noexcept {
    stop_units s{};
    for (size_t k = 0; k < run_stop_count; ++k) {
        s.unit[k] = static_cast<uint16_t>(r.stop_incs[k] > 0xFFFF ? 0xFFFF : r.stop_incs[k]);
        s.any = s.any || s.unit[k] != 0xFFFF;
    }
    return s;
}

}  // namespace icv::fastpath::ucs2le_johap92
