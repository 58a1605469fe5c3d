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

TEST(TranslitTable, SearchFindsEveryKeyAndNothingBetween) {
    for (const translit_entry &e : table.entries) {
        EXPECT_EQ(icv::translit::find_entry(table.entries, e.key), &e);
        const uint32_t next = e.key + 1;
        const translit_entry *found = icv::translit::find_entry(table.entries, next);
        EXPECT_TRUE(found == nullptr || found->key == next);
    }
    EXPECT_EQ(icv::translit::find_entry(table.entries, 0x41), nullptr);
    EXPECT_EQ(icv::translit::find_entry(table.entries, 0xFFFFFFFF), nullptr);
    EXPECT_EQ(icv::translit::find_entry({}, 0xE9), nullptr);
}

}  // namespace
