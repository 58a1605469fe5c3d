/*
 * Works out which character, if any, a JOHAP92 lead and trail byte stand for, and which class the
 * sequence belongs to. The lead picks the area; Hangul, symbol and Hanja codes are then looked up
 * in maps made by inverting the expected forward conversion, while single jamo are computed from
 * their bit fields and ICU character names. Each map is built on first use and constant
 * afterwards, so calls may come in any order.
 */
#include "tests/reverse/expected_reverse.h"

#include <unicode/uchar.h>

#include <array>
#include <stdexcept>

#include "tests/codecs/expected_johap92.h"

namespace icv::test {
namespace {

// Indexed by vowel in Unicode order. The field skips 8, 9, 16, 17, 24 and 25, so index 5 gives 10
// and no plain offset would do.
constexpr std::array<uint32_t, 21> vowel_field = {3,  4,  5,  6,  7,  10, 11, 12, 13, 14, 15,
                                                  18, 19, 20, 21, 22, 23, 26, 27, 28, 29};
// Index 0 means no final consonant; 18 is skipped, so index 17 gives 19.
constexpr std::array<uint32_t, 28> final_field = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                  11, 12, 13, 14, 15, 16, 17, 19, 20, 21,
                                                  22, 23, 24, 25, 26, 27, 28, 29};
// Field values for an absent part. The final one equals final_field[0], as a syllable without a
// final has the same field.
constexpr uint32_t fill_initial = 1, fill_vowel = 2, fill_final = 1;

// Three fields of five bits under a set top bit: 2, 3, 1 gives 0x8861. Nothing is masked, so each
// argument must be below 32.
uint32_t hangul_code(uint32_t initial, uint32_t vowel, uint32_t final) {
    return 0x8000 | initial << 10 | vowel << 5 | final;
}

std::string unicode_name(uint32_t c) {
    char name[128];
    // ICU functions do nothing when handed a failure status, so it has to start out as success.
    UErrorCode status = U_ZERO_ERROR;
    u_charName(static_cast<UChar32>(c), U_UNICODE_CHAR_NAME, name, sizeof name, &status);
    if (U_FAILURE(status))
        throw std::runtime_error("no name for a jamo");
    return name;
}

// "HANGUL CHOSEONG KIYEOK" -> the character named "HANGUL LETTER KIYEOK".
uint32_t letter_of(uint32_t conjoining, const std::string &role) {
    const std::string name = unicode_name(conjoining);
    const std::string prefix = "HANGUL " + role + " ";
    // Also rejects a code point without a name, for which ICU reports an empty string and no
    // failure.
    if (name.rfind(prefix, 0) != 0)
        throw std::runtime_error("unexpected jamo name " + name);
    const std::string letter = "HANGUL LETTER " + name.substr(prefix.size());
    UErrorCode status = U_ZERO_ERROR;
    const UChar32 c = u_charFromName(U_UNICODE_CHAR_NAME, letter.c_str(), &status);
    if (U_FAILURE(status))
        throw std::runtime_error("no character named " + letter);
    return static_cast<uint32_t>(c);
}

// 78 values and 110 values, together 188: two rows of 94 cells for each lead.
bool is_writer_trail(uint32_t trail) {
    return (trail >= 0x31 && trail <= 0x7E) || (trail >= 0x91 && trail <= 0xFE);
}

// The row and cell a symbol or Hanja code stands for, if its trail is one.
std::optional<ksx1001_position> position_of(uint32_t lead, uint32_t trail) {
    const bool symbol = lead >= 0xD9 && lead <= 0xDE;
    const int first_row = symbol ? 1 : 42;
    // Each lead covers two rows. The lower one has its cells 1 to 78 at trails 0x31 to 0x7E and 79
    // to 94 at 0x91 to 0xA0; the upper one starts at 0xA1. So 0xD9 0x91 is row 1, cell 79, and
    // lead 0xE0 begins at row 42.
    const int pair = static_cast<int>(lead - (symbol ? 0xD9 : 0xE0));
    if (trail >= 0xA1 && trail <= 0xFE)
        return ksx1001_position{first_row + 2 * pair + 1, static_cast<int>(trail - 0xA0)};
    if (trail >= 0x31 && trail <= 0x7E)
        return ksx1001_position{first_row + 2 * pair, static_cast<int>(trail - 0x30)};
    if (trail >= 0x91 && trail <= 0xA0)
        return ksx1001_position{first_row + 2 * pair, static_cast<int>(trail - 0x42)};
    return std::nullopt;
}

const std::map<uint32_t, uint32_t> &syllable_codes() {
    static const std::map<uint32_t, uint32_t> codes = [] {
        std::map<uint32_t, uint32_t> m;
        for (uint32_t u = 0xAC00; u <= 0xD7A3; ++u)
            m.emplace(johab_syllable_code(u), u);
        return m;
    }();
    return codes;
}

// Symbol and Hanja codes with their table key and position.
const std::map<uint32_t, expected_entry> &table_codes() {
    static const std::map<uint32_t, expected_entry> codes = [] {
        std::map<uint32_t, expected_entry> m;
        // Lower codes are left out because expected_read answers Hangul leads, which end at 0xD3,
        // from the other maps.
        for (const auto &[key, e] : expected_forward_table())
            if (e.code > 0xD3FE)
                m.emplace(e.code, e);
        return m;
    }();
    return codes;
}

bool has_own_key(ksx1001_position p) {
    for (const substituted_key &s : substituted_keys)
        if (s.at == p)
            return true;
    return false;
}

expected_reading expected_table_read(uint32_t lead, uint32_t trail) {
    const bool symbol = lead <= 0xDE;
    const std::optional<ksx1001_position> at = position_of(lead, trail);
    if (!at)
        return {sequence_class::bad_trail, std::nullopt};
    const auto found = table_codes().find(lead << 8 | trail);
    // Every Hanja position must have a character, so a gap there means a broken table and throws;
    // gaps among the symbols are legitimate and get a class of their own.
    if (found == table_codes().end()) {
        if (!symbol)
            throw std::logic_error("a Hanja position without a character");
        return {is_later_addition(*at) ? sequence_class::later_addition
                                       : sequence_class::symbol_unassigned,
                std::nullopt};
    }
    const uint32_t key = found->second.key;
    if (!symbol)
        return {sequence_class::hanja, key};
    // Tested before the row, so a substituted key takes precedence over the row 4 class.
    if (has_own_key(*at))
        return {sequence_class::symbol_own_key, key};
    return {at->row == 4 ? sequence_class::row4_jamo : sequence_class::symbol, key};
}

}  // namespace

std::string name_of(sequence_class c) {
    // Indexed by the enum value, so the order must follow that of sequence_class.
    static const char *const names[] = {"ascii",        "lone lead",      "starts nothing",
                                        "syllable",     "fill jamo",      "hangul no character",
                                        "user-defined", "symbol",         "symbol own key",
                                        "row 4 jamo",   "later addition", "symbol unassigned",
                                        "hanja",        "bad trail"};
    return names[static_cast<int>(c)];
}

const std::map<uint32_t, uint32_t> &fill_jamo_codes() {
    static const std::map<uint32_t, uint32_t> codes = [] {
        std::map<uint32_t, uint32_t> m;
        // Initial fields start at 2 because 1 is the fill: the first consonant alone is 0x8841.
        for (uint32_t l = 0; l < 19; ++l)
            m.emplace(hangul_code(l + 2, fill_vowel, fill_final),
                      letter_of(0x1100 + l, "CHOSEONG"));
        for (uint32_t v = 0; v < 21; ++v)
            m.emplace(hangul_code(fill_initial, vowel_field[v], fill_final),
                      letter_of(0x1161 + v, "JUNGSEONG"));
        // Starts at 1 to pass over "no final"; U+11A8 is the first final, hence the t - 1. The
        // first code is 0x8442.
        for (uint32_t t = 1; t < 28; ++t)
            m.emplace(hangul_code(fill_initial, fill_vowel, final_field[t]),
                      letter_of(0x11A8 + t - 1, "JONGSEONG"));
        return m;
    }();
    return codes;
}

expected_reading expected_read(uint32_t lead, std::optional<uint32_t> trail) {
    // These leads are the ones whose initial field runs from 1, the fill, to 20.
    const bool hangul = lead >= 0x84 && lead <= 0xD3;
    const bool table = lead >= 0xD8 && lead <= 0xF9 && lead != 0xDF;
    if (lead < 0x80)
        return {sequence_class::ascii, lead};
    // Comes before the trail check, so a lone 0xDF starts nothing and is not a lone lead.
    if (!hangul && !table)
        return {sequence_class::starts_nothing, std::nullopt};
    if (!trail)
        return {sequence_class::lone_lead, std::nullopt};
    const uint32_t code = lead << 8 | *trail;
    if (hangul) {
        if (const auto s = syllable_codes().find(code); s != syllable_codes().end())
            return {sequence_class::syllable, s->second};
        if (const auto j = fill_jamo_codes().find(code); j != fill_jamo_codes().end())
            return {sequence_class::fill_jamo, j->second};
        // Under a Hangul lead an unknown trail gets this class, never bad_trail.
        return {sequence_class::hangul_no_character, std::nullopt};
    }
    if (lead == 0xD8) {
        if (!is_writer_trail(*trail))
            return {sequence_class::bad_trail, std::nullopt};
        // Closes the gap between the two trail ranges: 0x7E gives 77 and 0x91 gives 78, so the
        // results run from U+F700 to U+F7BB.
        const uint32_t index = *trail - (*trail < 0x91 ? 0x31 : 0x43);
        return {sequence_class::user_defined, 0xF700 + index};
    }
    if (!is_writer_trail(*trail))
        return {sequence_class::bad_trail, std::nullopt};
    return expected_table_read(lead, *trail);
}

}  // namespace icv::test
