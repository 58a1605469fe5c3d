// The built forward table against the data file, the codes worked out by
// the tests' own reading of the Johab rules.
#include <gtest/gtest.h>

#include <map>
#include <span>

#include "encodings/johap92_tables.h"
#include "tests/codecs/expected_johap92.h"

namespace {

using namespace icv::test;

std::map<uint32_t, uint32_t> built_table() {
    std::map<uint32_t, uint32_t> table;
    for (const icv_map_entry &e : std::span<const icv_map_entry>{utf2njh_tbl})
        table.emplace(e.key, e.value);
    return table;
}

TEST(TableCrossCheck, EveryEntryIsTheOneTheDataFileGives) {
    const auto &expected = expected_forward_table();
    const auto built = built_table();
    EXPECT_EQ(expected.size(), 8224u);
    for (const auto &[key, e] : expected) {
        SCOPED_TRACE(::testing::Message() << "row " << e.at.row << " cell " << e.at.cell);
        auto it = built.find(key);
        if (it == built.end()) {
            ADD_FAILURE() << std::hex << "U+" << key << " is missing";
            continue;
        }
        EXPECT_EQ(it->second, e.code) << std::hex << "U+" << key;
    }
    for (const auto &[key, code] : built)
        EXPECT_TRUE(expected.contains(key)) << std::hex << "unexpected U+" << key;
}

TEST(TableCrossCheck, SubstitutedPositionsHoldTheStandardValueInTheData) {
    // Guards the substitution itself: were the data file shifted, the
    // substituted keys would land on the wrong characters.
    std::map<ksx1001_position, uint32_t> data;
    for (const ksx1001_char &c : read_ksx1001(ICV_KSX1001_DATA))
        data.emplace(c.at, c.unicode);
    for (const substituted_key &s : substituted_keys) {
        SCOPED_TRACE(::testing::Message() << "row " << s.at.row << " cell " << s.at.cell);
        EXPECT_EQ(data.at(s.at), s.standard);
    }
}

TEST(TableCrossCheck, HanjaKeysAreTheUnifiedAndCompatibilityIdeographs) {
    size_t unified = 0, compatibility = 0, other = 0;
    for (const auto &[key, e] : expected_forward_table()) {
        if (!is_hanja_row(e.at.row))
            continue;
        if (key >= 0x4E00 && key <= 0x9FFF)
            ++unified;
        else if (key >= 0xF900 && key <= 0xFA0B)
            ++compatibility;
        else
            ++other;
    }
    EXPECT_EQ(unified, 4620u);
    EXPECT_EQ(compatibility, 268u);
    EXPECT_EQ(other, 0u);
}

TEST(TableCrossCheck, AnnexThreeCodesOfTheRowPairEnds) {
    // The formula of these tests themselves, at the corners of each pair.
    const std::pair<ksx1001_position, uint32_t> corners[] = {
        {{1, 1}, 0xD931},   {{1, 78}, 0xD97E},  {{1, 79}, 0xD991},  {{1, 94}, 0xD9A0},
        {{2, 1}, 0xD9A1},   {{2, 94}, 0xD9FE},  {{12, 94}, 0xDEFE}, {{42, 1}, 0xE031},
        {{43, 94}, 0xE0FE}, {{93, 94}, 0xF9FE},
    };
    for (const auto &[at, code] : corners)
        EXPECT_EQ(annex3_code(at), code) << "row " << at.row << " cell " << at.cell;
}

}  // namespace
