// What a JOHAP92 byte sequence is, for the codec that reads it and for the
// fast path: which bytes lead a character, which trail bytes follow them, and
// how the three fields of a Hangul code decode.
#pragma once

#include <array>
#include <cstdint>

namespace icv::johap92 {

enum class lead_kind : uint8_t { none, hangul, user_defined, table };

// Hangul codes 0x8441..0xD3FD, the user-defined area 0xD8, symbols 0xD9..0xDE
// and Hanja 0xE0..0xF9; every other byte from 0x80 on starts nothing.
constexpr lead_kind kind_of_lead(uint32_t lead) {
    if (lead >= 0x84 && lead <= 0xD3)
        return lead_kind::hangul;
    if (lead == 0xD8)
        return lead_kind::user_defined;
    if ((lead >= 0xD9 && lead <= 0xDE) || (lead >= 0xE0 && lead <= 0xF9))
        return lead_kind::table;
    return lead_kind::none;
}

constexpr bool is_valid_trail(lead_kind kind, uint32_t trail) {
    if (kind == lead_kind::hangul)
        return (trail >= 0x41 && trail <= 0x7E) || (trail >= 0x81 && trail <= 0xFE);
    return (trail >= 0x31 && trail <= 0x7E) || (trail >= 0x91 && trail <= 0xFE);
}

// A field's jamo index, `fill` for the fill value, `no_jamo` for a value that
// names nothing. A final field's fill is also the syllable without a final.
inline constexpr int8_t fill = -1, no_jamo = -2;

inline constexpr std::array<int8_t, 32> initial_of_field = [] {
    std::array<int8_t, 32> t{};
    t.fill(no_jamo);
    t[1] = fill;
    for (int f = 2; f <= 20; ++f)
        t[f] = static_cast<int8_t>(f - 2);
    return t;
}();

inline constexpr std::array<int8_t, 32> vowel_of_field = [] {
    std::array<int8_t, 32> t{};
    t.fill(no_jamo);
    t[2] = fill;
    constexpr int runs[][2] = {{3, 0}, {10, 5}, {18, 11}, {26, 17}};  // first field, first index
    constexpr int lengths[] = {5, 6, 6, 4};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < lengths[r]; ++k)
            t[runs[r][0] + k] = static_cast<int8_t>(runs[r][1] + k);
    return t;
}();

inline constexpr std::array<int8_t, 32> final_of_field = [] {
    std::array<int8_t, 32> t{};
    t.fill(no_jamo);
    t[1] = fill;
    for (int f = 2; f <= 17; ++f)
        t[f] = static_cast<int8_t>(f - 1);
    for (int f = 19; f <= 29; ++f)
        t[f] = static_cast<int8_t>(f - 2);
    return t;
}();

// The compatibility jamo of each initial consonant and of each final
// consonant (index 1 on); vowels are U+314F on in order.
inline constexpr std::array<uint16_t, 19> compatibility_initial = {
    0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141, 0x3142, 0x3143, 0x3145,
    0x3146, 0x3147, 0x3148, 0x3149, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
inline constexpr std::array<uint16_t, 28> compatibility_final = {
    0,      0x3131, 0x3132, 0x3133, 0x3134, 0x3135, 0x3136, 0x3137, 0x3139, 0x313A,
    0x313B, 0x313C, 0x313D, 0x313E, 0x313F, 0x3140, 0x3141, 0x3142, 0x3144, 0x3145,
    0x3146, 0x3147, 0x3148, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
inline constexpr uint32_t compatibility_vowel_first = 0x314F;

// The character of a code from a Hangul lead byte: a whole syllable, or a
// single jamo between two fill fields; 0 for every other combination.
constexpr uint32_t hangul_code_value(uint32_t code) {
    const int initial = initial_of_field[(code >> 10) & 0x1F];
    const int vowel = vowel_of_field[(code >> 5) & 0x1F];
    const int final = final_of_field[code & 0x1F];
    if (initial == no_jamo || vowel == no_jamo || final == no_jamo)
        return 0;
    const int t = final == fill ? 0 : final;
    if (initial != fill && vowel != fill)
        return static_cast<uint32_t>(0xAC00 + initial * 588 + vowel * 28 + t);
    if (initial != fill && vowel == fill && t == 0)
        return compatibility_initial[static_cast<size_t>(initial)];
    if (initial == fill && vowel != fill && t == 0)
        return compatibility_vowel_first + static_cast<uint32_t>(vowel);
    if (initial == fill && vowel == fill && t != 0)
        return compatibility_final[static_cast<size_t>(t)];
    return 0;
}

// U+F700.. for the user-defined trail bytes, in trail order.
constexpr uint32_t user_defined_value(uint32_t trail) {
    return 0xF700 + trail - (trail < 0x91 ? 0x31 : 0x43);
}

}  // namespace icv::johap92
