#include "encodings/JOHAP92.h"

#include <cerrno>
#include <iterator>
#include <span>

#include "encodings/encoding_common.h"
#include "encodings/johap92_reading.h"
#include "encodings/johap92_tables.h"
#include "encodings/johap92_unit_codes.h"
#include "generic_iconv/replacement_texts.h"

namespace icv::johap92 {
namespace {

// Built once for the modules that only write JOHAP92 and once for those that
// read it: these check every code and carry the full reverse table; the
// others keep the plain reading over the one-entry placeholder.
constexpr bool checks_codes = ICV_JOHAP92_READS != 0;

// Signed bounds, length from the table itself: the table may hold a single
// placeholder entry.
bool search(std::span<const icv_map_entry> table, uint32_t key, uint32_t *value) {
    long lo = 0;
    long hi = static_cast<long>(table.size()) - 1;
    while (lo <= hi) {
        const long mid = lo + (hi - lo) / 2;
        const uint32_t probe = table[static_cast<size_t>(mid)].key;
        if (key < probe) {
            hi = mid - 1;
        } else if (key > probe) {
            lo = mid + 1;
        } else {
            *value = table[static_cast<size_t>(mid)].value;
            return true;
        }
    }
    return false;
}

uint32_t syllable_value(uint32_t x) {
    const uint32_t initial = ((x >> 10) & 0x1F) - 2;
    uint32_t vowel = (x >> 5) & 0x1F;
    vowel -= vowel < 8 ? 3 : vowel < 16 ? 5 : vowel < 24 ? 7 : 9;
    uint32_t final = x & 0x1F;
    final -= final < 18 ? 1 : 2;
    return 0xAC00 + initial * 588 + vowel * 28 + final;
}

// A byte that starts nothing is illegal by itself, so that the next byte is
// read afresh; a lead byte with a trail byte outside its ranges is illegal
// with both.
int checked_length(generic_iconv_state *st, const unsigned char *inbuf, size_t inbytesleft) {
    const lead_kind kind = kind_of_lead(inbuf[0]);
    if (kind == lead_kind::none) {
        st->status = EILSEQ;
        return 1;
    }
    if (inbytesleft < 2) {
        st->status = EINVAL;
        return 0;
    }
    if (!is_valid_trail(kind, inbuf[1]))
        st->status = EILSEQ;
    return 2;
}

// The character of a two-byte code, 0 where no character stands.
uint32_t checked_value(uint32_t x) {
    const uint32_t lead = x >> 8, trail = x & 0xFF;
    const lead_kind kind = x <= 0xFFFF ? kind_of_lead(lead) : lead_kind::none;
    if (kind == lead_kind::none || !is_valid_trail(kind, trail))
        return 0;
    uint32_t value = 0;
    switch (kind) {
        case lead_kind::hangul:
            return hangul_code_value(x);
        case lead_kind::user_defined:
            return user_defined_value(trail);
        default:
            return search(njh2utf_tbl, x, &value) ? value : 0;
    }
}

}  // namespace

int read_johap92_char(generic_iconv_state *st, const unsigned char *inbuf, size_t inbytesleft,
                      uint32_t *inc) {
    check(st != NULL && inbuf != NULL && inbytesleft != 0,
          "st != NULL && inbuf != NULL && inbytesleft != 0", "read_johap92_char");
    int ret_len = 1;
    if (checks_codes && inbuf[0] >= 0x80) {
        ret_len = checked_length(st, inbuf, inbytesleft);
        if (st->status != 0)
            return ret_len;
    } else if (inbuf[0] >= 0x80) {
        if (inbytesleft < 2) {
            st->status = EINVAL;
            return 0;
        }
        if (inbuf[0] == user_defined_lead && !is_valid_trail(lead_kind::user_defined, inbuf[1])) {
            st->status = EILSEQ;
            return 2;
        }
        ret_len = 2;
    }
    check(ret_len != 0, "ret_len != 0", "read_johap92_char");
    mb_to_inc(inbuf, static_cast<size_t>(ret_len), inc);
    return ret_len;
}

int output_johap92_char(generic_iconv_state *st, uint32_t inc, unsigned char *outbuf,
                        size_t outbytesleft) {
    const size_t count = inc_length(inc);
    if (count > outbytesleft) {
        st->status = E2BIG;
        return 0;
    }
    put_inc(inc, count, outbuf);
    return static_cast<int>(count);
}

int johap92_inc_to_ucs4(uint32_t *ucs4, size_t *ucs4_len, uint32_t x) {
    uint32_t value = 0;
    if (checks_codes && x >= 0x80) {
        value = checked_value(x);
        if (value == 0)
            return 0;
    } else if (x < 0x80) {
        value = x;
    } else if (((x >> 8) & 0xFF) == user_defined_lead) {
        const uint32_t trail = x & 0xFF;
        if (trail < 0x31)
            return 0;
        value = user_defined_value(trail);
    } else if (x <= 0xD3FE) {
        value = syllable_value(x);
    } else if (!search(njh2utf_tbl, x, &value)) {
        return 0;
    }
    *ucs4 = value;
    *ucs4_len = sizeof(uint32_t);
    return 4;
}

// The generated unit lookup holds code_of() for every unit, the table
// search included.
int ucs4_to_johap92_inc(uint32_t *inc, const uint32_t *ucs4, size_t) {
    const uint32_t u = *ucs4;
    if (u > 0xFFFF)
        return 0;
    const uint32_t code = code_of_unit(u);
    if (code == 0 && u != 0)
        return 0;
    *inc = code;
    return 4;
}

}  // namespace icv::johap92

using namespace icv;

extern "C" constinit const encoding_desc johap92_desc = {
    .non_id_chars = GENERIC_UCS4_NON_ID_CHARS.data(),
    .non_id_chars_len = byte_length(GENERIC_UCS4_NON_ID_CHARS),
    .non_id_prefix = GENERIC_NON_ID_UCS4_REPLACE_PREFIX.data(),
    .non_id_prefix_len = byte_length(GENERIC_NON_ID_UCS4_REPLACE_PREFIX),
    .illegal_prefix = GENERIC_ILLEGAL_UCS4_REPLACE_PREFIX.data(),
    .illegal_prefix_len = byte_length(GENERIC_ILLEGAL_UCS4_REPLACE_PREFIX),
    .hex_to_int = ascii_hex_to_int,
    .init_udata = nullptr,
    .save_udata = nullptr,
    .restore_udata = nullptr,
    .read_char = johap92::read_johap92_char,
    .read_wchar = nullptr,
    .output_char = johap92::output_johap92_char,
    .output_wchar = nullptr,
    .output_reset = nullptr,
    .inc_to_ucs4 = johap92::johap92_inc_to_ucs4,
    .ucs4_to_inc = johap92::ucs4_to_johap92_inc,
};
