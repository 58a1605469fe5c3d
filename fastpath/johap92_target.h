// What the fast paths into JOHAP92 share: writing a character that JOHAP92
// lacks as the loop's non-identical policy would. Always inlined, so that
// code built for one instruction set never lends a copy to code built for
// another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "encodings/JOHAP92.h"
#include "generic_iconv/replacement_texts.h"
#include "generic_iconv/run_converter.h"

namespace icv::fastpath {

// The policy's bytes for one character, made once per run.
class johap92_non_identical {
  public:
    static constexpr size_t hex_bytes_per_shown_byte = 6;  // "NI--" and two digits

    johap92_non_identical(generic_iconv_state *st, const run_request &r) : st_(st), r_(r) {}

    // Writes the character whose input bytes are `shown` at `out`, with
    // `room` bytes free: the bytes written, or why it could not.
    [[gnu::always_inline]] run_stop write(const unsigned char *shown, size_t n, unsigned char *out,
                                          size_t room, size_t &written) {
        written = 0;
        switch (r_.non_identical) {
            case non_identical_policy::leave:
            case non_identical_policy::engine:  // the plug-in: the loop asks it
                return run_stop::unit;
            case non_identical_policy::discard:
                return run_stop::input_end;
            case non_identical_policy::replace:
                if (!make_replacement())
                    return run_stop::unit;
                if (room < replacement_len_)
                    return run_stop::room;
                std::memcpy(out, replacement_, replacement_len_);
                written = replacement_len_;
                return run_stop::input_end;
            case non_identical_policy::hex:
                if (room < hex_bytes_per_shown_byte * n)
                    return run_stop::room;
                for (size_t k = 0; k < n; ++k) {
                    for (const uint32_t prefix_char : GENERIC_NON_ID_UCS4_REPLACE_PREFIX)
                        *out++ = static_cast<unsigned char>(prefix_char);
                    *out++ = static_cast<unsigned char>(hex_digits[shown[k] >> 4]);
                    *out++ = static_cast<unsigned char>(hex_digits[shown[k] & 0xF]);
                }
                written = hex_bytes_per_shown_byte * n;
                return run_stop::input_end;
        }
        return run_stop::unit;
    }

  private:
    static constexpr size_t replacement_room = 16;

    // False when a replacement this long is left to the loop.
    [[gnu::always_inline]] bool make_replacement() {
        if (!replacement_made_) {
            replacement_made_ = true;
            const size_t count = r_.replacement_len / sizeof(uint32_t);
            if (count * 4 > replacement_room) {
                replacement_len_ = replacement_room + 1;
                return false;
            }
            // Four bytes of room hold any inc: the writer cannot fail here.
            for (size_t k = 0; k < count; ++k)
                replacement_len_ += static_cast<size_t>(johap92::output_johap92_char(
                    st_, r_.replacement[k], replacement_ + replacement_len_, 4));
        }
        return replacement_len_ <= replacement_room;
    }

    generic_iconv_state *st_;
    const run_request &r_;
    unsigned char replacement_[replacement_room] = {};
    size_t replacement_len_ = 0;
    bool replacement_made_ = false;
};

}  // namespace icv::fastpath
