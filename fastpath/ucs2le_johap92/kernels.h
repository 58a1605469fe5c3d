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
inline constexpr size_t avx512_block_units = 32;
run_result convert_blocks_ssse3(generic_iconv_state *st, const run_request &r);
run_result convert_blocks_avx2(generic_iconv_state *st, const run_request &r);
run_result convert_blocks_avx512(generic_iconv_state *st, const run_request &r);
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

[[gnu::always_inline]] inline bool is_stop(const stop_units &s, uint32_t unit) noexcept {
    return unit == s.unit[0] || unit == s.unit[1] || unit == s.unit[2];
}

// Units the loop reads as no character of the target's to choose: illegal
// ones, and the byte-order mark that it drops.
[[gnu::always_inline]] inline bool is_loop_unit(uint32_t unit) noexcept {
    return unit >= 0xFFFE || (unit >= 0xD800 && unit <= 0xDFFF) || unit == 0xFEFF;
}

// The byte the blocks write for a character the target lacks: the
// replacement, where it is one ASCII character; 0 where the blocks stop.
[[gnu::always_inline]] inline uint16_t replacement_byte(const run_request &r) noexcept {
    if (r.non_identical != non_identical_policy::replace || r.replacement_len != sizeof(uint32_t))
        return 0;
    const uint32_t inc = r.replacement[0];
    return inc != 0 && inc < 0x80 ? static_cast<uint16_t>(inc) : 0;
}

struct lacking_written {
    bool written;     // false: the loop must take the unit
    size_t produced;  // bytes
};

// Writes the unit at `in`, which JOHAP92 lacks, as the request's policy says
// into `room` bytes at `out`; not where the policy is the loop's, or the
// output might not fit. The vector kernels call it for such units too.
lacking_written write_lacking(generic_iconv_state *st, const run_request &r,
                              const unsigned char *in, unsigned char *out, size_t room);

}  // namespace icv::fastpath::ucs2le_johap92
