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

struct translit_table {
    std::span<const translit_entry> entries;  // sorted strictly ascending by key
    std::span<const uint16_t> values;
};

extern const translit_table table;

// The entry for `u`, or nullptr. The search halves the range without a
// branch on the keys, so that a text of mixed characters does not pay for
// mispredicted jumps at every probe.
constexpr const translit_entry *find_entry(std::span<const translit_entry> entries, uint32_t u) {
    if (entries.empty())
        return nullptr;
    const translit_entry *base = entries.data();
    for (std::size_t n = entries.size(); n > 1; n -= n / 2)
        base = base[n / 2].key <= u ? base + n / 2 : base;
    return base->key == u ? base : nullptr;
}

}  // namespace icv::translit
