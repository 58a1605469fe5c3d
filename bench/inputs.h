// Deterministic benchmark inputs: UCS-2LE text of a given kind and size,
// made only of characters that both converters under test accept, so that
// both do the same work on the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace icv::bench {

// western: Western European prose with about 1.5 % letters JOHAP92 lacks;
// thai: Thai prose, almost every character one JOHAP92 lacks; nul: U+0000;
// prose: text with the structure of Korean prose (bench/korean_prose.h).
enum class text_kind { mixed, ascii, hangul, symbols, unmappable, western, thai, nul, prose };

const char *name_of(text_kind kind);

// Whether a converter under test converts a unit as an identical character.
using unit_filter = bool (*)(uint16_t unit, void *context);

class text_source {
  public:
    // Keeps the characters of each alphabet that `accepts` and the C
    // library's UCS-2LE to JOHAB conversion both convert.
    text_source(unit_filter accepts, void *context);

    // `bytes` of UCS-2LE text (an even number); the same for the same arguments.
    std::vector<unsigned char> make_text(text_kind kind, size_t bytes) const;

  private:
    std::vector<uint16_t> ascii_, hangul_, symbols_, unmappable_, accented_, thai_;
    // The syllables of hangul_ that the C library's EUC-KR has: those of
    // everyday text.
    std::vector<uint16_t> common_syllables_;
    uint16_t next(text_kind kind, std::mt19937 &rng, unsigned &word_left, bool &hangul_word) const;
    uint16_t next_prose(text_kind kind, std::mt19937 &rng, unsigned &word_left,
                        unsigned &words_in_sentence) const;
};

}  // namespace icv::bench
