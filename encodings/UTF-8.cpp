#include "encodings/UTF-8.h"

#include <array>
#include <cerrno>

#include "encodings/UCS-2.h"
#include "encodings/encoding_common.h"
#include "encodings/unicode_codec.h"

namespace icv::utf8 {
namespace {

// Built at compile time, so classifying a lead byte costs one lookup.
constexpr std::array<lead_class, 256> lead_classes = [] {
    std::array<lead_class, 256> table{};
    for (unsigned b = 0; b < 256; ++b)
        table[b] = classify_lead(b);
    return table;
}();

// Unlike the UTF-16 codec, this accepts U+FFFE and U+FFFF.
constexpr bool is_character(uint32_t u) {
    return u <= 0x10FFFF && !unicode::is_surrogate(u);
}

// The reading side's private word: whether the text's first character has
// been read since the open or the last reset. U+FEFF is a byte-order mark
// only before that, at the very start; inside the text it is a character,
// so that it cannot vanish from between others. A state without the word
// (a bare one in a white-box test) reads every U+FEFF as a mark.
constexpr uint32_t text_started = 1;

bool at_text_start(const generic_iconv_state *st) {
    const auto *word = static_cast<const uint32_t *>(st->from_enc_udata);
    return word == nullptr || (*word & text_started) == 0;
}

void mark_text_started(generic_iconv_state *st) {
    if (auto *word = static_cast<uint32_t *>(st->from_enc_udata))
        *word |= text_started;
}

}  // namespace

// An ill-formed sequence is reported one maximal subpart at a time: the
// lead byte and the continuation bytes that still fit a well-formed
// sequence, so that one bad byte never swallows a good character after it.
int read_utf8_char(generic_iconv_state *st, const unsigned char *inbuf, size_t inbytesleft,
                   uint32_t *inc) {
    check(st != NULL && inbuf != NULL && inbytesleft != 0,
          "st != NULL && inbuf != NULL && inbytesleft != 0", "read_utf8_char");
    const unsigned lead = inbuf[0];
    if (lead < 0x80) {
        mark_text_started(st);
        *inc = lead;
        return 1;
    }
    const lead_class c = lead_classes[lead];
    if (c.length == 0) {
        mark_text_started(st);
        st->status = EILSEQ;
        return 1;
    }
    uint32_t value = lead & (0x7F >> c.length);
    for (int i = 1; i < c.length; ++i) {
        if (static_cast<size_t>(i) == inbytesleft) {
            st->status = EINVAL;
            return 0;
        }
        const unsigned b = inbuf[i];
        const unsigned low = i == 1 ? c.second_low : 0x80;
        const unsigned high = i == 1 ? c.second_high : 0xBF;
        if (b < low || b > high) {
            mark_text_started(st);
            st->status = EILSEQ;
            return i;
        }
        value = value << 6 | (b & 0x3F);
    }
    if (value == unicode::byte_order_mark && at_text_start(st)) {
        *inc = ICV_NO_OUTPUT_INC;  // read again, still the mark
        return c.length;
    }
    mark_text_started(st);
    *inc = value;
    return c.length;
}

int output_utf8_char(generic_iconv_state *st, uint32_t inc, unsigned char *outbuf,
                     size_t outbytesleft) {
    const int len = encoded_length(inc);
    if (outbytesleft < static_cast<size_t>(len)) {
        st->status = E2BIG;
        return 0;
    }
    encode(inc, outbuf);
    return len;
}

int ucs4_to_utf8_inc(uint32_t *inc, const uint32_t *ucs4, size_t ucs4_len) {
    check(ucs4_len == sizeof(unsigned), "ucs4_len == sizeof(unsigned)", "ucs4_to_utf8_inc");
    if (!is_character(*ucs4))
        return 0;
    *inc = *ucs4;
    return 4;
}

}  // namespace icv::utf8

extern "C" constinit const encoding_desc utf8_desc = icv::unicode::code_point_descriptor({
    // One word: whether the text has started (a zero word, as UCS-2's).
    .init_udata = icv::ucs2::init_unicode_udata,
    .read_char = icv::utf8::read_utf8_char,
    .output_char = icv::utf8::output_utf8_char,
    .ucs4_to_inc = icv::utf8::ucs4_to_utf8_inc,
});
