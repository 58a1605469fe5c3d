// What a reading of bytes as one character set found: whether it holds, and
// how much the characters it gives look like Korean prose. Shared by the
// readings of the legacy Korean sets and of UTF-16.
#pragma once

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

char_kind kind_of_ascii(unsigned byte);
// The kind of a Unicode character from a two-byte code or a 16-bit unit.
char_kind kind_of_character(uint32_t u);

// How likely a character of each kind is in Korean prose (natural log, per
// character), so that two readings of the same bytes can be weighed.
double log_weight(char_kind kind);

struct text_tally {
    bool valid = true;
    size_t first_illegal = no_offset;  // the first byte that the reading refuses
    size_t first_control = no_offset;
    size_t ascii = 0, ascii_letters = 0;
    size_t wide = 0;  // characters of two bytes (or 16-bit units above ASCII)
    size_t common = 0, other_syllables = 0, jamo = 0, hanja = 0, symbols = 0, user_defined = 0,
           others = 0;
    size_t extension = 0;  // CP949 codes outside KS X 1001
    size_t first_extension = no_offset;
    // Two-byte characters that stand as Korean words do (beside another, or
    // with a trail byte that no Western letter has) and those that stand as
    // an accented letter in a Western word does.
    size_t word_like = 0, letter_like = 0;
    double log_likelihood = 0;

    void refuse(size_t offset) {
        valid = false;
        first_illegal = offset;
    }
    void count(char_kind kind);
    size_t syllables() const { return common + other_syllables; }
};

// Whether the tally is one of Korean prose: real syllables carry the text,
// and they stand as words, not as letters inside Western words.
bool looks_korean(const text_tally &t);

}  // namespace icv::detect
