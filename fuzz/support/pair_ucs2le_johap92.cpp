// UCS-2LE in, JOHAP92 out.
#include "fuzz/support/pair_format.h"

namespace icv::fuzz {
namespace {

uint32_t unit_at(std::span<const uint8_t> in, size_t at) {
    return uint32_t{in[at]} | uint32_t{in[at + 1]} << 8;
}

size_t character_length(std::span<const uint8_t> in, size_t at) {
    return in.size() - at >= 2 ? 2 : 0;
}

std::optional<uint8_t> ascii_at(std::span<const uint8_t> in, size_t at) {
    if (in.size() - at < 2 || unit_at(in, at) >= 0x80)
        return std::nullopt;
    return in[at];
}

// Surrogates, U+FFFE and U+FFFF: what the UCS-2 reader rejects.
bool may_be_illegal(std::span<const uint8_t> in, size_t at) {
    if (in.size() - at < 2)
        return false;
    const uint32_t unit = unit_at(in, at);
    return unit >= 0xFFFE || (unit >= 0xD800 && unit <= 0xDFFF);
}

// ASCII (and NUL) take one byte, every other character two, with a lead byte
// from 0x84 on.
bool whole_output(std::span<const uint8_t> out) {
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
}

void append_ascii_output(uint8_t c, std::vector<uint8_t> &out) {
    out.push_back(c);
}

}  // namespace

constinit const pair_format fuzzed_format{
    2, 6, character_length, ascii_at, may_be_illegal, whole_output, append_ascii_output};

}  // namespace icv::fuzz
