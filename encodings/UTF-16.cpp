/*
 * Reads and writes UTF-16 in little-endian, big-endian or marked order, with templates
 * instantiated once per order and published as three descriptors. Each side of a conversion keeps
 * a 32-bit word of state: the byte order, whether the mark is settled and, when reading, whether
 * text has begun. The first read or write that finds no order set fills the word in. Between the
 * two sides a character travels as its plain code point, and surrogates exist only in the bytes.
 * Failures go to st->status, with 0 returned when input or room is short.
 */
#include "encodings/UTF-16.h"

#include <cerrno>

#include "encodings/UCS-2.h"
#include "encodings/unicode_codec.h"

namespace icv::utf16 {
namespace {

using ucs2::bom_written_field;
using ucs2::bom_written_one;
using ucs2::endianness_set_field;
using ucs2::endianness_set_one;
using ucs2::little_endian_field;
using ucs2::little_endian_one;

bool is_set(uint32_t word, uint32_t field) {
    return (word & field) != 0;
}

// Above the byte-order fields: set once the text's first character is read.
constexpr uint32_t text_started = 0x1000;

constexpr bool is_high_surrogate(uint32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
constexpr bool is_low_surrogate(uint32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// U+FFFE and U+FFFF stay illegal as in UCS-2: FE FF read in the wrong order
// must not pass as text.
constexpr bool is_illegal_unit(uint32_t unit) {
    // A low half gets here only when no high half before it has claimed it, so it stands alone.
    return unit >= 0xFFFE || is_low_surrogate(unit);
}

uint32_t load_unit(const unsigned char *in, bool little_endian) {
    return little_endian ? uint32_t{in[0]} | uint32_t{in[1]} << 8
                         : uint32_t{in[0]} << 8 | uint32_t{in[1]};
}

void put_unit(unsigned char *out, uint32_t unit, bool little_endian) {
    const auto low = static_cast<unsigned char>(unit & 0xFF);
    const auto high = static_cast<unsigned char>((unit >> 8) & 0xFF);
    out[0] = little_endian ? low : high;
    out[1] = little_endian ? high : low;
}

// Replaces the whole word: 0x111 for little, 0x101 for big, 0x011 for marked. The fixed orders
// count their mark as already written, which is what keeps the writer from putting one.
template <byte_order order>
void assign_endianness(uint32_t *word) {
    switch (order) {
        case byte_order::little:
            *word = endianness_set_one | little_endian_one | bom_written_one;
            break;
        case byte_order::big:
            *word = endianness_set_one | bom_written_one;
            break;
        case byte_order::marked:
            // Written little-endian after a mark; reading corrects the order.
            *word = endianness_set_one | little_endian_one;
            break;
    }
}

// Reads two bytes, which the caller must have checked for. In marked order only FF FE selects
// little-endian; FE FF, and text with no mark at all, are read as big-endian.
template <byte_order order>
void detect_endianness(uint32_t *word, const unsigned char *inbuf) {
    if (order != byte_order::marked)
        return;
    const bool little_mark = inbuf[0] == 0xFF && inbuf[1] == 0xFE;
    *word = little_mark ? (*word | little_endian_one) : (*word & ~little_endian_field);
}

template <byte_order order>
int read_utf16_char(generic_iconv_state *st, const unsigned char *inbuf, size_t inbytesleft,
                    uint32_t *inc) {
    check(st != NULL && inbuf != NULL && inbytesleft != 0,
          "st != NULL && inbuf != NULL && inbytesleft != 0", "read_utf16_char");
    // Comes before the state is touched, so a single byte leaves the order still to be detected.
    if (inbytesleft < 2) {
        st->status = EINVAL;
        return 0;
    }
    auto *word = static_cast<uint32_t *>(st->from_enc_udata);
    if (!is_set(*word, endianness_set_field)) {
        assign_endianness<order>(word);
        detect_endianness<order>(word, inbuf);
    }
    const bool little_endian = is_set(*word, little_endian_field);
    const uint32_t unit = load_unit(inbuf, little_endian);
    // U+FEFF is a mark only before the text's first character (since the
    // open or a reset); inside the text it is a character, so that it
    // cannot vanish from between others. Reading a mark again (the hex
    // restorer reads ahead) gives the mark again.
    if (unit == unicode::byte_order_mark && !is_set(*word, text_started)) {
        *inc = ICV_NO_OUTPUT_INC;
        // The mark's two bytes are consumed but text_started stays unset, so a second mark right
        // after it is skipped as well. This holds for the fixed orders too.
        return 2;
    }
    *word |= text_started;
    // The text counts as started even if this unit is illegal, so a U+FEFF after it is a
    // character.
    if (is_illegal_unit(unit)) {
        st->status = EILSEQ;
        return 2;
    }
    if (!is_high_surrogate(unit)) {
        *inc = unit;
        return 2;
    }
    // A high half at the end of the input is incomplete, not illegal: nothing is consumed, so it
    // can be read again together with its low half.
    if (inbytesleft < 4) {
        st->status = EINVAL;
        return 0;
    }
    // Each half carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    const uint32_t low = load_unit(inbuf + 2, little_endian);
    if (!is_low_surrogate(low)) {
        st->status = EILSEQ;  // the lone high half; what follows is read anew
        return 2;
    }
    *inc = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    return 4;
}

template <byte_order order>
int output_utf16_char(generic_iconv_state *st, uint32_t inc, unsigned char *outbuf,
                      size_t outbytesleft) {
    auto *word = static_cast<uint32_t *>(st->to_enc_udata);
    if (!is_set(*word, endianness_set_field))
        assign_endianness<order>(word);
    const bool little_endian = is_set(*word, little_endian_field);
    const bool mark_due = !is_set(*word, bom_written_field);
    // Mark and character are measured together and checked before either is written, so on E2BIG
    // the buffer is untouched and the mark is still due. U+1F600 as the first character in marked
    // order needs 6 bytes, later 4.
    const size_t needed = (inc > 0xFFFF ? 4 : 2) + (mark_due ? 2 : 0);
    if (outbytesleft < needed) {
        st->status = E2BIG;
        return 0;
    }
    unsigned char *out = outbuf;
    if (mark_due) {
        put_unit(out, unicode::byte_order_mark, little_endian);
        *word |= bom_written_one;
        out += 2;
    }
    if (inc > 0xFFFF) {
        // The reader's sum undone: 0x1F600 leaves 0xF600, whose upper bits 0x3D give D83D and
        // lower ten bits 0x200 give DE00. ucs4_to_utf16_inc admits nothing above 0x10FFFF, which
        // keeps the high half within DBFF.
        const uint32_t v = inc - 0x10000;
        put_unit(out, 0xD800 + (v >> 10), little_endian);
        put_unit(out + 2, 0xDC00 + (v & 0x3FF), little_endian);
    } else {
        put_unit(out, inc, little_endian);
    }
    return static_cast<int>(needed);
}

}  // namespace

// Returns 0 for values UTF-16 cannot carry and for U+FFFE and U+FFFF, which the reader rejects as
// well.
int ucs4_to_utf16_inc(uint32_t *inc, const uint32_t *ucs4, size_t ucs4_len) {
    check(ucs4_len == sizeof(unsigned), "ucs4_len == sizeof(unsigned)", "ucs4_to_utf16_inc");
    const uint32_t u = *ucs4;
    if (u > 0x10FFFF || u == 0xFFFE || u == 0xFFFF || unicode::is_surrogate(u))
        return 0;
    *inc = u;
    return 4;
}

}  // namespace icv::utf16

namespace {

// Only reading and writing depend on the order; the state's set-up and the range check are common
// to all three.
template <icv::utf16::byte_order order>
constexpr encoding_desc utf16_descriptor() {
    return icv::unicode::code_point_descriptor({
        .init_udata = icv::ucs2::init_unicode_udata,
        .read_char = icv::utf16::read_utf16_char<order>,
        .output_char = icv::utf16::output_utf16_char<order>,
        .ucs4_to_inc = icv::utf16::ucs4_to_utf16_inc,
    });
}

}  // namespace

extern "C" constinit const encoding_desc utf16le_desc =
    utf16_descriptor<icv::utf16::byte_order::little>();
extern "C" constinit const encoding_desc utf16be_desc =
    utf16_descriptor<icv::utf16::byte_order::big>();
extern "C" constinit const encoding_desc utf16_desc =
    utf16_descriptor<icv::utf16::byte_order::marked>();
