// The transliteration table: for each character JOHAP92 lacks, the text it
// stands in for. The data is generated at build time (gen_translit_table).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace icv::translit {

// The caller's room for one result, in values.
inline constexpr std::size_t max_result_values = 8;

// The result of `key` is values[first] to values[first + count - 1]; a count
// of 0 drops the character. Every value is a BMP character JOHAP92 has, so
// 16 bits hold it.
struct translit_entry {
    uint32_t key;
    uint16_t first;
    uint16_t count;
};

// Every code point has a slot, found in two steps: its page by the high
// bits, then the slot by the low bits. A slot holds the entry's index plus
// one, or 0 for none. Pages without an entry share page 0, which is empty.
inline constexpr unsigned page_bits = 8;
inline constexpr std::size_t page_size = std::size_t{1} << page_bits;
inline constexpr uint32_t code_points = 0x110000;
inline constexpr std::size_t page_count = code_points >> page_bits;

struct translit_table {
    std::span<const translit_entry> entries;  // sorted strictly ascending by key
    std::span<const uint16_t> values;
    std::span<const uint16_t> pages;  // page_count of them, or none for an empty table
    std::span<const uint16_t> slots;  // page_size per page
};

extern const translit_table table;

// The entry for `u`, or nullptr: two loads, whatever the character, since a
// text may need one for every few characters.
constexpr const translit_entry *find_entry(const translit_table &t, uint32_t u) {
    const std::size_t page = u >> page_bits;
    if (page >= t.pages.size())
        return nullptr;
    const uint16_t slot = t.slots[t.pages[page] * page_size + (u & (page_size - 1))];
    return slot == 0 ? nullptr : &t.entries[slot - 1u];
}

}  // namespace icv::translit
