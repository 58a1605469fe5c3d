/*
 * Reads and writes 16-bit code units, with the byte order held in one word per side that lives
 * behind the udata pointer. init_unicode_udata clears that word, and the first read or write then
 * finds the order unset and assigns it, so the init must run before either. Reading turns two
 * bytes into an inc, which is the unit's own value, and the two ucs4 functions carry it to and
 * from UCS-4 unchanged. The descriptor at the end ties these functions together.
 */
#include "encodings/UCS-2.h"

#include <cerrno>
#include <cstdlib>

#include "generic_iconv/icv_assert.h"
#include "generic_iconv/replacement_texts.h"

namespace icv::ucs2 {
namespace {

constexpr uint32_t byte_order_mark = 0xFEFF;

bool is_set(uint32_t word, uint32_t field) {
    return (word & field) != 0;
}

// Surrogates, U+FFFE and U+FFFF are not characters.
constexpr bool is_illegal_unit(uint32_t unit) {
    // The first test has no upper bound, so it also turns away UCS-4 values beyond 16 bits, such
    // as 0x1F600, when ucs4_to_ucs2_inc calls this.
    return unit >= 0xFFFE || (unit >= 0xD800 && unit <= 0xDFFF);
}

void put_unit(unsigned char *out, uint32_t unit, bool little_endian) {
    const auto low = static_cast<unsigned char>(unit & 0xFF);
    const auto high = static_cast<unsigned char>((unit >> 8) & 0xFF);
    out[0] = little_endian ? low : high;
    out[1] = little_endian ? high : low;
}

}  // namespace

// Allocates the word only when there is none, so a second call resets the existing one instead of
// leaking it. Zero means that no order is set and no mark is written.
int init_unicode_udata(void **udata) {
    if (*udata == nullptr) {
        *udata = std::malloc(sizeof(uint32_t));
        if (*udata == nullptr) {
            errno = ENOMEM;
            return -1;
        }
    }
    *static_cast<uint32_t *>(*udata) = 0;
    return 1;
}

// Setting the mark field here makes output_ucs2_char take its two-byte branch, so no mark is put
// out.
void assign_endianness(uint32_t *word) {
    *word = endianness_set_one | little_endian_one | bom_written_one;
}

// UCS-2LE never looks at its input to choose a byte order.
void detect_endianness(uint32_t *, const unsigned char *) {}

void set_endianness(uint32_t *word, const unsigned char *inbuf) {
    assign_endianness(word);
    detect_endianness(word, inbuf);
}

int read_ucs2_char(generic_iconv_state *st, const unsigned char *inbuf, size_t inbytesleft,
                   uint32_t *inc) {
    check(st != NULL && inbuf != NULL && inbytesleft != 0,
          "st != NULL && inbuf != NULL && inbytesleft != 0", "read_ucs2_char");
    // Half a unit consumes nothing and reports incomplete input.
    if (inbytesleft < 2) {
        st->status = EINVAL;
        return 0;
    }
    auto *word = static_cast<uint32_t *>(st->from_enc_udata);
    if (!is_set(*word, endianness_set_field))
        set_endianness(word, inbuf);
    const uint32_t unit = is_set(*word, little_endian_field)
                              ? uint32_t{inbuf[0]} | uint32_t{inbuf[1]} << 8
                              : uint32_t{inbuf[0]} << 8 | uint32_t{inbuf[1]};
    // A mark is consumed without yielding a character wherever it stands, not just at the start.
    if (unit == byte_order_mark) {
        *inc = ICV_NO_OUTPUT_INC;
        return 2;
    }
    if (is_illegal_unit(unit)) {
        // The return value is the length of the bad unit; *inc is left untouched.
        st->status = EILSEQ;
        return 2;
    }
    *inc = unit;
    return 2;
}

int output_ucs2_char(generic_iconv_state *st, uint32_t inc, unsigned char *outbuf,
                     size_t outbytesleft) {
    auto *word = static_cast<uint32_t *>(st->to_enc_udata);
    if (!is_set(*word, endianness_set_field))
        assign_endianness(word);
    const bool little_endian = is_set(*word, little_endian_field);
    if (is_set(*word, bom_written_field)) {
        if (outbytesleft < 2) {
            st->status = E2BIG;
            return 0;
        }
        put_unit(outbuf, inc, little_endian);
        return 2;
    }
    // Room for mark and character is checked together, before anything is written, so E2BIG leaves
    // both the buffer and the state word unchanged.
    if (outbytesleft < 4) {
        st->status = E2BIG;
        return 0;
    }
    put_unit(outbuf, byte_order_mark, little_endian);
    *word |= bom_written_one;
    put_unit(outbuf + 2, inc, little_endian);
    return 4;
}

int ucs2_inc_to_ucs4(uint32_t *ucs4, size_t *ucs4_len, uint32_t inc) {
    // A swallowed mark has no UCS-4 value, so *ucs4 and *ucs4_len stay unset.
    if (inc == ICV_NO_OUTPUT_INC)
        return -1;
    *ucs4 = inc;
    *ucs4_len = sizeof(uint32_t);
    return 4;
}

int ucs4_to_ucs2_inc(uint32_t *inc, const uint32_t *ucs4, size_t ucs4_len) {
    check(ucs4_len == sizeof(unsigned), "ucs4_len == sizeof(unsigned)", "ucs4_to_ucs2_inc");
    if (is_illegal_unit(*ucs4))
        return 0;
    *inc = *ucs4;
    return 4;
}

}  // namespace icv::ucs2

using namespace icv;

extern "C" constinit const encoding_desc ucs2le_desc = {
    .non_id_chars = GENERIC_UCS4_NON_ID_CHARS.data(),
    .non_id_chars_len = byte_length(GENERIC_UCS4_NON_ID_CHARS),
    .non_id_prefix = GENERIC_NON_ID_UCS4_REPLACE_PREFIX.data(),
    .non_id_prefix_len = byte_length(GENERIC_NON_ID_UCS4_REPLACE_PREFIX),
    .illegal_prefix = GENERIC_ILLEGAL_UCS4_REPLACE_PREFIX.data(),
    .illegal_prefix_len = byte_length(GENERIC_ILLEGAL_UCS4_REPLACE_PREFIX),
    .hex_to_int = ascii_hex_to_int,
    .init_udata = ucs2::init_unicode_udata,
    .save_udata = nullptr,
    .restore_udata = nullptr,
    .read_char = ucs2::read_ucs2_char,
    .read_wchar = nullptr,
    .output_char = ucs2::output_ucs2_char,
    .output_wchar = nullptr,
    .output_reset = nullptr,
    .inc_to_ucs4 = ucs2::ucs2_inc_to_ucs4,
    .ucs4_to_inc = ucs2::ucs4_to_ucs2_inc,
};
