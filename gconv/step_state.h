// What a descriptor keeps between calls of the step, in the conversion state
// the C library gives each step of each descriptor (zeroed at open, and by
// the step at a reset, so that all zero is the start of a text):
// - held bytes: the start of a character cut off by the end of the input,
//   kept when the C library asks the step to consume incomplete input, so
//   that the next call can finish the character;
// - handed bytes: how much of the output of the character at the input's
//   start the next step took before it ran out of room (that character stays
//   in the input, so the caller comes back with it, and those bytes are not
//   handed on a second time);
// - a skip not yet reported: under //IGNORE, input passed over in a call
//   that then ended for lack of room is reported when a later call converts
//   all it is given;
// - whether the text has started: a byte-order mark is a mark only as the
//   first character of the text.
#pragma once

#include <gconv.h>

#include <cstddef>

namespace icv::gconv {

class step_state {
  public:
    explicit step_state(__mbstate_t *state) : state_(state) {}

    size_t held_count() const { return field(held_shift, held_mask); }
    const unsigned char *held_bytes() const {
        return reinterpret_cast<const unsigned char *>(state_->__value.__wchb);
    }
    // Keeps [begin, end), which is shorter than one character and so fits.
    void hold(const unsigned char *begin, const unsigned char *end) {
        size_t count = 0;
        for (const unsigned char *p = begin; p != end && count < held_room; ++p)
            state_->__value.__wchb[count++] = static_cast<char>(*p);
        set_field(held_shift, held_mask, count);
    }
    void clear_held() { set_field(held_shift, held_mask, 0); }

    size_t handed() const { return field(handed_shift, handed_mask); }
    void set_handed(size_t bytes) { set_field(handed_shift, handed_mask, bytes); }

    bool skip_unreported() const { return field(skip_shift, 1) != 0; }
    void set_skip_unreported(bool on) { set_field(skip_shift, 1, on ? 1 : 0); }

    bool text_started() const { return field(started_shift, 1) != 0; }
    void start_text() { set_field(started_shift, 1, 1); }

    // A reset: the next character starts a new text.
    void clear() { *state_ = __mbstate_t{}; }

  private:
    static constexpr size_t held_room = sizeof __mbstate_t{}.__value.__wchb;
    static constexpr unsigned held_shift = 0, held_mask = 0x7;
    static constexpr unsigned handed_shift = 3, handed_mask = 0x1F;
    static constexpr unsigned skip_shift = 8;
    static constexpr unsigned started_shift = 9;

    size_t field(unsigned shift, unsigned mask) const {
        return (static_cast<unsigned>(state_->__count) >> shift) & mask;
    }
    void set_field(unsigned shift, unsigned mask, size_t value) {
        unsigned word = static_cast<unsigned>(state_->__count) & ~(mask << shift);
        word |= (static_cast<unsigned>(value) & mask) << shift;
        state_->__count = static_cast<int>(word);
    }

    __mbstate_t *state_;
};

}  // namespace icv::gconv
