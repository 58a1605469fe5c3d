#include "host/src/detect/text_tally.h"

#include <utility>

namespace icv::detect {
namespace {

// How often each kind comes in prose, roughly, as ln(share / characters of
// the kind): nearly all syllables are among the 2350; Hanja, symbols and lone
// letters are rare. The weights only need to be of the right size for one
// reading of the same bytes to beat another.
struct kind_weight {
    char_kind kind;
    double log_share;
};

constexpr kind_weight weights[] = {
    {char_kind::ascii_text, -5.298},       // 0.3 of prose, 60 characters
    {char_kind::control, -20.723},         // 1e-09 of prose, 1 characters
    {char_kind::common_syllable, -8.273},  // 0.6 of prose, 2350 characters
    {char_kind::other_syllable, -13.690},  // 0.01 of prose, 8822 characters
    {char_kind::jamo, -10.146},            // 0.002 of prose, 51 characters
    {char_kind::hanja, -13.100},           // 0.01 of prose, 4888 characters
    {char_kind::symbol, -10.806},          // 0.02 of prose, 986 characters
    {char_kind::user_defined, -16.749},    // 1e-05 of prose, 188 characters
    {char_kind::other, -16.811},           // 0.001 of prose, 20000 characters
};

}  // namespace

char_kind kind_of_ascii(unsigned byte) {
    const bool text =
        byte >= 0x20 ? byte != 0x7F
                     : byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f' || byte == '\v';
    return text ? char_kind::ascii_text : char_kind::control;
}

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

}  // namespace

char_kind kind_of_character(uint32_t u) {
    if (u < 0x80)
        return kind_of_ascii(u);
    for (const kind_range &r : kind_ranges)
        if (u >= r.first && u <= r.last)
            return r.kind;  // a syllable's caller tells the 2350 apart
    return char_kind::other;
}

double log_weight(char_kind kind) {
    for (const kind_weight &w : weights)
        if (w.kind == kind)
            return w.log_share;
    return weights[1].log_share;
}

void text_tally::count(char_kind kind) {
    // Where each kind is counted; controls only weigh.
    static constexpr std::pair<char_kind, size_t text_tally::*> counters[] = {
        {char_kind::ascii_text, &text_tally::ascii},
        {char_kind::common_syllable, &text_tally::common},
        {char_kind::other_syllable, &text_tally::other_syllables},
        {char_kind::jamo, &text_tally::jamo},
        {char_kind::hanja, &text_tally::hanja},
        {char_kind::symbol, &text_tally::symbols},
        {char_kind::user_defined, &text_tally::user_defined},
        {char_kind::other, &text_tally::others},
    };
    log_likelihood += log_weight(kind);
    for (const auto &[k, counter] : counters)
        if (k == kind)
            ++(this->*counter);
}

bool looks_korean(const text_tally &t) {
    if (!t.valid || t.first_control != no_offset || t.common == 0)
        return false;
    const size_t korean = t.syllables() + t.hanja + t.jamo;
    return 2 * korean >= t.wide && t.word_like > 0 && t.word_like >= 2 * t.letter_like;
}

}  // namespace icv::detect
