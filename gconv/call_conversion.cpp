#include "gconv/call_conversion.h"

#include <algorithm>
#include <cerrno>

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/module_interface.h"

namespace icv::gconv {
namespace {

constexpr size_t failed = static_cast<size_t>(-1);

stop stop_for(int error) {
    switch (error) {
        case 0:
            return stop::input_used_up;
        case E2BIG:
            return stop::output_full;
        case EINVAL:
            return stop::incomplete_input;
        default:
            return stop::illegal_input;
    }
}

struct module_call {
    stop reason;
    size_t non_identical;
};

// One _icv_iconv call over what is left of the cursor's input.
module_call call_module(void *cd, cursor &c) {
    auto in = reinterpret_cast<const char *>(c.in);
    auto in_left = static_cast<size_t>(c.in_end - c.in);
    auto out = reinterpret_cast<char *>(c.out);
    auto out_left = static_cast<size_t>(c.out_end - c.out);
    const bool converted = _icv_iconv(cd, &in, &in_left, &out, &out_left) != failed;
    const int error = converted ? 0 : errno;
    c.in = reinterpret_cast<const unsigned char *>(in);
    c.out = reinterpret_cast<unsigned char *>(out);
    // A failed call returns no count, but what it converted before stopping
    // is counted in the state all the same.
    return {stop_for(error), static_cast<const generic_iconv_state *>(cd)->non_id_count};
}

}  // namespace

call_conversion::call_conversion(uint32_t behavior) noexcept
    : cd_(_icv_open_attr(static_cast<int>(behavior), nullptr)) {}

call_conversion::~call_conversion() {
    if (opened())
        _icv_close(cd_);
}

bool call_conversion::opened() const noexcept {
    return cd_ != invalid_handle;
}

run_outcome call_conversion::run(cursor &c, bool skip_illegal) noexcept {
    run_outcome outcome{stop::input_used_up, 0, false};
    while (c.in != c.in_end) {
        const module_call call = call_module(cd_, c);
        outcome.irreversible += call.non_identical;
        outcome.reason = call.reason;
        if (call.reason != stop::illegal_input || !skip_illegal)
            return outcome;
        // What the C library's own steps do under //IGNORE: pass over the
        // character and count it; the caller still reports illegal input
        // once the rest is converted.
        c.in += illegal_length(c);
        ++outcome.irreversible;
        outcome.skipped_illegal = true;
        outcome.reason = stop::input_used_up;
    }
    return outcome;
}

// The source codec reads the character once more, on a copy of its
// private data, to tell how far the engine's own discarding would skip.
size_t call_conversion::illegal_length(const cursor &c) const noexcept {
    auto *st = static_cast<generic_iconv_state *>(cd_);
    const encoding_desc *from = st->from_enc;
    if (from->save_udata != nullptr)
        from->save_udata(st->from_enc_udata);
    uint32_t inc = 0;
    const auto left = static_cast<size_t>(c.in_end - c.in);
    const int n = from->read_char(st, c.in, left, &inc);
    if (from->restore_udata != nullptr)
        from->restore_udata(st->from_enc_udata);
    st->status = 0;
    return n > 0 ? std::min(static_cast<size_t>(n), left) : 1;
}

}  // namespace icv::gconv
