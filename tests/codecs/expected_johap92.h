// What the JOHAP92 forward mapping must hold, worked out here from the
// KS X 1001 data file and the Johab code rules, without the generator, so
// that tests compare the built table and the module against it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace icv::test {

struct ksx1001_position {
    int row, cell;
    auto operator<=>(const ksx1001_position &) const = default;
};

// One line of the data file: a position and its standard Unicode value.
struct ksx1001_char {
    ksx1001_position at;
    uint32_t unicode;
};

// Every position the data file lists, in file order. Throws with the file
// and line on a line that does not read "RR-CC U+XXXX".
std::vector<ksx1001_char> read_ksx1001(const std::string &path);

// The ten positions whose table key is not the standard Unicode value.
struct substituted_key {
    ksx1001_position at;
    uint32_t standard, key;
};
extern const std::vector<substituted_key> substituted_keys;

// Positions the standard gained after 1992.
bool is_later_addition(ksx1001_position p);

bool is_symbol_row(int row);
bool is_hangul_row(int row);
bool is_hanja_row(int row);

// The code of a symbol or Hanja position by the annex-3 rule.
uint32_t annex3_code(ksx1001_position p);

// The Johab code of a Hangul syllable U+AC00..U+D7A3.
uint32_t johab_syllable_code(uint32_t syllable);

struct expected_entry {
    uint32_t key, code;
    ksx1001_position at;
};

// The 8224 entries the forward table must have, keyed by UCS-4 value.
std::map<uint32_t, expected_entry> expected_forward_table(const std::vector<ksx1001_char> &data);

// The same, from the data file the build uses.
const std::map<uint32_t, expected_entry> &expected_forward_table();

}  // namespace icv::test
