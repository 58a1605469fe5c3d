#include "bench/inputs.h"

#include <iconv.h>

#include <array>
#include <stdexcept>

#include "bench/korean_prose.h"

namespace icv::bench {
namespace {

// Whether the C library converts the unit to JOHAB: its mapping differs from
// ours in a few places (it has no U+005C, for one), and a benchmark input
// must not stop either converter.
bool system_converts(iconv_t cd, uint16_t unit) {
    char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    char out[8];
    char *ip = in, *op = out;
    size_t il = 2, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return iconv(cd, &ip, &il, &op, &ol) == 0;
}

// The units of `units` that the C library converts to `tocode`.
std::vector<uint16_t> system_converts_all(const std::vector<uint16_t> &units, const char *tocode) {
    iconv_t cd = iconv_open(tocode, "UCS-2LE");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("the C library has no UCS-2LE to ") + tocode);
    std::vector<uint16_t> kept;
    for (const uint16_t unit : units)
        if (system_converts(cd, unit))
            kept.push_back(unit);
    iconv_close(cd);
    return kept;
}

std::vector<uint16_t> units_in(uint32_t first, uint32_t last, unit_filter accepts, void *context,
                               bool identical = true) {
    iconv_t cd = iconv_open("JOHAB", "UCS-2LE");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("the C library has no UCS-2LE to JOHAB conversion");
    std::vector<uint16_t> units;
    for (uint32_t u = first; u <= last; ++u) {
        const auto unit = static_cast<uint16_t>(u);
        if (system_converts(cd, unit) == identical && accepts(unit, context) == identical)
            units.push_back(unit);
    }
    iconv_close(cd);
    return units;
}

void append_unit(std::vector<unsigned char> &text, uint16_t unit) {
    text.push_back(static_cast<unsigned char>(unit & 0xFF));
    text.push_back(static_cast<unsigned char>(unit >> 8));
}

uint16_t pick(std::mt19937 &rng, const std::vector<uint16_t> &from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
}

}  // namespace

const char *name_of(text_kind kind) {
    constexpr std::array names{"mixed",   "ascii", "hangul", "symbols", "unmappable",
                               "western", "thai",  "nul",    "prose"};
    return names[static_cast<size_t>(kind)];
}

text_source::text_source(unit_filter accepts, void *context)
    : ascii_(units_in(0x20, 0x7E, accepts, context)),
      hangul_(units_in(0xAC00, 0xD7A3, accepts, context)),
      symbols_(units_in(0x00A1, 0x33FF, accepts, context)),
      // Characters JOHAP92 lacks: Latin letters with diacritics, Cyrillic, the euro sign.
      unmappable_{0x00E9, 0x00E8, 0x00F1, 0x00FC, 0x0107, 0x0161, 0x0434, 0x0436, 0x20AC},
      // Latin letters with diacritics that neither converter has.
      accented_(units_in(0x00C0, 0x00FF, accepts, context, false)),
      // Thai letters, vowels and tone marks: none is in either table.
      thai_(units_in(0x0E01, 0x0E4B, accepts, context, false)),
      common_syllables_(system_converts_all(hangul_, "EUC-KR")) {
    const std::vector<uint16_t> hanja = units_in(0x4E00, 0x9FFF, accepts, context);
    symbols_.insert(symbols_.end(), hanja.begin(), hanja.end());
}

// Korean prose-like text: words of Hangul or ASCII letters between spaces
// and punctuation, a few percent symbols and Hanja.
uint16_t text_source::next(text_kind kind, std::mt19937 &rng, unsigned &word_left,
                           bool &hangul_word) const {
    switch (kind) {
        case text_kind::western:
        case text_kind::thai:
        case text_kind::nul:
        case text_kind::prose:
            break;  // made by next_prose, korean_prose or as a constant
        case text_kind::ascii:
            return pick(rng, ascii_);
        case text_kind::hangul:
            return pick(rng, hangul_);
        case text_kind::symbols:
            return pick(rng, symbols_);
        case text_kind::unmappable:
            return rng() % 2 ? pick(rng, unmappable_) : pick(rng, hangul_);
        case text_kind::mixed:
            break;
    }
    if (word_left == 0) {
        word_left = 2 + rng() % 6;
        hangul_word = rng() % 2 == 0;
        return rng() % 8 == 0 ? '.' : ' ';
    }
    --word_left;
    if (rng() % 100 < 4)
        return pick(rng, symbols_);
    return hangul_word ? pick(rng, hangul_) : static_cast<uint16_t>('a' + rng() % 26);
}

// Prose: words between spaces, sentences of 6 to 17 words. Western words
// are Latin letters with about one in 57 replaced by an accented letter
// (1.5 % of all characters); Thai words run together, a space every few.
uint16_t text_source::next_prose(text_kind kind, std::mt19937 &rng, unsigned &word_left,
                                 unsigned &words_in_sentence) const {
    const bool thai = kind == text_kind::thai;
    if (word_left == 0) {
        word_left = thai ? 6 + rng() % 20 : 2 + rng() % 8;
        if (words_in_sentence == 0) {
            words_in_sentence = 6 + rng() % 12;
            return '.';
        }
        --words_in_sentence;
        return rng() % 10 == 0 ? ',' : ' ';
    }
    --word_left;
    if (thai)
        return pick(rng, thai_);
    if (rng() % 1000 < 18)
        return pick(rng, accented_);
    return static_cast<uint16_t>('a' + rng() % 26);
}

std::vector<unsigned char> text_source::make_text(text_kind kind, size_t bytes) const {
    std::mt19937 rng(12345);
    if (kind == text_kind::prose) {
        korean_prose korean(syllables_by_frequency(common_syllables_), symbols_);
        std::vector<uint16_t> units;
        while (2 * units.size() < bytes)
            korean.append_word(rng, units);
        units.resize(bytes / 2);
        std::vector<unsigned char> text;
        text.reserve(bytes);
        for (const uint16_t unit : units)
            append_unit(text, unit);
        return text;
    }
    unsigned word_left = 0, words_in_sentence = 0;
    bool hangul_word = false;
    const bool prose = kind == text_kind::western || kind == text_kind::thai;
    std::vector<unsigned char> text;
    text.reserve(bytes);
    while (text.size() + 2 <= bytes) {
        const uint16_t unit = kind == text_kind::nul ? 0
                              : prose ? next_prose(kind, rng, word_left, words_in_sentence)
                                      : next(kind, rng, word_left, hangul_word);
        append_unit(text, unit);
    }
    return text;
}

}  // namespace icv::bench
