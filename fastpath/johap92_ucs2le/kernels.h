// The kernels of the JOHAP92 to UCS-2LE fast path. Each is a run converter
// of its own: the scalar level takes every character it can, the vector
// levels whole blocks only (see fastpath/driver.h for how they are put
// together).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "encodings/johap92_code_pages.h"
#include "generic_iconv/run_converter.h"

namespace icv::fastpath::johap92_ucs2le {

run_result convert_scalar(generic_iconv_state *st, const run_request &r);

#if defined(__x86_64__)
// Input bytes one block looks at; a block takes one byte more when its last
// byte leads a character.
inline constexpr size_t ssse3_block_bytes = 16;
inline constexpr size_t avx2_block_bytes = 64;
inline constexpr size_t avx512_block_bytes = 64;
run_result convert_blocks_ssse3(generic_iconv_state *st, const run_request &r);
run_result convert_blocks_avx2(generic_iconv_state *st, const run_request &r);
run_result convert_blocks_avx512(generic_iconv_state *st, const run_request &r);
#endif

// The unit of a two-byte code, 0 for none (the loop's to judge). Inlined
// into each kernel, which are compiled for different instruction sets.
[[gnu::always_inline]] inline uint32_t unit_of_code(uint32_t lead, uint32_t trail) noexcept {
    return johap92::code_pages[lead - 0x80][trail];
}

#if defined(__x86_64__)
// The same for the code at `p`: one load of both bytes, swapped so that the
// lead byte is high (x86 is little-endian).
[[gnu::always_inline]] inline uint16_t unit_of_code_at(const unsigned char *p) noexcept {
    uint16_t bytes_as_read;
    std::memcpy(&bytes_as_read, p, sizeof bytes_as_read);
    return (&johap92::code_pages[0][0])[__builtin_bswap16(bytes_as_read) - 0x8000];
}
#endif

// The stop incs that are ASCII bytes, the only characters of JOHAP92 an inc
// of one byte stands for; `wide` when one is a two-byte code, which the
// vector levels leave to the scalar one.
struct stop_bytes {
    uint8_t byte[run_stop_count];
    bool any;
    bool wide;
};

[[gnu::always_inline]] inline stop_bytes stop_bytes_of(const run_request &r) noexcept {
    stop_bytes s{};
    for (size_t k = 0; k < run_stop_count; ++k) {
        const uint32_t inc = r.stop_incs[k];
        // 0xFF is no character by itself: it never matches.
        s.byte[k] = static_cast<uint8_t>(inc < 0x80 ? inc : 0xFF);
        s.any = s.any || inc < 0x80;
        s.wide = s.wide || (inc >= 0x80 && inc <= 0xFFFF);
    }
    return s;
}

}  // namespace icv::fastpath::johap92_ucs2le
