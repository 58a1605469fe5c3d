// What the fuzz targets know of the byte formats of the pair they drive,
// independently of the codecs they check. Each target is built for one pair
// and linked with that pair's description (pair_<from>_<to>.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace icv::fuzz {

struct pair_format {
    // Bytes of one ASCII character in the input: what the restorer reads.
    size_t ascii_bytes;
    // The most output one input byte can give: a hexadecimal string for each
    // byte of an illegal or unmappable character.
    size_t most_output_per_byte;
    // Bytes of the input character at `at` as the reader takes it, 0 when the
    // input ends inside it.
    size_t (*character_length)(std::span<const uint8_t> in, size_t at);
    // The ASCII character (or NUL) at `at`, if one stands there.
    std::optional<uint8_t> (*ascii_at)(std::span<const uint8_t> in, size_t at);
    // Whether the reader may find the character at `at` illegal.
    bool (*may_be_illegal)(std::span<const uint8_t> in, size_t at);
    // Whether output without restored bytes ends on a character boundary.
    bool (*whole_output)(std::span<const uint8_t> out);
    // Appends the bytes the target writes for an ASCII character.
    void (*append_ascii_output)(uint8_t c, std::vector<uint8_t> &out);
};

// Defined by the pair's description.
extern const pair_format fuzzed_format;

inline const pair_format &fuzzed_pair() {
    return fuzzed_format;
}

// Characters from the start of `in` to `end`, or nothing when `end` falls
// inside a character.
inline std::optional<size_t> characters_before(std::span<const uint8_t> in, size_t end) {
    size_t at = 0, count = 0;
    while (at < end) {
        const size_t n = fuzzed_pair().character_length(in, at);
        if (n == 0)
            return std::nullopt;
        at += n;
        ++count;
    }
    if (at != end)
        return std::nullopt;
    return count;
}

}  // namespace icv::fuzz
