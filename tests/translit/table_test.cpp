// What every entry of the generated table must hold, checked against
// JOHAP92's own mapping function.
#include <gtest/gtest.h>

#include <cstdint>

#include "encodings/JOHAP92.h"
#include "plugins/translit/translit_table.h"

namespace {

using icv::translit::table;
using icv::translit::translit_entry;

bool johap92_has(uint32_t u) {
    uint32_t inc = 0;
    return icv::johap92::ucs4_to_johap92_inc(&inc, &u, sizeof u) > 0;
}

::testing::AssertionResult entry_is_sound(const translit_entry &e) {
    if (e.count > icv::translit::max_result_values)
        return ::testing::AssertionFailure() << "more than 8 values";
    if (std::size_t{e.first} + e.count > table.values.size())
        return ::testing::AssertionFailure() << "result beyond the value pool";
    if (johap92_has(e.key))
        return ::testing::AssertionFailure() << "JOHAP92 has the character itself";
    for (uint32_t v : table.values.subspan(e.first, e.count))
        if (!johap92_has(v))
            return ::testing::AssertionFailure() << "JOHAP92 lacks U+" << std::hex << v;
    return ::testing::AssertionSuccess();
}

TEST(TranslitTable, KeysAscendStrictly) {
    ASSERT_FALSE(table.entries.empty());
    for (std::size_t i = 1; i < table.entries.size(); ++i)
        ASSERT_LT(table.entries[i - 1].key, table.entries[i].key) << "at entry " << i;
}

TEST(TranslitTable, EveryEntryIsForALackingCharacterAndFullyRepresentable) {
    for (const translit_entry &e : table.entries)
        EXPECT_TRUE(entry_is_sound(e)) << "entry U+" << std::hex << e.key;
}

// The index against the sorted entries, walked side by side over every code
// point: a slot that points at the wrong entry, or at one where none is, or
// a page that lost its entries shows here.
TEST(TranslitTable, IndexFindsEveryKeyAndNothingElse) {
    ASSERT_EQ(table.pages.size(), icv::translit::page_count);
    std::size_t next = 0;
    std::size_t wrong = 0;
    for (uint32_t u = 0; u < icv::translit::code_points; ++u) {
        const bool listed = next < table.entries.size() && table.entries[next].key == u;
        const translit_entry *expected = listed ? &table.entries[next++] : nullptr;
        const translit_entry *found = icv::translit::find_entry(table, u);
        if (found != expected && wrong++ < 10)
            ADD_FAILURE() << "U+" << std::hex << u << ": entry "
                          << (found ? found - table.entries.data() : -1) << " instead of "
                          << (expected ? expected - table.entries.data() : -1);
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(next, table.entries.size());
    for (uint32_t u : {icv::translit::code_points, 0x110100u, 0xFFFFFFFFu})
        EXPECT_EQ(icv::translit::find_entry(table, u), nullptr) << "U+" << std::hex << u;
    EXPECT_EQ(icv::translit::find_entry(icv::translit::translit_table{}, 0xE9), nullptr);
}

}  // namespace
