// JOHAP92 in, UCS-2LE out.
#include "fuzz/support/pair_format.h"

namespace icv::fuzz {
namespace {

// Lead bytes of two-byte characters: Hangul, the user-defined area, symbols
// and Hanja. Any other byte from 0x80 on is one illegal byte.
bool is_lead(uint8_t b) {
    return (b >= 0x84 && b <= 0xD3) || (b >= 0xD8 && b <= 0xF9 && b != 0xDF);
}

size_t character_length(std::span<const uint8_t> in, size_t at) {
    if (!is_lead(in[at]))
        return 1;
    return in.size() - at >= 2 ? 2 : 0;
}

std::optional<uint8_t> ascii_at(std::span<const uint8_t> in, size_t at) {
    if (in[at] >= 0x80)
        return std::nullopt;
    return in[at];
}

bool may_be_illegal(std::span<const uint8_t> in, size_t at) {
    return in[at] >= 0x80;
}

bool whole_output(std::span<const uint8_t> out) {
    return out.size() % 2 == 0;
}

void append_ascii_output(uint8_t c, std::vector<uint8_t> &out) {
    out.push_back(c);
    out.push_back(0);
}

}  // namespace

constinit const pair_format fuzzed_format{
    1, 12, character_length, ascii_at, may_be_illegal, whole_output, append_ascii_output};

}  // namespace icv::fuzz
