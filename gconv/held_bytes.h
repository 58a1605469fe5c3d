// The start of a character cut off by the end of the input, kept in the
// descriptor's conversion state when the C library asks the step to consume
// incomplete input, so that the next call can finish the character.
#pragma once

#include <gconv.h>

#include <cstddef>

namespace icv::gconv {

class held_bytes {
  public:
    explicit held_bytes(__mbstate_t *state) : state_(state) {}

    // The low bits of the count word count the bytes; nothing held leaves
    // the state all zero, its initial form.
    size_t count() const { return static_cast<size_t>(state_->__count & count_bits); }
    const unsigned char *bytes() const {
        return reinterpret_cast<const unsigned char *>(state_->__value.__wchb);
    }

    // Keeps [begin, end), which is shorter than one character and so fits.
    void keep(const unsigned char *begin, const unsigned char *end) {
        clear();
        for (const unsigned char *p = begin; p != end && state_->__count < room; ++p)
            state_->__value.__wchb[state_->__count++] = static_cast<char>(*p);
    }
    void clear() { *state_ = __mbstate_t{}; }

  private:
    static constexpr int count_bits = 7;
    static constexpr int room = sizeof __mbstate_t{}.__value.__wchb;
    __mbstate_t *state_;
};

}  // namespace icv::gconv
