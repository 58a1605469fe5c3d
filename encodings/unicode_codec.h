// What the UTF codecs share: their inc is the code point of the character.
#pragma once

#include <cstddef>
#include <cstdint>

#include "encodings/UCS-2.h"
#include "encodings/encoding_common.h"
#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/replacement_texts.h"

namespace icv::unicode {

inline constexpr uint32_t byte_order_mark = 0xFEFF;

constexpr bool is_surrogate(uint32_t u) {
    return u >= 0xD800 && u <= 0xDFFF;
}

// The inc is the UCS-4 value; a byte-order mark (the all-ones inc) has none.
inline int code_point_to_ucs4(uint32_t *ucs4, size_t *ucs4_len, uint32_t inc) {
    if (inc == ICV_NO_OUTPUT_INC)
        return -1;
    *ucs4 = inc;
    *ucs4_len = sizeof(uint32_t);
    return 4;
}

// A Unicode codec's descriptor: the shared texts, ASCII digits, the code
// point as inc, and the codec's own reading, writing and byte-order word.
struct codec_operations {
    int (*init_udata)(void **udata);
    int (*read_char)(generic_iconv_state *st, const unsigned char *inbuf, size_t inbytesleft,
                     uint32_t *inc);
    int (*output_char)(generic_iconv_state *st, uint32_t inc, unsigned char *outbuf,
                       size_t outbytesleft);
    int (*ucs4_to_inc)(uint32_t *incs, const uint32_t *ucs4, size_t ucs4_len);
};

constexpr encoding_desc code_point_descriptor(const codec_operations &ops) {
    return {
        .non_id_chars = GENERIC_UCS4_NON_ID_CHARS.data(),
        .non_id_chars_len = byte_length(GENERIC_UCS4_NON_ID_CHARS),
        .non_id_prefix = GENERIC_NON_ID_UCS4_REPLACE_PREFIX.data(),
        .non_id_prefix_len = byte_length(GENERIC_NON_ID_UCS4_REPLACE_PREFIX),
        .illegal_prefix = GENERIC_ILLEGAL_UCS4_REPLACE_PREFIX.data(),
        .illegal_prefix_len = byte_length(GENERIC_ILLEGAL_UCS4_REPLACE_PREFIX),
        .hex_to_int = ascii_hex_to_int,
        .init_udata = ops.init_udata,
        .save_udata = nullptr,
        .restore_udata = nullptr,
        .read_char = ops.read_char,
        .read_wchar = nullptr,
        .output_char = ops.output_char,
        .output_wchar = nullptr,
        .output_reset = nullptr,
        .inc_to_ucs4 = code_point_to_ucs4,
        .ucs4_to_inc = ops.ucs4_to_inc,
    };
}

}  // namespace icv::unicode
