// Blocks of eight UCS-2LE units converted to JOHAP92 with SSSE3: ASCII and
// Hangul syllables by arithmetic on all lanes at once, blocks with table
// characters by a lookup per lane, and the 1- and 2-byte results packed with
// one shuffle.
#pragma once

#include <cstddef>
#include <cstdint>

namespace icv {

struct block_stop {
    size_t consumed;    // units converted
    size_t other_unit;  // the first unit the caller must look at, or no_other_unit
};

inline constexpr size_t no_other_unit = static_cast<size_t>(-1);

// Converts whole blocks of `in` while every unit of a block has a code (no
// NUL, no byte-order mark, none of the two stop units) and the output has
// room for 16 bytes; `produced` gets the bytes written.
block_stop convert_blocks_ssse3(const unsigned char *in, size_t units, unsigned char *out,
                                size_t outlen, const uint32_t stop_units[2], size_t &produced);

// The same sixteen units at a time, with AVX2.
block_stop convert_blocks_avx2(const unsigned char *in, size_t units, unsigned char *out,
                               size_t outlen, const uint32_t stop_units[2], size_t &produced);

// Whether this machine runs the SSSE3 and the AVX2 code.
bool have_ssse3();
bool have_avx2();

}  // namespace icv
