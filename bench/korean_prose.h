// Text with the structure of Korean prose, from a fixed seed: words of one
// to four Hangul syllables drawn with the weights of real text (a few
// syllables make most of it), single spaces, commas and sentence ends, now
// and then a number, a word of Latin letters, a symbol or Hanja.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace icv::bench {

class korean_prose {
  public:
    // `syllables` are the common syllables, `symbols` symbols and Hanja; both
    // only characters the converters under test take alike.
    korean_prose(std::vector<uint16_t> syllables, std::vector<uint16_t> symbols);

    // Appends one word and what follows it (a space, or punctuation and a
    // space) to `text`.
    void append_word(std::mt19937 &rng, std::vector<uint16_t> &text);

  private:
    std::vector<uint16_t> syllables_;   // most frequent first
    std::vector<uint64_t> cumulative_;  // running sums of their weights
    std::vector<uint16_t> symbols_;
    unsigned words_left_in_sentence_ = 0;

    uint16_t syllable(std::mt19937 &rng) const;
    void append_hangul_word(std::mt19937 &rng, std::vector<uint16_t> &text) const;
    void append_number(std::mt19937 &rng, std::vector<uint16_t> &text) const;
    void append_after_word(std::mt19937 &rng, std::vector<uint16_t> &text);
};

// The Hangul syllables of `available` in the order of their frequency in
// Korean text as far as it is known here, the rest after them in code order.
std::vector<uint16_t> syllables_by_frequency(const std::vector<uint16_t> &available);

}  // namespace icv::bench
