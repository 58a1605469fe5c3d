#include "host/src/detect/unicode_readings.h"

#include <cstdint>

#include "encodings/UTF-8.h"
#include "host/src/detect/legacy_readings.h"

namespace icv::detect {
namespace {

// The length of the valid sequence at `at`, 0 for an illegal one, or the
// bytes left when the end cuts a sequence that was valid so far (which
// `cut` then says).
size_t utf8_sequence(std::span<const unsigned char> bytes, size_t at, bool &cut) {
    const utf8::lead_class lead = utf8::classify_lead(bytes[at]);
    if (lead.length == 0)
        return 0;
    for (size_t k = 1; k < lead.length; ++k) {
        if (at + k == bytes.size()) {
            cut = true;
            return k;
        }
        const unsigned b = bytes[at + k];
        const bool fits =
            k == 1 ? b >= lead.second_low && b <= lead.second_high : b >= 0x80 && b <= 0xBF;
        if (!fits)
            return 0;
    }
    return lead.length;
}

bool is_hangul_syllable_utf8(std::span<const unsigned char> bytes, size_t at) {
    // U+AC00..U+D7A3: EA B0 80 .. ED 9E A3.
    const uint32_t u =
        (bytes[at] & 0x0Fu) << 12 | (bytes[at + 1] & 0x3Fu) << 6 | (bytes[at + 2] & 0x3Fu);
    return u >= 0xAC00 && u <= 0xD7A3;
}

}  // namespace

utf8_tally read_as_utf8(std::span<const unsigned char> bytes, bool more_follows) {
    utf8_tally t;
    for (size_t i = 0; i < bytes.size();) {
        if (bytes[i] < 0x80) {
            if (kind_of_ascii(bytes[i]) == char_kind::control) {
                t.first_control = i;  // binary data: no text to read on
                break;
            }
            ++i;
            continue;
        }
        bool cut = false;
        const size_t length = utf8_sequence(bytes, i, cut);
        if (cut && more_follows) {
            t.cut = true;
            break;
        }
        if (length == 0 || cut) {
            t.valid = false;
            t.first_illegal = i;
            break;
        }
        ++t.multibyte;
        t.longest = std::max(t.longest, length);
        t.syllables += length == 3 && is_hangul_syllable_utf8(bytes, i);
        i += length;
    }
    return t;
}

text_tally read_as_utf16(std::span<const unsigned char> bytes, bool more_follows,
                         byte_order order) {
    text_tally t;
    const auto unit_at = [&](size_t at) {
        const uint32_t first = bytes[at], second = bytes[at + 1];
        return order == byte_order::little ? first | second << 8 : first << 8 | second;
    };
    const size_t whole = bytes.size() & ~size_t{1};
    for (size_t i = 0; i < whole; i += 2) {
        const uint32_t u = unit_at(i);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 2 == whole && more_follows)
                break;
            const uint32_t low = i + 2 < whole ? unit_at(i + 2) : 0;
            if (low < 0xDC00 || low > 0xDFFF) {
                t.refuse(i);
                return t;
            }
            t.count(char_kind::other);
            ++t.wide;
            i += 2;
            continue;
        }
        const char_kind kind = kind_of_korean_character(u);
        if (kind == char_kind::control) {
            t.first_control = i;  // no text: the rest need not be read
            return t;
        }
        t.wide += u >= 0x80;
        t.count(kind);
    }
    if (whole != bytes.size() && !more_follows)
        t.refuse(whole);
    return t;
}

bool looks_like_utf16_text(const text_tally &t) {
    const size_t units = t.ascii() + t.wide;
    if (!t.valid || t.first_control != no_offset || units == 0)
        return false;
    const size_t rare = t.of(char_kind::other) + t.of(char_kind::user_defined);
    // Not Hanja: pairs of ASCII letters read as one unit are Hanja too.
    const size_t carrying = t.ascii() + t.syllables();
    return 10 * rare <= units && 2 * carrying >= units;
}

}  // namespace icv::detect
