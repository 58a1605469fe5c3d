/*
 * Wraps engine handles so that codec calls can reuse them. A borrowed_conversion takes the cached
 * conversion out of its direction's slot, or opens one, and its destructor gives it back. In
 * between, the caller runs start to set the flags, convert over the input, and finish for what the
 * restorer still holds. Both steps turn the engine's moved pointers and errno into a step_result.
 */
#include "python/src/conversion.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

#include "encodings/JOHAP92.h"
#include "encodings/UCS-2.h"
#include "generic_iconv/module_interface.h"

namespace icv::python {
namespace {

size_t index_of(direction d) {
    return d == direction::encode ? 0 : 1;
}

}  // namespace

conversion *conversion::open(direction d) {
    void *cd = d == direction::encode ? open_conversion(&ucs2le_desc, &johap92_desc)
                                      : open_conversion(&johap92_desc, &ucs2le_desc);
    if (cd == invalid_handle) {
        PyErr_NoMemory();
        return nullptr;
    }
    auto *c = static_cast<conversion *>(PyMem_RawMalloc(sizeof(conversion)));
    if (c == nullptr) {
        // No conversion object owns the handle yet, so it is closed here or it would leak.
        _icv_close(cd);
        PyErr_NoMemory();
        return nullptr;
    }
    return new (c) conversion(cd, d);
}

void conversion::close(conversion *c) {
    if (c == nullptr)
        return;
    _icv_close(c->cd_);
    PyMem_RawFree(c);
}

void conversion::start(uint32_t flags) {
    generic_iconv_state *st = state();
    // UCS-2LE keeps only its fixed byte order and JOHAP92 nothing, so a
    // conversion is as good as new once the restorer holds nothing: a short
    // call pays for no reset.
    if (st->pending_count != 0) {
        // Cleared before the reset call, so that the reset finds no held characters.
        st->pending_count = 0;
        _generic_iconv(st, nullptr, nullptr, nullptr, nullptr);
    }
    st->flags = flags;
}

step_result conversion::convert(const unsigned char *in, size_t inlen, unsigned char *out,
                                size_t outlen) {
    auto *inbuf = reinterpret_cast<const char *>(in);
    auto *outbuf = reinterpret_cast<char *>(out);
    size_t in_left = inlen, out_left = outlen;
    // errno is read below only on failure, since success need not clear it, and before a caller
    // that released the GIL takes it back.
    const size_t r = _generic_iconv(state(), &inbuf, &in_left, &outbuf, &out_left);
    // A failed call returns no count, but what it converted is counted all the same.
    return {inlen - in_left, outlen - out_left, state()->non_id_count,
            r == static_cast<size_t>(-1) ? errno : 0};
}

step_result conversion::finish(unsigned char *out, size_t outlen) {
    auto *outbuf = reinterpret_cast<char *>(out);
    size_t out_left = outlen;
    const size_t r = _generic_iconv(state(), nullptr, nullptr, &outbuf, &out_left);
    return {0, outlen - out_left, 0, r == static_cast<size_t>(-1) ? errno : 0};
}

held_characters conversion::held() const {
    held_characters h{};
    std::copy(std::begin(state()->pending), std::end(state()->pending), h.pending);
    h.count = state()->pending_count;
    return h;
}

void conversion::hold(const held_characters &h) {
    std::copy(std::begin(h.pending), std::end(h.pending), state()->pending);
    state()->pending_count = h.count;
}

borrowed_conversion::borrowed_conversion(conversion_cache &cache, direction d) : cache_(cache) {
    conversion *&slot = cache_.slots[index_of(d)];
    if (slot == nullptr)
        ++cache_.opened;
    c_ = slot != nullptr ? slot : conversion::open(d);
    // The slot stays empty while the conversion is out, so a nested call opens its own.
    slot = nullptr;
}

borrowed_conversion::~borrowed_conversion() {
    if (c_ == nullptr)
        return;
    // Of two nested calls the inner one ends first and fills the slot; the outer one then finds it
    // full and closes its own.
    conversion *&slot = cache_.slots[index_of(c_->way())];
    if (slot == nullptr)
        slot = c_;
    else
        conversion::close(c_);
}

}  // namespace icv::python
