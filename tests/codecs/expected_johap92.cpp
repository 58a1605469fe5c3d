/*
 * Works out the expected forward table from the character set's data file. Each line becomes a
 * row, a cell and a Unicode value; the row then decides whether the code comes from syllable
 * arithmetic or from the row and cell rule. Symbols and Hanja are keyed by Unicode value, apart
 * from the listed substitutes, and Hangul by position. Later additions and rows outside the three
 * ranges are left out.
 */
#include "tests/codecs/expected_johap92.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace icv::test {

std::vector<ksx1001_char> read_ksx1001(const std::string &path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::vector<ksx1001_char> chars;
    std::string line;
    // Counts skipped lines too, since the increment also runs on `continue`, so errors give the
    // real line in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        ksx1001_char c{};
        char dash = 0;
        std::string unicode;
        fields >> c.at.row >> dash >> c.at.cell >> unicode;
        if (!fields || dash != '-' || unicode.rfind("U+", 0) != 0)
            throw std::runtime_error(path + ":" + std::to_string(number) + ": unreadable line");
        c.unicode = static_cast<uint32_t>(std::stoul(unicode.substr(2), nullptr, 16));
        chars.push_back(c);
    }
    return chars;
}

// 0xFF5E stands here twice: as the key of 1-13 and as the standard value of 2-6, which therefore
// needs another key.
const std::vector<substituted_key> substituted_keys = {
    {{1, 4}, 0x00B7, 0x30FB},  {{1, 9}, 0x00AD, 0x2013},  {{1, 10}, 0x2015, 0x2014},
    {{1, 11}, 0x2225, 0x2016}, {{1, 13}, 0x223C, 0xFF5E}, {{1, 76}, 0x226A, 0x00AB},
    {{1, 77}, 0x226B, 0x00BB}, {{2, 6}, 0xFF5E, 0x02DC},  {{2, 16}, 0x02D0, 0x2236},
    {{2, 33}, 0x2299, 0x25C9},
};

// The euro and registered signs (1998) and U+327E (2002).
bool is_later_addition(ksx1001_position p) {
    return p.row == 2 && p.cell >= 70 && p.cell <= 72;
}

bool is_symbol_row(int row) {
    return row >= 1 && row <= 12;
}
bool is_hangul_row(int row) {
    return row >= 16 && row <= 40;
}
bool is_hanja_row(int row) {
    return row >= 42 && row <= 93;
}

// Two rows share a lead byte, the first taking the low trails and the second 0xA1 to 0xFE. Row 4
// cell 1 is the second of pair 1, giving 0xDAA1. A row that is not a symbol row is taken as Hanja.
uint32_t annex3_code(ksx1001_position p) {
    const int first_row = is_symbol_row(p.row) ? 1 : 42;
    const int first_lead = is_symbol_row(p.row) ? 0xD9 : 0xE0;
    const int pair_index = (p.row - first_row) / 2;
    const bool second_of_pair = (p.row - first_row) % 2 == 1;
    int trail = 0;
    if (second_of_pair)
        trail = 0xA0 + p.cell;
    else
        trail = p.cell <= 78 ? 0x30 + p.cell : 0x42 + p.cell;
    return static_cast<uint32_t>((first_lead + pair_index) * 256 + trail);
}

uint32_t johab_syllable_code(uint32_t syllable) {
    // The field values Johab assigns, in Unicode's order of vowels and finals.
    constexpr std::array<uint32_t, 21> vowel_field = {3,  4,  5,  6,  7,  10, 11, 12, 13, 14, 15,
                                                      18, 19, 20, 21, 22, 23, 26, 27, 28, 29};
    constexpr std::array<uint32_t, 28> final_field = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                      11, 12, 13, 14, 15, 16, 17, 19, 20, 21,
                                                      22, 23, 24, 25, 26, 27, 28, 29};
    const uint32_t index = syllable - 0xAC00;
    const uint32_t initial = index / (21 * 28), vowel = index / 28 % 21, final = index % 28;
    // Bit 15 is set, followed by three five-bit fields. U+AC00 has index 0, so fields 2, 3 and 1
    // give 0x8861.
    return 1u << 15 | (initial + 2) << 10 | vowel_field.at(vowel) << 5 | final_field.at(final);
}

std::map<uint32_t, expected_entry> expected_forward_table(const std::vector<ksx1001_char> &data) {
    std::map<uint32_t, expected_entry> table;
    auto add = [&table](uint32_t key, uint32_t code, ksx1001_position at) {
        // emplace keeps the first entry on a repeated key, so a clash has to be raised here or it
        // would go unnoticed.
        if (!table.emplace(key, expected_entry{key, code, at}).second)
            throw std::runtime_error("two positions give the key " + std::to_string(key));
    };
    for (const ksx1001_char &c : data) {
        if (is_later_addition(c.at))
            continue;
        if (is_hangul_row(c.at.row)) {
            // Hangul keys run on from 0x3400 by position: 16-01 is 0x3400 and 40-94 is 0x3400 +
            // 2349 = 0x3D2D.
            const auto index = static_cast<uint32_t>((c.at.row - 16) * 94 + c.at.cell - 1);
            add(0x3400 + index, johab_syllable_code(c.unicode), c.at);
        } else if (is_symbol_row(c.at.row) || is_hanja_row(c.at.row)) {
            auto sub = std::ranges::find(substituted_keys, c.at, &substituted_key::at);
            add(sub != substituted_keys.end() ? sub->key : c.unicode, annex3_code(c.at), c.at);
        }
    }
    return table;
}

const std::map<uint32_t, expected_entry> &expected_forward_table() {
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const auto table = expected_forward_table(read_ksx1001(ICV_KSX1001_DATA));
    return table;
}

}  // namespace icv::test
