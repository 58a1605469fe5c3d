// UTF-16 codec: 16-bit units in either byte order, surrogate pairs for the
// characters beyond U+FFFF. Each side keeps the byte-order word of the UCS-2
// codec. The inc of a character is its code point.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv.h"

// "UTF-16LE" and "UTF-16BE" have a fixed byte order and never write a mark.
// "UTF-16" reads the order from a mark at the start (big-endian without
// one) and writes a mark and then little-endian.
extern "C" ICV_EXPORT const encoding_desc utf16le_desc;
extern "C" ICV_EXPORT const encoding_desc utf16be_desc;
extern "C" ICV_EXPORT const encoding_desc utf16_desc;

namespace icv::utf16 {

// The three sets differ only in how the byte order is fixed; their read and
// write functions are reached through the descriptors.
enum class byte_order { little, big, marked };

int ucs4_to_utf16_inc(uint32_t *inc, const uint32_t *ucs4, size_t ucs4_len);

}  // namespace icv::utf16
