// The entry points every conversion module shares; only _icv_open, which
// names the pair, lives with each module.
#include <cerrno>
#include <cstdlib>

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/module_interface.h"

namespace icv {
namespace {

constexpr size_t failed = static_cast<size_t>(-1);
// Of a one-shot flag word only these reach the behavior word.
constexpr int iconvstr_flag_mask = ICV_IGNORE_NULL | ICV_REPLACE_INVALID;
// Reading the discard setting reports 1 when either bit is set, while setting it changes both: a
// behavior word of 0x100 alone reads as 1, and setting 0 then clears 0x800 too.
constexpr uint32_t discard_bits = ICV_ILLEGAL_DISCARD | ICV_NON_ID_DISCARD;

generic_iconv_state *state_of(void *cd) {
    return static_cast<generic_iconv_state *>(cd);
}

void set_bits(uint32_t &flags, uint32_t bits, int on) {
    flags = on ? (flags | bits) : (flags & ~bits);
}

using request_fn = void (*)(generic_iconv_state &st, int &arg);

// Indexed by request number.
constexpr request_fn requests[] = {
    nullptr,
    [](generic_iconv_state &st, int &arg) { arg = static_cast<int>(st.flags); },
    [](generic_iconv_state &st, int &arg) { arg = (st.flags & discard_bits) != 0; },
    [](generic_iconv_state &st, int &arg) { arg = (st.flags & ICV_NON_ID_TRANSLITERATE) != 0; },
    [](generic_iconv_state &st, int &arg) { st.flags = static_cast<uint32_t>(arg); },
    [](generic_iconv_state &st, int &arg) { set_bits(st.flags, discard_bits, arg); },
    [](generic_iconv_state &st, int &arg) { set_bits(st.flags, ICV_NON_ID_TRANSLITERATE, arg); },
    [](generic_iconv_state &st, int &arg) { arg = st.trivial; },
};
// With eight entries the valid requests are 1 to 7; _icv_iconvctl takes its bound from here, so a
// new entry is accepted at once.
constexpr int request_count = sizeof requests / sizeof requests[0];

// The one-shot flush after the conversion, chosen by the status it left.
size_t finish_one_shot(void *cd, size_t result, size_t *inlen, char **out, size_t *outlen) {
    // Read before the flush, because the flush runs the engine on this same state.
    const int status = state_of(cd)->status;
    // A failed flush turns a good conversion into a failure; otherwise the conversion's own count
    // is returned and the flush's is dropped.
    if (status == 0)
        return _icv_iconv(cd, nullptr, inlen, out, outlen) == failed ? failed : result;
    // The flush still runs, but its result is ignored and errno is set back to the conversion's
    // error. Any other status, such as E2BIG, returns without a flush.
    if (status == EILSEQ || status == EINVAL) {
        _icv_iconv(cd, nullptr, inlen, out, outlen);
        errno = status;
    }
    return result;
}

}  // namespace

void *open_conversion(const encoding_desc *from, const encoding_desc *to) noexcept {
    auto *st = static_cast<generic_iconv_state *>(std::calloc(1, sizeof(generic_iconv_state)));
    if (st == nullptr) {
        errno = ENOMEM;
        return invalid_handle;
    }
    st->from_enc = from;
    st->to_enc = to;
    // Zero means failure here. errno is saved because closing the half-opened state may overwrite
    // it.
    if (_generic_iconv_open(st) == 0) {
        const int saved_errno = errno;
        _icv_close(st);
        errno = saved_errno;
        return invalid_handle;
    }
    return st;
}

}  // namespace icv

using namespace icv;

// The word replaces all flags unmasked, once the open has succeeded.
extern "C" void *_icv_open_attr(int flags, void *) {
    void *cd = _icv_open();
    if (cd != invalid_handle)
        state_of(cd)->flags = static_cast<uint32_t>(flags);
    return cd;
}

extern "C" size_t _icv_iconv(void *cd, const char **inbuf, size_t *inbytesleft, char **outbuf,
                             size_t *outbytesleft) {
    return _generic_iconv(state_of(cd), inbuf, inbytesleft, outbuf, outbytesleft);
}

extern "C" void _icv_close(void *cd) {
    if (cd == nullptr) {
        errno = EBADF;
        return;
    }
    // The engine gives up what the state holds first, since the state's memory goes next.
    _generic_iconv_close(state_of(cd));
    std::free(cd);
}

extern "C" int _icv_iconvctl(void *cd, int request, void *arg) {
    if (cd == nullptr) {
        errno = EBADF;
        return -1;
    }
    if (arg == nullptr) {
        errno = EINVAL;
        return -1;
    }
    // Keeps out negative indexes and the null entry at 0.
    if (request <= 0 || request >= request_count) {
        errno = ENOTSUP;
        return -1;
    }
    requests[request](*state_of(cd), *static_cast<int *>(arg));
    return 0;
}

extern "C" size_t _icv_iconvstr(char *inarray, size_t *inlen, char *outarray, size_t *outlen,
                                int flags) {
    // For example, flags 0x103 open the conversion with 0x3.
    void *cd = _icv_open_attr(flags & iconvstr_flag_mask, nullptr);
    if (cd == invalid_handle)
        return failed;
    // Set before the first conversion call, so that the engine sees it from the start.
    state_of(cd)->via_iconvstr = 1;
    const char *in = inarray;
    // Local pointers advance, so the flush continues where the conversion stopped; the lengths are
    // updated in the caller's variables.
    char *out = outarray;
    size_t result = _icv_iconv(cd, &in, inlen, &out, outlen);
    result = finish_one_shot(cd, result, inlen, &out, outlen);
    const int saved_errno = errno;
    _icv_close(cd);
    errno = saved_errno;
    return result;
}
