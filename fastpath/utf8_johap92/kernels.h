// The kernels of the UTF-8 to JOHAP92 fast path. The scalar level takes
// every character it can; the vector levels take windows of ASCII and
// three-byte characters (see
// fastpath/driver.h for how they are put together).
#pragma once

#include <cstddef>
#include <cstdint>

#include "generic_iconv/run_converter.h"

namespace icv::fastpath::utf8_johap92 {

run_result convert_scalar(generic_iconv_state *st, const run_request &r);
// The same over the characters that start before byte `end` of the input:
// the scalar level that carries a run past a block the vector levels leave.
run_result convert_scalar_before(generic_iconv_state *st, const run_request &r, size_t end);

#if defined(__x86_64__)
inline constexpr size_t ssse3_block_bytes = 16;
inline constexpr size_t avx2_block_bytes = 32;
// The input one window of the vector levels looks at.
inline constexpr size_t window_bytes = 16;
run_result convert_blocks_ssse3(generic_iconv_state *st, const run_request &r);
run_result convert_blocks_avx2(generic_iconv_state *st, const run_request &r);
run_result convert_blocks_avx512(generic_iconv_state *st, const run_request &r);
#endif

// The stop incs that can stand as one byte of input: ASCII (and NUL). Every
// other stop inc is held in `wide`, checked against each decoded character.
struct stop_bytes {
    uint8_t byte[run_stop_count];
    uint32_t wide[run_stop_count];
    bool any_byte;
    bool any_wide;
};

[[gnu::always_inline]] inline stop_bytes stop_bytes_of(const run_request &r) noexcept {
    stop_bytes s{};
    for (size_t k = 0; k < run_stop_count; ++k) {
        const uint32_t inc = r.stop_incs[k];
        const bool ascii = inc < 0x80;
        // 0xFF never starts a character: as a byte it stops nothing.
        s.byte[k] = ascii ? static_cast<uint8_t>(inc) : 0xFF;
        s.wide[k] = ascii ? ICV_NO_OUTPUT_INC : inc;
        s.any_byte = s.any_byte || ascii;
        s.any_wide = s.any_wide || (!ascii && inc != ICV_NO_OUTPUT_INC);
    }
    return s;
}

}  // namespace icv::fastpath::utf8_johap92
