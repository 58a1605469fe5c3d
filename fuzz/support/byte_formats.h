// The byte formats the fuzzed pairs are made of, each told once as the fuzz
// targets see it (independently of the codecs they check): how an input side
// splits into characters, and when an output side ends on a whole character.
// A pair's description joins one of each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "fuzz/support/pair_format.h"

namespace icv::fuzz {

struct input_format {
    size_t ascii_bytes;
    size_t (*character_length)(std::span<const uint8_t> in, size_t at);
    std::optional<uint8_t> (*ascii_at)(std::span<const uint8_t> in, size_t at);
    bool (*may_be_illegal)(std::span<const uint8_t> in, size_t at);
};

struct output_format {
    // Bytes the target writes for one ASCII character.
    size_t ascii_bytes;
    bool (*whole_output)(std::span<const uint8_t> out);
    void (*append_ascii_output)(uint8_t c, std::vector<uint8_t> &out);
};

// At the most, one input byte becomes a hexadecimal string of six ASCII
// characters.
constexpr pair_format join(const input_format &in, const output_format &out) {
    return {.ascii_bytes = in.ascii_bytes,
            .most_output_per_byte = 6 * out.ascii_bytes,
            .character_length = in.character_length,
            .ascii_at = in.ascii_at,
            .may_be_illegal = in.may_be_illegal,
            .whole_output = out.whole_output,
            .append_ascii_output = out.append_ascii_output};
}

namespace formats {

inline uint32_t unit_le(std::span<const uint8_t> in, size_t at) {
    return uint32_t{in[at]} | uint32_t{in[at + 1]} << 8;
}
inline bool is_high_half(uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
inline bool is_low_half(uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// JOHAP92: lead bytes of two-byte characters are Hangul, the user-defined
// area, symbols and Hanja; any other byte from 0x80 on is one illegal byte.
inline bool johap92_lead(uint8_t b) {
    return (b >= 0x84 && b <= 0xD3) || (b >= 0xD8 && b <= 0xF9 && b != 0xDF);
}
inline constexpr input_format johap92_in{
    1,
    [](std::span<const uint8_t> in, size_t at) -> size_t {
        if (!johap92_lead(in[at]))
            return 1;
        return in.size() - at >= 2 ? 2 : 0;
    },
    [](std::span<const uint8_t> in, size_t at) -> std::optional<uint8_t> {
        if (in[at] >= 0x80)
            return std::nullopt;
        return in[at];
    },
    [](std::span<const uint8_t> in, size_t at) { return in[at] >= 0x80; },
};
// ASCII (and NUL) take one byte, every other character two, with a lead
// byte from 0x84 on.
inline constexpr output_format johap92_out{
    1,
    [](std::span<const uint8_t> out) {
        size_t i = 0;
        while (i < out.size()) {
            if (out[i] < 0x80) {
                ++i;
                continue;
            }
            if (out[i] < 0x84 || i + 1 == out.size())
                return false;
            i += 2;
        }
        return true;
    },
    [](uint8_t c, std::vector<uint8_t> &out) { out.push_back(c); },
};

// UCS-2LE: two bytes a character; surrogates, U+FFFE and U+FFFF are illegal.
inline constexpr input_format ucs2le_in{
    2,
    [](std::span<const uint8_t> in, size_t at) -> size_t { return in.size() - at >= 2 ? 2 : 0; },
    [](std::span<const uint8_t> in, size_t at) -> std::optional<uint8_t> {
        if (in.size() - at < 2 || unit_le(in, at) >= 0x80)
            return std::nullopt;
        return in[at];
    },
    [](std::span<const uint8_t> in, size_t at) {
        if (in.size() - at < 2)
            return false;
        const uint32_t unit = unit_le(in, at);
        return unit >= 0xFFFE || is_high_half(unit) || is_low_half(unit);
    },
};
inline void append_ascii_unit_le(uint8_t c, std::vector<uint8_t> &out) {
    out.push_back(c);
    out.push_back(0);
}
inline constexpr output_format ucs2le_out{
    2,
    [](std::span<const uint8_t> out) { return out.size() % 2 == 0; },
    append_ascii_unit_le,
};

// UTF-16LE: a high half followed by a low half is one character of four
// bytes; a half without its partner is illegal, as are U+FFFE and U+FFFF.
inline constexpr input_format utf16le_in{
    2,
    [](std::span<const uint8_t> in, size_t at) -> size_t {
        const size_t left = in.size() - at;
        if (left < 2)
            return 0;
        if (!is_high_half(unit_le(in, at)))
            return 2;
        if (left < 4)
            return 0;
        return is_low_half(unit_le(in, at + 2)) ? 4 : 2;
    },
    ucs2le_in.ascii_at,
    [](std::span<const uint8_t> in, size_t at) {
        const size_t left = in.size() - at;
        if (left < 2)
            return false;
        const uint32_t unit = unit_le(in, at);
        if (is_high_half(unit))
            return left >= 4 && !is_low_half(unit_le(in, at + 2));
        return unit >= 0xFFFE || is_low_half(unit);
    },
};
inline constexpr output_format utf16le_out{
    2,
    [](std::span<const uint8_t> out) {
        return out.size() % 2 == 0 && (out.empty() || !is_high_half(unit_le(out, out.size() - 2)));
    },
    append_ascii_unit_le,
};

// UTF-8 as the rows of well-formed byte sequences: each row gives the range
// of each byte of a sequence. An ill-formed sequence is its longest prefix
// that fits a row (at least one byte).
struct utf8_row {
    uint8_t low[4], high[4];
    size_t length;
};
inline constexpr utf8_row utf8_rows[] = {
    {{0x00}, {0x7F}, 1},
    {{0xC2, 0x80}, {0xDF, 0xBF}, 2},
    {{0xE0, 0xA0, 0x80}, {0xE0, 0xBF, 0xBF}, 3},
    {{0xE1, 0x80, 0x80}, {0xEC, 0xBF, 0xBF}, 3},
    {{0xED, 0x80, 0x80}, {0xED, 0x9F, 0xBF}, 3},
    {{0xEE, 0x80, 0x80}, {0xEF, 0xBF, 0xBF}, 3},
    {{0xF0, 0x90, 0x80, 0x80}, {0xF0, 0xBF, 0xBF, 0xBF}, 4},
    {{0xF1, 0x80, 0x80, 0x80}, {0xF3, 0xBF, 0xBF, 0xBF}, 4},
    {{0xF4, 0x80, 0x80, 0x80}, {0xF4, 0x8F, 0xBF, 0xBF}, 4},
};
// How many bytes from `at` fit the row of its first byte, and that row's
// length (0 when no row starts with it).
inline std::pair<size_t, size_t> utf8_fit(std::span<const uint8_t> in, size_t at) {
    for (const utf8_row &row : utf8_rows) {
        if (in[at] < row.low[0] || in[at] > row.high[0])
            continue;
        size_t fit = 1;
        while (fit < row.length && at + fit < in.size() && in[at + fit] >= row.low[fit] &&
               in[at + fit] <= row.high[fit])
            ++fit;
        return {fit, row.length};
    }
    return {1, 0};
}
inline constexpr input_format utf8_in{
    1,
    [](std::span<const uint8_t> in, size_t at) -> size_t {
        const auto [fit, length] = utf8_fit(in, at);
        const bool cut = fit < length && at + fit == in.size();
        return cut ? 0 : fit;
    },
    johap92_in.ascii_at,
    [](std::span<const uint8_t> in, size_t at) {
        const auto [fit, length] = utf8_fit(in, at);
        return length == 0 || (fit < length && at + fit < in.size());
    },
};
// Whole when every sequence announced by a lead byte is complete.
inline constexpr output_format utf8_out{
    1,
    [](std::span<const uint8_t> out) {
        size_t i = 0;
        while (i < out.size()) {
            const uint8_t b = out[i];
            const size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
            if (n == 0 || out.size() - i < n)
                return false;
            i += n;
        }
        return true;
    },
    johap92_out.append_ascii_output,
};

}  // namespace formats
}  // namespace icv::fuzz
