// Texts for the detector tests, made from a fixed seed: Korean prose written
// in each set, Western Latin-1 and CP1252 prose, and binary data. The Korean
// sets are written from our own KS X 1001 data: Johab by the syllable
// arithmetic, EUC-KR by row and cell, CP949's extension codes by the layout
// of the Unified Hangul Code.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace icv::test {

// What KS X 1001 places where, read from data/ksx1001.txt.
class ksx1001_data {
  public:
    static const ksx1001_data &get();

    // The syllables of rows 16 to 40 in order, and the others in order.
    const std::vector<uint32_t> &syllables() const { return syllables_; }
    const std::vector<uint32_t> &other_syllables() const { return others_; }
    // EUC-KR bytes of a character of the set; empty when it has none.
    std::string euc_kr(uint32_t u) const;
    // CP949 bytes: EUC-KR, or the extension code of a syllable outside.
    std::string cp949(uint32_t u) const;

  private:
    ksx1001_data();
    std::vector<uint32_t> syllables_, others_;
    std::vector<std::pair<uint32_t, uint16_t>> code_of_;  // sorted by character
};

std::string johab(uint32_t u);  // ASCII and syllables only
std::string utf8(uint32_t u);
std::string utf16(uint32_t u, bool big_endian);  // the BMP only

// Korean prose as characters: words of 1 to 4 syllables, mostly common
// ones, with spaces, punctuation and digits; `outside` of the syllables
// (0 to 1) are ones KS X 1001 lacks.
class prose_writer {
  public:
    explicit prose_writer(uint32_t seed) : rng_(seed) {}
    std::vector<uint32_t> korean(size_t characters, double outside);
    // Western prose of accented words, as Latin-1 bytes (cp1252: with the
    // quotes and dashes of CP1252 in 0x80..0x9F too).
    std::string western(size_t bytes, bool cp1252);
    std::string binary(size_t bytes);
    std::mt19937 &rng() { return rng_; }

  private:
    uint32_t syllable(double outside);
    std::string western_words(bool cp1252);  // one word and what follows it
    std::mt19937 rng_;
};

}  // namespace icv::test
