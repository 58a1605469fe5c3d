#include "host/src/detect/text_tally.h"

namespace icv::detect {
namespace {

struct kind_range {
    uint32_t first, last;
    char_kind kind;
};

// Where the characters a Korean text holds lie in Unicode; what lies
// elsewhere is `other`. The symbols are the blocks KS X 1001 draws from.
constexpr kind_range kind_ranges[] = {
    {0x0080, 0x009F, char_kind::control}, {0x00A0, 0x024F, char_kind::symbol},
    {0x02B0, 0x02FF, char_kind::symbol},  {0x0370, 0x03FF, char_kind::symbol},
    {0x0400, 0x04FF, char_kind::symbol},  {0x1100, 0x11FF, char_kind::jamo},
    {0x2000, 0x27BF, char_kind::symbol},  {0x3000, 0x30FF, char_kind::symbol},
    {0x3131, 0x318E, char_kind::jamo},    {0x3200, 0x33FF, char_kind::symbol},
    {0x4E00, 0x9FFF, char_kind::hanja},   {0xAC00, 0xD7A3, char_kind::other_syllable},
    {0xD800, 0xDFFF, char_kind::control}, {0xE000, 0xF8FF, char_kind::user_defined},
    {0xF900, 0xFAFF, char_kind::hanja},   {0xFF00, 0xFFEF, char_kind::symbol},
    {0xFFF0, 0xFFFF, char_kind::control},
};

constexpr char_kind kind_by_ranges(uint32_t u) {
    for (const kind_range &r : kind_ranges)
        if (u >= r.first && u <= r.last)
            return r.kind;
    return char_kind::other;
}

// The kind of each block of 256 characters that holds one kind only, and
// `mixed` for the few that a range starts or ends inside, so that most
// characters take one lookup.
constexpr uint8_t mixed = 0xFF;
constexpr bool splits(uint32_t block, uint32_t edge) {
    return edge > block << 8 && edge < (block + 1) << 8;
}
constexpr std::array<uint8_t, 256> kind_of_block = [] {
    std::array<uint8_t, 256> t{};
    for (uint32_t block = 0; block < 256; ++block) {
        bool same = block != 0;  // ASCII needs its own test
        for (const kind_range &r : kind_ranges)
            same = same && !splits(block, r.first) && !splits(block, r.last + 1);
        t[block] = same ? static_cast<uint8_t>(kind_by_ranges(block << 8)) : mixed;
    }
    return t;
}();

}  // namespace

char_kind kind_of_character(uint32_t u) {
    if (u < 0x80)
        return kind_of_ascii(u);
    const uint8_t block = kind_of_block[(u >> 8) & 0xFF];
    return block != mixed && u <= 0xFFFF ? static_cast<char_kind>(block) : kind_by_ranges(u);
}

bool looks_korean(const text_tally &t) {
    if (!t.valid || t.first_control != no_offset || t.common() == 0)
        return false;
    const size_t korean = t.syllables() + t.of(char_kind::hanja) + t.of(char_kind::jamo);
    return 2 * korean >= t.wide && t.word_like > 0 && t.word_like >= 2 * t.letter_like;
}

}  // namespace icv::detect
