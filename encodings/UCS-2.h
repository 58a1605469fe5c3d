// UCS-2 codec: 16-bit code units with a per-side byte-order state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv.h"

extern "C" ICV_EXPORT const encoding_desc ucs2le_desc;

namespace icv::ucs2 {

// The private byte-order word: three 4-bit fields, each 0 or 1, tested for
// zero or non-zero.
inline constexpr uint32_t endianness_set_field = 0x00F;
inline constexpr uint32_t little_endian_field = 0x0F0;
inline constexpr uint32_t bom_written_field = 0xF00;
// Each field holding 1.
inline constexpr uint32_t endianness_set_one = 0x001;
inline constexpr uint32_t little_endian_one = 0x010;
inline constexpr uint32_t bom_written_one = 0x100;

int init_unicode_udata(void **udata);
void assign_endianness(uint32_t *word);
void detect_endianness(uint32_t *word, const unsigned char *inbuf);
void set_endianness(uint32_t *word, const unsigned char *inbuf);

int read_ucs2_char(generic_iconv_state *st, const unsigned char *inbuf, size_t inbytesleft,
                   uint32_t *inc);
int output_ucs2_char(generic_iconv_state *st, uint32_t inc, unsigned char *outbuf,
                     size_t outbytesleft);
int ucs2_inc_to_ucs4(uint32_t *ucs4, size_t *ucs4_len, uint32_t inc);
int ucs4_to_ucs2_inc(uint32_t *inc, const uint32_t *ucs4, size_t ucs4_len);

}  // namespace icv::ucs2
