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

// Without branches: the bytes of text are not predictable.
bool is_ascii_letter(unsigned b) {
    return ((b | 0x20) - 'a') < 26;
}

// What the loop counts at every two-byte character, kept apart from the
// tally so that the counters stay in registers.
struct wide_counts {
    size_t common = 0, other = 0, wide = 0, letter_like = 0, word_like = 0;

    void add_to(text_tally &t) const {
        t.by_kind[static_cast<size_t>(char_kind::common_syllable)] += common;
        t.by_kind[static_cast<size_t>(char_kind::other_syllable)] += other;
        t.wide += wide;
        t.letter_like += letter_like;
        t.word_like += word_like;
    }
};

// Counts a two-byte character at `at`: its kind, and whether it stands as
// a Korean word does or as a letter of a Western word. Most are syllables,
// counted without a branch on which of them.
void count_wide(text_tally &t, wide_counts &c, std::span<const unsigned char> bytes, size_t at,
                decoded d, bool previous_wide) {
    const uint32_t syllable = d.value - 0xAC00;
    if (syllable <= 0xD7A3 - 0xAC00) {
        const size_t other = ~ksx1001::syllable_bits[syllable / 64] >> (syllable % 64) & 1;
        c.other += other;
        c.common += 1 - other;
    } else {
        t.count(kind_of_character(d.value));
    }
    ++c.wide;
    if (d.extension && t.extension++ == 0)
        t.first_extension = at;
    const size_t next = at + 2;
    const unsigned after = next < bytes.size() ? bytes[next] : ' ';
    // Counted as numbers, without a branch.
    const unsigned letter_before = !previous_wide && at > 0 && is_ascii_letter(bytes[at - 1]);
    const unsigned letter = letter_before | unsigned{is_ascii_letter(after)};
    const unsigned word =
        unsigned{previous_wide} | unsigned{after >= 0x80} | unsigned{bytes[at + 1] >= 0x80};
    c.letter_like += letter;
    c.word_like += (1 - letter) & word;
}

// False at a control byte: binary data, where no reading goes on.
bool count_ascii(text_tally &t, unsigned b, size_t at) {
    const char_kind kind = kind_of_ascii(b);
    if (kind == char_kind::control) {
        t.first_control = at;
        return false;
    }
    t.ascii_letters += is_ascii_letter(b);
    t.count(kind);
    return true;
}

// Both sets keep ASCII in single bytes and put every other character in a
// lead byte from 0x80 on and one trail byte; `decode` knows their codes.
template <typename Decode>
text_tally tally_two_byte_text(std::span<const unsigned char> bytes, bool more_follows,
                               Decode decode) {
    text_tally t;
    wide_counts c;
    bool previous_wide = false;
    for (size_t i = 0; i < bytes.size();) {
        const unsigned b = bytes[i];
        if (b < 0x80) {
            if (!count_ascii(t, b, i))
                break;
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
        count_wide(t, c, bytes, i, d, previous_wide);
        previous_wide = true;
        i += 2;
    }
    c.add_to(t);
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

char_kind kind_of_korean_character(uint32_t u) {
    if (u >= 0xAC00 && u <= 0xD7A3)
        return is_ksx1001_syllable(u) ? char_kind::common_syllable : char_kind::other_syllable;
    return kind_of_character(u);
}

size_t first_uhc_extension(std::span<const unsigned char> bytes) {
    for (size_t i = 0; i + 1 < bytes.size();) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        const decoded d = uhc_code(bytes[i], bytes[i + 1]);
        if (d.value == 0)
            return no_offset;
        if (d.extension)
            return i;
        i += 2;
    }
    return no_offset;
}

text_tally read_as_johab(std::span<const unsigned char> bytes, bool more_follows) {
    return tally_two_byte_text(bytes, more_follows, johab_code);
}

text_tally read_as_uhc(std::span<const unsigned char> bytes, bool more_follows) {
    return tally_two_byte_text(bytes, more_follows, uhc_code);
}

}  // namespace icv::detect
