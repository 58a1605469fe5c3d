/*
 * Runs script calls against a loaded module and records what each one did, without judging it. run
 * copies the state before and after and plants the errno sentinel between; the private methods
 * make the call itself. Input a conversion leaves unconsumed stays in unconverted_ and is offered
 * again with the next feed, so a character split between calls can be completed later.
 * run_one_shot shares none of this and needs no open conversion.
 */
#include "fuzz/support/conversion_driver.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "fuzz/support/guarded_buffer.h"

namespace icv::fuzz {
namespace {

void *open_for(const test::loaded_module &m, const script &s) {
    void *cd = s.plain_open ? m.open() : m.open_attr(static_cast<int>(s.behavior), nullptr);
    // Throwing here makes the constructor fail, so the destructor does not run and close is not
    // called on the failure value.
    if (cd == reinterpret_cast<void *>(-1))
        throw std::runtime_error("the module refused to open a conversion");
    return cd;
}

// Reads what a call left in its output buffer.
void record_output(observation &o, guarded_buffer &out, const char *out_ptr, size_t out_left) {
    const size_t produced = static_cast<size_t>(out_ptr - out.chars());
    o.room_left = out_left;
    // Combined with the earlier value, so that a mismatch convert found on the input side is not
    // overwritten. With a room of 10 and 4 left, the pointer must have moved by 6.
    o.pointers_agree = o.pointers_agree && produced + out_left == out.room();
    o.guard_intact = out.guard_intact();
    // Clamped to the room, because a wrong output pointer would otherwise have the copy run beyond
    // the buffer's contents.
    const auto written = out.contents().first(std::min(produced, out.room()));
    o.output.assign(written.begin(), written.end());
}

}  // namespace

state_view view_of(const generic_iconv_state &st) {
    state_view v;
    v.status = st.status;
    v.flags = st.flags;
    v.non_id_count = st.non_id_count;
    v.pending_count = st.pending_count;
    // The view holds six pending characters, so a larger count in the state must not drive the
    // copy past it; the count itself is recorded unclamped.
    std::copy_n(st.pending, std::min<uint64_t>(st.pending_count, 6), v.pending);
    v.char_bytes_len = st.char_bytes_len;
    return v;
}

conversion_driver::conversion_driver(const test::loaded_module &module, const script &s)
    : module_(module), cd_(open_for(module, s)) {}

conversion_driver::~conversion_driver() {
    module_.close(cd_);
}

observation conversion_driver::run(const call &c) {
    observation o;
    o.kind = c.kind;
    o.before = view_of(state());
    errno = errno_sentinel;
    switch (c.kind) {
        case call_kind::convert:
            convert(c, o);
            break;
        case call_kind::reset_without_output:
            reset_without_output(c, o);
            break;
        case call_kind::reset_with_output:
            reset_with_output(c, o);
            break;
        case call_kind::control:
            control(c, o);
            break;
        case call_kind::skip:
            // Dropping stops at what is waiting: a skip of 2 with one byte left removes just that
            // byte.
            unconverted_.erase(unconverted_.begin(),
                               unconverted_.begin() + static_cast<long>(std::min<size_t>(
                                                          c.variant, unconverted_.size())));
            break;
    }
    o.after = view_of(state());
    return o;
}

void conversion_driver::convert(const call &c, observation &o) {
    unconverted_.insert(unconverted_.end(), c.feed.begin(), c.feed.end());
    const size_t offered = offered_length(c, unconverted_.size());
    o.offered.assign(unconverted_.begin(), unconverted_.begin() + static_cast<long>(offered));
    // The module reads from a guarded copy of exactly the offered length, so reading past the end
    // meets the guard, and o.offered remains as the original to compare with afterwards.
    guarded_buffer in(o.offered, offered);
    guarded_buffer out(room_for(c, offered));
    o.room = out.room();
    const char *in_ptr = in.chars();
    size_t in_left = offered;
    char *out_ptr = out.chars();
    size_t out_left = out.room();
    o.result = module_.iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left);
    // Read at once, before the vector work below can change errno.
    o.error = errno;
    o.consumed = static_cast<size_t>(in_ptr - in.chars());
    o.pointers_agree = o.consumed + in_left == offered;
    o.input_untouched =
        in.guard_intact() && std::equal(o.offered.begin(), o.offered.end(), in.data());
    record_output(o, out, out_ptr, out_left);
    // Removes only what the call consumed. The clamp keeps the erase inside the offered bytes even
    // if the input pointer ran too far.
    unconverted_.erase(unconverted_.begin(),
                       unconverted_.begin() + static_cast<long>(std::min(o.consumed, offered)));
}

// Varies the ways a host can say that there is no input and no output: a null argument or a
// pointer to a null pointer, with the counts present or absent.
void conversion_driver::reset_without_output(const call &c, observation &o) {
    const char *no_input = nullptr;
    char *no_output = nullptr;
    size_t in_left = 0, out_left = 0;
    switch (c.variant % 4) {
        case 0:
            o.result = module_.iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            break;
        case 1:
            o.result = module_.iconv(cd_, nullptr, &in_left, &no_output, &out_left);
            break;
        case 2:
            o.result = module_.iconv(cd_, &no_input, &in_left, nullptr, nullptr);
            break;
        default:
            o.result = module_.iconv(cd_, &no_input, nullptr, &no_output, nullptr);
            break;
    }
    o.error = errno;
}

void conversion_driver::reset_with_output(const call &c, observation &o) {
    // Nothing is offered, so a tight room is tight % 8 and an ample one is 32 bytes.
    guarded_buffer out(room_for(c, 0));
    o.room = out.room();
    const char *no_input = nullptr;
    char *out_ptr = out.chars();
    size_t out_left = out.room();
    o.result = c.variant % 2 ? module_.iconv(cd_, &no_input, nullptr, &out_ptr, &out_left)
                             : module_.iconv(cd_, nullptr, nullptr, &out_ptr, &out_left);
    o.error = errno;
    record_output(o, out, out_ptr, out_left);
}

void conversion_driver::control(const call &c, observation &o) {
    int argument = c.argument;
    const bool null_argument = c.variant % 16 == 0;
    // Widening with the sign turns a returned -1 into call_failed, so control requests are tested
    // for failure like the other calls. With a null argument the local int keeps the script's
    // value.
    o.result = static_cast<size_t>(
        static_cast<long>(module_.iconvctl(cd_, c.request, null_argument ? nullptr : &argument)));
    o.error = errno;
    o.argument_after = argument;
}

one_shot_observation run_one_shot(const test::loaded_module &module, std::span<const uint8_t> input,
                                  size_t room, int flags) {
    guarded_buffer in(input, input.size());
    guarded_buffer out(room);
    one_shot_observation o;
    size_t inlen = input.size();
    size_t outlen = room;
    errno = errno_sentinel;
    o.result = module.iconvstr(in.chars(), &inlen, out.chars(), &outlen, flags);
    o.error = errno;
    o.inlen_after = inlen;
    o.outlen_after = outlen;
    // outlen is the room left: a room of 10 with 4 left means 6 bytes written. A length that grew
    // gives an empty output instead of a wrapped size.
    const auto written = out.contents().first(room - std::min(outlen, room));
    o.output.assign(written.begin(), written.end());
    o.guard_intact = out.guard_intact() && in.guard_intact();
    o.input_untouched = std::equal(input.begin(), input.end(), in.data());
    return o;
}

}  // namespace icv::fuzz
