#include "host/src/detect/legacy_readings.h"

#include <iterator>

#include "encodings/johap92_code_pages.h"
#include "encodings/ksx1001_sets.h"

namespace icv::detect {
namespace {

struct decoded {
    uint32_t value = 0;  // 0: no character has this code
    bool extension = false;
};

bool is_ascii_letter(unsigned b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

char_kind kind_of_code_value(uint32_t u) {
    const char_kind kind = kind_of_character(u);
    if (kind == char_kind::other_syllable && is_ksx1001_syllable(u))
        return char_kind::common_syllable;
    return kind;
}

// Counts a two-byte character at `at`: its kind, and whether it stands as
// a Korean word does or as a letter of a Western word.
void count_wide(text_tally &t, std::span<const unsigned char> bytes, size_t at, decoded d,
                bool previous_wide) {
    t.count(kind_of_code_value(d.value));
    ++t.wide;
    if (d.extension && t.extension++ == 0)
        t.first_extension = at;
    const size_t next = at + 2;
    const bool letter_before = !previous_wide && at > 0 && is_ascii_letter(bytes[at - 1]);
    const bool letter_after = next < bytes.size() && is_ascii_letter(bytes[next]);
    const bool wide_after = next < bytes.size() && bytes[next] >= 0x80;
    if (letter_before || letter_after)
        ++t.letter_like;
    else if (previous_wide || wide_after || bytes[at + 1] >= 0x80)
        ++t.word_like;
}

void count_ascii(text_tally &t, unsigned b, size_t at) {
    const char_kind kind = kind_of_ascii(b);
    if (kind == char_kind::control && t.first_control == no_offset)
        t.first_control = at;
    t.ascii_letters += is_ascii_letter(b);
    t.count(kind);
}

// Both sets keep ASCII in single bytes and put every other character in a
// lead byte from 0x80 on and one trail byte; `decode` knows their codes.
template <typename Decode>
text_tally tally_two_byte_text(std::span<const unsigned char> bytes, bool more_follows,
                               Decode decode) {
    text_tally t;
    bool previous_wide = false;
    for (size_t i = 0; i < bytes.size();) {
        const unsigned b = bytes[i];
        if (b < 0x80) {
            count_ascii(t, b, i);
            previous_wide = false;
            ++i;
            continue;
        }
        if (i + 1 == bytes.size()) {
            if (!more_follows)
                t.refuse(i);
            break;
        }
        const decoded d = decode(b, bytes[i + 1]);
        if (d.value == 0) {
            t.refuse(i);
            break;
        }
        count_wide(t, bytes, i, d, previous_wide);
        previous_wide = true;
        i += 2;
    }
    return t;
}

decoded johab_code(unsigned lead, unsigned trail) {
    return {johap92::code_pages[lead - 0x80][trail]};
}

// The Unified Hangul Code's trail bytes after a lead below 0xA1 (178 of
// them), of which a lead from 0xA1 on takes the first 84 outside KS X 1001.
int extension_trail_index(unsigned trail) {
    if (trail >= 0x41 && trail <= 0x5A)
        return static_cast<int>(trail - 0x41);
    if (trail >= 0x61 && trail <= 0x7A)
        return static_cast<int>(trail - 0x61 + 26);
    if (trail >= 0x81 && trail <= 0xFE)
        return static_cast<int>(trail - 0x81 + 52);
    return -1;
}

constexpr unsigned full_rows = 0xA1 - 0x81;  // leads 0x81..0xA0
constexpr int full_row_size = 178, short_row_size = 84;
constexpr size_t extension_count = std::size(ksx1001::other_syllables);

// The syllables KS X 1001 lacks, in order: 178 a lead from 0x81 to 0xA0,
// then 84 a lead from 0xA1 until they run out (in the lead 0xC6).
decoded uhc_code(unsigned lead, unsigned trail) {
    if (lead >= 0xA1 && trail >= 0xA1 && lead <= 0xFE && trail <= 0xFE)
        return {ksx1001::chars[lead - 0xA1][trail - 0xA1]};
    const int t = extension_trail_index(trail);
    if (lead < 0x81 || t < 0 || (lead >= 0xA1 && t >= short_row_size))
        return {};
    const size_t index = lead < 0xA1
                             ? (lead - 0x81) * size_t{full_row_size} + static_cast<size_t>(t)
                             : full_rows * size_t{full_row_size} +
                                   (lead - 0xA1) * size_t{short_row_size} + static_cast<size_t>(t);
    if (index >= extension_count)
        return {};
    return {ksx1001::other_syllables[index], true};
}

}  // namespace

bool is_ksx1001_syllable(uint32_t u) {
    const uint32_t i = u - 0xAC00;
    return (ksx1001::syllable_bits[i / 64] >> (i % 64) & 1) != 0;
}

text_tally read_as_johab(std::span<const unsigned char> bytes, bool more_follows) {
    return tally_two_byte_text(bytes, more_follows, johab_code);
}

text_tally read_as_uhc(std::span<const unsigned char> bytes, bool more_follows) {
    return tally_two_byte_text(bytes, more_follows, uhc_code);
}

}  // namespace icv::detect
