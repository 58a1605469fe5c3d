// The built forward table against values that do not come from the mapping
// data file: one entry per lead byte of the symbol and Hanja rows, worked out
// from EUC-KR through the system's own converter and the row-cell code
// formula, each checked by hand; and a checksum of the whole table, so that
// any change to it (a neighbouring code point in one line of the data, say)
// has to be made on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>

#include "encodings/johap92_tables.h"

namespace {

const std::span<const icv_map_entry> forward{utf2njh_tbl};

struct anchor {
    unsigned row, cell;  // in KS X 1001
    uint32_t key, code;
};

// Rows alternate between the first and the second of each lead byte's pair;
// the cells reach both trail ranges of a first row (cell + 0x30 up to cell 78,
// cell + 0x42 above), and the Hanja include compatibility ideographs.
constexpr anchor anchors[] = {
    {1, 80, 0x221D, 0xD992},  {3, 33, 0xFF21, 0xDA51},  {6, 10, 0x2534, 0xDBAA},
    {7, 79, 0x33C6, 0xDC91},  {10, 83, 0x3093, 0xDDF3}, {11, 86, 0x30F6, 0xDE98},
    {42, 1, 0x4F3D, 0xE031},  {45, 83, 0x63A7, 0xE1F3}, {46, 27, 0x8CAB, 0xE24B},
    {49, 61, 0xF910, 0xE3DD}, {50, 53, 0xF941, 0xE465}, {53, 39, 0x6717, 0xE5C7},
    {54, 79, 0x7262, 0xE691}, {57, 17, 0x8882, 0xE7B1}, {58, 11, 0x5473, 0xE83B},
    {61, 89, 0x79D5, 0xE9F9}, {62, 37, 0x4F7F, 0xEA55}, {65, 67, 0x7387, 0xEBE3},
    {66, 63, 0x5F87, 0xEC6F}, {69, 45, 0x7A70, 0xEDCD}, {70, 89, 0xF9A5, 0xEE9B},
    {73, 23, 0x5197, 0xEFB7}, {74, 21, 0x63F4, 0xF045}, {77, 1, 0xF9F7, 0xF1A1},
    {78, 47, 0x9019, 0xF25F}, {81, 73, 0x4E2D, 0xF3E9}, {82, 73, 0x4F84, 0xF479},
    {85, 51, 0x6E6B, 0xF5D3}, {86, 5, 0x5A36, 0xF635},  {89, 29, 0x53A6, 0xF7BD},
    {90, 31, 0x56AE, 0xF84F}, {93, 94, 0x8A70, 0xF9FE},
};

TEST(TableAnchors, OneHandCheckedEntryPerLeadByteOfTheSymbolsAndHanja) {
    uint32_t expected_lead = 0xD9;
    for (const anchor &a : anchors) {
        SCOPED_TRACE("row " + std::to_string(a.row) + " cell " + std::to_string(a.cell));
        EXPECT_EQ(a.code >> 8, expected_lead) << "the anchors skip a lead byte";
        expected_lead = expected_lead == 0xDE ? 0xE0 : expected_lead + 1;
        const auto it = std::ranges::find(forward, a.key, &icv_map_entry::key);
        ASSERT_NE(it, forward.end()) << std::hex << "no entry for U+" << a.key;
        EXPECT_EQ(it->value, a.code) << std::hex << "U+" << a.key;
    }
    EXPECT_EQ(expected_lead, 0xFAu);
}

// FNV-1a over every key and code, each as four bytes, low byte first.
uint64_t checksum(std::span<const icv_map_entry> table) {
    uint64_t hash = 0xCBF29CE484222325u;
    for (const icv_map_entry &e : table)
        for (const uint32_t value : {e.key, e.value})
            for (int shift = 0; shift < 32; shift += 8) {
                hash ^= (value >> shift) & 0xFF;
                hash *= 0x100000001B3u;
            }
    return hash;
}

TEST(TableAnchors, TheWholeTableHasTheChecksumItWasReviewedWith) {
    // A deliberate change to the table updates this value in the same commit.
    EXPECT_EQ(checksum(forward), 0xEB4CC35CC5CE7000u)
        << std::hex << "the table changed; its checksum is now 0x" << checksum(forward);
}

}  // namespace
