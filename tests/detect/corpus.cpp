/*
 * Makes the sample texts of the detector tests and writes them in the encodings under test. A
 * table read from the KS X 1001 data file tells which code a character has, free functions turn
 * one code point into bytes, and a seeded generator picks what to write. Korean prose leaves here
 * as code points for the caller to encode, while Western and binary data come out as finished
 * bytes. The table is loaded once, on first use, and shared. Each draw advances the one generator
 * of a prose_writer, so the order of calls decides the text.
 */
#include "tests/detect/corpus.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "encodings/JOHAP92.h"

namespace icv::test {
namespace {

// Syllables that Korean prose uses most, most used first.
constexpr std::string_view common_syllables =
    "이다의는에가하고을를지한서기로사으니대리도어자시아게나수인정해일전부여것들적주상제보"
    "국와과무있그경만장생구우라화성비동원세소방면문내중위관계회물없연실히말요까음때모후출공"
    "발개학신러저선거분오미간년월본통조교진당입업했던데너네우리할될된되며안또더잘못왜어떻"
    "게알수있습니까했다였다";

// The lead byte gives the length and the mask for its own bits: EC means three bytes and a mask of
// 0x0F, so EC 9D B4 builds up as 0xC, 0x31D, 0xC774. Nothing is validated, so the input must be
// well-formed; a cut sequence would read past the view.
std::vector<uint32_t> decode_utf8(std::string_view s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        uint32_t u = n == 1 ? b : b & (0xFFu >> (n + 1));
        for (size_t k = 1; k < n; ++k)
            u = u << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
        out.push_back(u);
        i += n;
    }
    return out;
}

// The extension code of the index-th syllable outside KS X 1001: 178 trail
// bytes (0x41..0x5A, 0x61..0x7A, 0x81..0xFE) after the leads 0x81..0xA0,
// the first 84 of them after the leads from 0xA1 on.
std::string extension_code(size_t index) {
    // With 8822 syllables outside the set, the last index, 8821, lies 3125 past the first part:
    // lead 0xA1 + 37 = 0xC6, trail number 17 = 0x52. From lead 0xA1 on, the 84 trails end at 0xA0,
    // clear of the EUC-KR codes, whose trails start at 0xA1.
    const size_t first_part = 32 * 178;
    const size_t lead = index < first_part ? 0x81 + index / 178 : 0xA1 + (index - first_part) / 84;
    const size_t t = index < first_part ? index % 178 : (index - first_part) % 84;
    const size_t trail = t < 26 ? 0x41 + t : t < 52 ? 0x61 + t - 26 : 0x81 + t - 52;
    return {static_cast<char>(lead), static_cast<char>(trail)};
}

// Every byte from 0x80 on.
const std::string accents = [] {
    std::string s;
    for (int b = 0x80; b <= 0xFF; ++b)
        s += static_cast<char>(b);
    return s;
}();

// A few words of each language, most with an accent.
constexpr const char *western_vocabulary[] = {
    "été",   "café",    "très",    "déjà",    "où",      "garçon", "élève", "fenêtre", "Noël",
    "naïve", "crème",   "brûlée",  "à",       "voilà",   "même",   "être",  "forêt",   "hôtel",
    "über",  "schön",   "Mädchen", "Straße",  "Grüße",   "Käse",   "für",   "müde",    "hören",
    "niño",  "mañana",  "está",    "canción", "corazón", "qué",    "años",  "señor",   "Ça",
    "não",   "coração", "você",    "avó",     "Élise",   "Ángel",  "Öl",    "the",     "le",
    "la",    "de",      "et",      "und",     "der",     "die",    "y",     "el",      "en",
    "que",   "une",     "pour",    "avec",    "mit",     "ist",    "nous",  "sont",    "pas",
};

// Already single bytes, so they are appended as they stand; only the vocabulary passes through
// latin1().
constexpr const char *cp1252_marks[] = {"\x93", "\x94", "\x91", "\x92",
                                        "\x96", "\x85", "\x80", "\x9C"};

// Latin-1 bytes of UTF-8 text whose characters are all below U+0100.
std::string latin1(std::string_view utf8_text) {
    std::string out;
    for (const uint32_t u : decode_utf8(utf8_text))
        out += static_cast<char>(u);
    return out;
}

}  // namespace

const ksx1001_data &ksx1001_data::get() {
    static const ksx1001_data data;
    return data;
}

ksx1001_data::ksx1001_data() {
    std::ifstream in(ICV_TEST_KSX1001_DATA);
    if (!in)
        throw std::runtime_error("cannot read " ICV_TEST_KSX1001_DATA);
    std::string line;
    while (std::getline(in, line)) {
        int row = 0, cell = 0;
        unsigned u = 0;
        if (line.empty() || line[0] == '#' ||
            std::sscanf(line.c_str(), "%d-%d U+%x", &row, &cell, &u) != 3)
            continue;
        // Row and cell each have 0xA0 added: row 16 cell 1 becomes 0xB0A1.
        code_of_.emplace_back(u, static_cast<uint16_t>((0xA0 + row) << 8 | (0xA0 + cell)));
        if (row >= 16 && row <= 40)
            syllables_.push_back(u);
    }
    std::sort(code_of_.begin(), code_of_.end());
    // The binary search needs syllables_ ascending and nothing here sorts it, so the file must
    // list rows 16 to 40 in character order. Walking upwards makes a syllable's place in others_
    // its extension index.
    for (uint32_t u = 0xAC00; u <= 0xD7A3; ++u)
        if (!std::binary_search(syllables_.begin(), syllables_.end(), u))
            others_.push_back(u);
}

std::string ksx1001_data::euc_kr(uint32_t u) const {
    if (u < 0x80)
        return std::string(1, static_cast<char>(u));
    // Zero is the lowest possible code, so the search lands on the first entry of u, if there is
    // one.
    const auto it =
        std::lower_bound(code_of_.begin(), code_of_.end(), std::make_pair(u, uint16_t{}));
    if (it == code_of_.end() || it->first != u)
        return {};
    return {static_cast<char>(it->second >> 8), static_cast<char>(it->second & 0xFF)};
}

std::string ksx1001_data::cp949(uint32_t u) const {
    std::string bytes = euc_kr(u);
    if (!bytes.empty() || u < 0xAC00 || u > 0xD7A3)
        return bytes;
    // An empty EUC-KR answer means that u is in others_, so the search finds it exactly. U+AC02
    // comes first there, giving index 0 and the bytes 81 41.
    const auto it = std::lower_bound(others_.begin(), others_.end(), u);
    return extension_code(static_cast<size_t>(it - others_.begin()));
}

std::string johab(uint32_t u) {
    if (u < 0x80)
        return std::string(1, static_cast<char>(u));
    const uint32_t code = johap92::syllable_code(u);
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

std::string utf8(uint32_t u) {
    std::string s;
    if (u < 0x80) {
        s += static_cast<char>(u);
    } else if (u < 0x800) {
        s += static_cast<char>(0xC0 | u >> 6);
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        // Three bytes are the longest form written, so u must not exceed 0xFFFF: U+D55C gives ED
        // 95 9C.
        s += static_cast<char>(0xE0 | u >> 12);
        s += static_cast<char>(0x80 | (u >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    }
    return s;
}

std::string utf16(uint32_t u, bool big_endian) {
    const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    return big_endian ? std::string{high, low} : std::string{low, high};
}

uint32_t prose_writer::syllable(double outside) {
    const ksx1001_data &data = ksx1001_data::get();
    // An `outside` of 0 never takes this branch, which EUC-KR text relies on, because euc_kr()
    // gives no bytes for these syllables.
    if (std::bernoulli_distribution(outside)(rng_)) {
        const auto &others = data.other_syllables();
        return others[std::uniform_int_distribution<size_t>(0, others.size() - 1)(rng_)];
    }
    static const std::vector<uint32_t> common = decode_utf8(common_syllables);
    if (std::bernoulli_distribution(0.75)(rng_)) {
        // Zipf-like: the first syllables of the list far more often.
        const double x = std::uniform_real_distribution<double>(0, 1)(rng_);
        // Cubing crowds the draws towards the front: an x below 0.5 has a cube below 0.125, so
        // half the draws fall in the first eighth of the list.
        return common[static_cast<size_t>(x * x * x * static_cast<double>(common.size()))];
    }
    const auto &all = data.syllables();
    return all[std::uniform_int_distribution<size_t>(0, all.size() - 1)(rng_)];
}

std::vector<uint32_t> prose_writer::korean(size_t characters, double outside) {
    std::vector<uint32_t> text;
    std::uniform_int_distribution<int> word_length(1, 4), percent(0, 99);
    while (text.size() < characters) {
        // About 6 % of the words are numbers, from 1 to 99 * 37 + 1 = 3664.
        if (percent(rng_) < 6) {
            for (const char c : std::to_string(percent(rng_) * 37 + 1))
                text.push_back(static_cast<unsigned char>(c));
        } else {
            for (int n = word_length(rng_); n > 0; --n)
                text.push_back(syllable(outside));
        }
        // One draw settles both whether a mark follows and which: 0 to 4 a full stop, 5 and 6 a
        // comma, 7 a question mark, otherwise none.
        const int p = percent(rng_);
        if (p < 8)
            text.push_back(p < 5 ? '.' : p < 7 ? ',' : '?');
        text.push_back(percent(rng_) < 4 ? '\n' : ' ');
    }
    text.resize(characters);
    return text;
}

std::string prose_writer::western(size_t bytes, bool cp1252) {
    std::string text;
    // At least one accented letter, or the text is plain ASCII.
    while (text.size() < bytes || text.find_first_of(accents) == std::string::npos) {
        if (text.size() >= bytes)
            text.clear();
        text += western_words(cp1252);
    }
    text.resize(bytes);
    return text;
}

std::string prose_writer::western_words(bool cp1252) {
    std::string text;
    std::uniform_int_distribution<size_t> pick(0, std::size(western_vocabulary) - 1),
        mark(0, std::size(cp1252_marks) - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    if (cp1252 && percent(rng_) < 8)
        text += cp1252_marks[mark(rng_)];
    text += latin1(western_vocabulary[pick(rng_)]);
    const int p = percent(rng_);
    text += p < 6 ? ". " : p < 9 ? ", " : " ";
    return text;
}

std::string prose_writer::binary(size_t bytes) {
    std::string data(bytes, '\0');
    std::uniform_int_distribution<int> byte(0, 255), percent(0, 99);
    // Drawn once per file, so about half the files are evenly random and the others have some 40 %
    // zeros throughout.
    const bool sparse = percent(rng_) < 50;  // a header-like mix with many zeros
    for (char &c : data)
        c = static_cast<char>(sparse && percent(rng_) < 40 ? 0 : byte(rng_));
    return data;
}

}  // namespace icv::test
