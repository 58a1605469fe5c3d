// What a reading of bytes as one character set found: whether it holds, and
// how much the characters it gives look like Korean prose. Shared by the
// readings of the legacy Korean sets and of UTF-16.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace icv::detect {

inline constexpr size_t no_offset = static_cast<size_t>(-1);

// What a character is, for a text of Korean prose.
enum class char_kind : uint8_t {
    ascii_text,       // printable ASCII, tab, line breaks
    control,          // NUL and the other C0 controls, DEL: binary data
    common_syllable,  // one of the 2350 syllables of KS X 1001
    other_syllable,   // a Hangul syllable outside them
    jamo,             // a Hangul letter by itself
    hanja,
    symbol,
    user_defined,
    other,  // anything else Unicode has (UTF-16 only)
};
inline constexpr size_t kind_count = 9;

// How often each kind comes in prose, roughly, as ln(share / characters of
// the kind), in the order of char_kind: nearly all syllables are among the
// 2350; Hanja, symbols and lone letters are rare. The weights only need to be
// of the right size for one reading of the same bytes to beat another.
inline constexpr std::array<double, kind_count> log_weights = {
    -5.298,   // ASCII: 0.3 of prose, 60 characters
    -20.723,  // controls: 1e-9
    -8.273,   // the 2350: 0.6, 2350 characters
    -13.690,  // other syllables: 0.01, 8822
    -10.146,  // lone letters: 0.002, 51
    -13.100,  // Hanja: 0.01, 4888
    -10.806,  // symbols: 0.02, 986
    -16.749,  // user-defined: 1e-5, 188
    -16.811,  // anything else: 0.001, 20000
};

constexpr char_kind kind_of_ascii(unsigned byte) {
    const bool text =
        byte >= 0x20 ? byte != 0x7F
                     : byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f' || byte == '\v';
    return text ? char_kind::ascii_text : char_kind::control;
}

// The kind of a Unicode character from a two-byte code or a 16-bit unit;
// syllables as other_syllable (the caller tells the 2350 apart).
char_kind kind_of_character(uint32_t u);

struct text_tally {
    bool valid = true;
    size_t first_illegal = no_offset;  // the first byte that the reading refuses
    size_t first_control = no_offset;
    size_t ascii_letters = 0;
    size_t wide = 0;  // characters of two bytes (or 16-bit units above ASCII)
    std::array<size_t, kind_count> by_kind{};
    size_t extension = 0;  // CP949 codes outside KS X 1001
    size_t first_extension = no_offset;
    // Two-byte characters that stand as Korean words do (beside another, or
    // with a trail byte that no Western letter has) and those that stand as
    // an accented letter in a Western word does.
    size_t word_like = 0, letter_like = 0;

    void refuse(size_t offset) {
        valid = false;
        first_illegal = offset;
    }
    void count(char_kind kind) { ++by_kind[static_cast<size_t>(kind)]; }
    // The sum of the weights of the characters read.
    double log_likelihood() const {
        double sum = 0;
        for (size_t k = 0; k < kind_count; ++k)
            sum += static_cast<double>(by_kind[k]) * log_weights[k];
        return sum;
    }
    size_t of(char_kind kind) const { return by_kind[static_cast<size_t>(kind)]; }
    size_t ascii() const { return of(char_kind::ascii_text); }
    size_t common() const { return of(char_kind::common_syllable); }
    size_t syllables() const { return common() + of(char_kind::other_syllable); }
};

// Whether the tally is one of Korean prose: real syllables carry the text,
// and they stand as words, not as letters inside Western words.
bool looks_korean(const text_tally &t);

}  // namespace icv::detect
