// The built forward table: its size, its groups, its order and the ranges
// its keys must stay out of.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <span>

#include "encodings/johap92_tables.h"

namespace {

const std::span<const icv_map_entry> forward{utf2njh_tbl};

// Searches from front to back, so it works even if the order checked below is broken. Returns a
// pointer into the table itself, or null when the key is absent.
const icv_map_entry *find_key(uint32_t key) {
    auto it = std::ranges::find(forward, key, &icv_map_entry::key);
    return it == forward.end() ? nullptr : &*it;
}

// Checks the outer bounds only; they are the codes of the first and last syllable entries, U+3400
// and U+3D2D.
bool is_syllable_code(uint32_t code) {
    return code >= 0x8861 && code <= 0xD3B7;
}
// A value wider than two bytes keeps its upper bits here, for example 0x1D9AE gives 0x1D9, and so
// ends up among the strays instead of passing as a symbol.
uint32_t lead_of(uint32_t code) {
    return code >> 8;
}

// Sorts the entries by code, not by key. The groups must account for the whole table: 986 + 4888 +
// 2350 = 8224.
TEST(ForwardTable, HasTheGroupsOfThe1992Edition) {
    EXPECT_EQ(forward.size(), 8224u);
    size_t symbols = 0, hanja = 0, syllables = 0, other = 0;
    std::map<uint32_t, size_t> per_hanja_lead;
    for (const icv_map_entry &e : forward) {
        const uint32_t lead = lead_of(e.value);
        if (lead >= 0xD9 && lead <= 0xDE) {
            ++symbols;
        } else if (lead >= 0xE0 && lead <= 0xF9) {
            ++hanja;
            ++per_hanja_lead[lead];
        } else if (is_syllable_code(e.value)) {
            // Lead byte 0xDF lies between the symbols and the Hanja and above the last syllable
            // code, so an entry there falls through to the stray branch.
            ++syllables;
        } else {
            ++other;
            ADD_FAILURE() << std::hex << "U+" << e.key << " has the stray code 0x" << e.value;
        }
    }
    EXPECT_EQ(symbols, 986u);
    EXPECT_EQ(hanja, 4888u);
    EXPECT_EQ(syllables, 2350u);
    EXPECT_EQ(other, 0u);
    // 0xE0..0xF9 are 26 lead bytes, and 26 * 188 = 4888. Checking each lead separately catches a
    // surplus under one that a gap under another would hide in the total.
    EXPECT_EQ(per_hanja_lead.size(), 26u);
    for (const auto &[lead, count] : per_hanja_lead)
        EXPECT_EQ(count, 188u) << std::hex << "lead byte 0x" << lead;
}

// Comparing neighbours is enough, as strict order carries over from one pair to the next; it also
// rules out duplicate keys.
TEST(ForwardTable, KeysAscendStrictlyAndCodesAreUnique) {
    for (size_t i = 1; i < forward.size(); ++i)
        EXPECT_LT(forward[i - 1].key, forward[i].key) << "at entry " << i;
    std::set<uint32_t> codes;
    // The insertion reports false when the code is already in the set, so two keys sharing a code
    // are caught however far apart they stand.
    for (const icv_map_entry &e : forward)
        EXPECT_TRUE(codes.insert(e.value).second) << std::hex << "code 0x" << e.value << " twice";
}

// A key in one of these ranges would compete with a computed result. The last range runs on to
// 0xF8FF, well past U+F7BB, the last unit with a user-defined code.
TEST(ForwardTable, NoKeyInARangeTheCodecComputes) {
    for (const icv_map_entry &e : forward) {
        SCOPED_TRACE(::testing::Message() << std::hex << "U+" << e.key);
        EXPECT_GE(e.key, 0x80u);
        EXPECT_LE(e.key, 0xFFFFu);
        EXPECT_FALSE(e.key >= 0xAC00 && e.key <= 0xD7A3);
        EXPECT_FALSE(e.key >= 0xF700 && e.key <= 0xF8FF);
    }
    // The first and last entries are the smallest and largest keys only because the keys ascend,
    // which the test above checks.
    EXPECT_EQ(forward.front().key, 0x00A1u);
    EXPECT_EQ(forward.back().key, 0xFFE6u);
}

// U+3400 and U+3D2D are the ends of the syllable keys: 0x3D2D - 0x3400 + 1 = 2350, the size of
// that group.
TEST(ForwardTable, SpotEntries) {
    const std::pair<uint32_t, uint32_t> spots[] = {
        {0x00A1, 0xD9AE}, {0x3131, 0xDAA1}, {0x3164, 0xDAD4}, {0x318E, 0xDAFE}, {0x3400, 0x8861},
        {0x3401, 0x8862}, {0x3D2D, 0xD3B7}, {0x4E00, 0xF179}, {0xF900, 0xE0D0}, {0xFF5E, 0xD93D},
        {0x02DC, 0xD9A6}, {0x30FB, 0xD934}, {0xFFE6, 0xDA6C},
    };
    for (const auto &[key, code] : spots) {
        const icv_map_entry *e = find_key(key);
        // Fatal, because the next line reads through the pointer.
        ASSERT_NE(e, nullptr) << std::hex << "U+" << key;
        EXPECT_EQ(e->value, code) << std::hex << "U+" << key;
    }
}

TEST(ForwardTable, LacksWhatTheCodecComputesOrJohabLacks) {
    // U+AC00 is computed; the others have no character in the 1992 edition,
    // or are replaced by one of the substituted keys.
    for (uint32_t key : {0x00B7u, 0x20ACu, 0x00AEu, 0x20A9u, 0xAC00u, 0x00ADu, 0x2015u, 0x2225u,
                         0x223Cu, 0x226Au, 0x226Bu, 0x02D0u, 0x2299u, 0x327Eu})
        EXPECT_EQ(find_key(key), nullptr) << std::hex << "U+" << key;
    // The codes of the euro and registered signs (and U+327E) stay unused.
    for (const icv_map_entry &e : forward)
        EXPECT_FALSE(e.value >= 0xD9E6 && e.value <= 0xD9E8) << std::hex << "U+" << e.key;
}

TEST(ReverseTable, IsTheSingleZeroEntryInThisModule) {
    // The size is settled before entry 0 is read.
    ASSERT_EQ(std::size(njh2utf_tbl), 1u);
    EXPECT_EQ(njh2utf_tbl[0].key, 0u);
    EXPECT_EQ(njh2utf_tbl[0].value, 0u);
}

}  // namespace
