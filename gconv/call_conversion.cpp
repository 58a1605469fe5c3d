#include "gconv/call_conversion.h"

#include <algorithm>
#include <cerrno>

#include "encodings/JOHAP92.h"
#include "encodings/UCS-2.h"
#include "gconv/bridge_limits.h"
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

// One conversion call of the engine over what is left of the cursor's input.
module_call call_module(generic_iconv_state &st, cursor &c) {
    auto in = reinterpret_cast<const char *>(c.in);
    auto in_left = static_cast<size_t>(c.in_end - c.in);
    auto out = reinterpret_cast<char *>(c.out);
    auto out_left = static_cast<size_t>(c.out_end - c.out);
    const bool converted =
        convert_stopping_at_non_identical(&st, &in, &in_left, &out, &out_left) != failed;
    const int error = converted ? 0 : errno;
    c.in = reinterpret_cast<const unsigned char *>(in);
    c.out = reinterpret_cast<unsigned char *>(out);
    // A failed call returns no count, but what it converted before stopping
    // is counted in the state all the same.
    return {stop_for(error), st.non_id_count};
}

// The module's two sets in the direction of this copy of the bridge.
constexpr bool reads_internal = bridge_internal_side == internal_side::input;
const encoding_desc &source_set() {
    return reads_internal ? ucs2le_desc : johap92_desc;
}
const encoding_desc &target_set() {
    return reads_internal ? johap92_desc : ucs2le_desc;
}

// A codec's private data, set up in place where the codec keeps any: given
// storage, a codec initialises it rather than allocating (as at a reset).
void *set_up_udata(const encoding_desc &set, uint64_t &storage) {
    void *udata = &storage;
    if (set.init_udata == nullptr || set.init_udata(&udata) <= 0)
        return nullptr;
    return udata;
}

}  // namespace

call_conversion::call_conversion(uint32_t behavior, icv_transliterate_fn transliterate) noexcept {
    state_.flags = behavior;
    state_.from_enc = &source_set();
    state_.to_enc = &target_set();
    state_.transliterate = transliterate;
    state_.from_enc_udata = set_up_udata(source_set(), from_udata_);
    state_.to_enc_udata = set_up_udata(target_set(), to_udata_);
}

run_outcome call_conversion::run(cursor &c, bool skip_illegal) noexcept {
    run_outcome outcome{stop::input_used_up, 0, false};
    while (c.in != c.in_end) {
        const module_call call = call_module(state_, c);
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
size_t call_conversion::illegal_length(const cursor &c) noexcept {
    const encoding_desc *from = state_.from_enc;
    if (from->save_udata != nullptr)
        from->save_udata(state_.from_enc_udata);
    uint32_t inc = 0;
    const auto left = static_cast<size_t>(c.in_end - c.in);
    const int n = from->read_char(&state_, c.in, left, &inc);
    if (from->restore_udata != nullptr)
        from->restore_udata(state_.from_enc_udata);
    state_.status = 0;
    return n > 0 ? std::min(static_cast<size_t>(n), left) : 1;
}

}  // namespace icv::gconv
