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

// The entry for `u`, or nullptr. Signed bounds taken from the table itself,
// as the module searches its own tables.
constexpr const translit_entry *find_entry(std::span<const translit_entry> entries, uint32_t u) {
    long lo = 0;
    long hi = static_cast<long>(entries.size()) - 1;
    while (lo <= hi) {
        const long mid = lo + (hi - lo) / 2;
        const translit_entry &probe = entries[static_cast<std::size_t>(mid)];
        if (u < probe.key)
            hi = mid - 1;
        else if (u > probe.key)
            lo = mid + 1;
        else
            return &probe;
    }
    return nullptr;
}

}  // namespace icv::translit
