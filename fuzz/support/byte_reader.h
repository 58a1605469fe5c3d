// A fuzz input read as a stream of small decisions. Past the end every read
// gives zero, so that any input decodes to some script.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace icv::fuzz {

class byte_reader {
  public:
    explicit byte_reader(std::span<const uint8_t> data) : rest_(data) {}

    bool empty() const { return rest_.empty(); }
    size_t size() const { return rest_.size(); }

    uint8_t byte() {
        if (rest_.empty())
            return 0;
        const uint8_t b = rest_.front();
        rest_ = rest_.subspan(1);
        return b;
    }

    // Little-endian, so that a seed file spells its words plainly.
    uint32_t word() {
        uint32_t w = 0;
        for (int shift = 0; shift < 32; shift += 8)
            w |= uint32_t{byte()} << shift;
        return w;
    }

    // A choice among n (at most 256) alternatives.
    size_t below(size_t n) { return byte() % n; }

    // Up to n bytes, fewer at the end of the input.
    std::span<const uint8_t> take(size_t n) {
        const auto piece = rest_.first(std::min(n, rest_.size()));
        rest_ = rest_.subspan(piece.size());
        return piece;
    }

    std::span<const uint8_t> take_rest() { return take(rest_.size()); }

  private:
    std::span<const uint8_t> rest_;
};

}  // namespace icv::fuzz
