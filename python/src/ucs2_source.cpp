#include "python/src/ucs2_source.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "encodings/JOHAP92.h"

namespace icv::python {
namespace {

// Characters looked at together, in loops of a fixed count that the
// compiler turns into vector code.
constexpr size_t block = 16;

template <typename Char>
bool fits_ucs2(Char c) {
    if constexpr (sizeof(Char) == 4)
        return c <= 0xFFFF;
    return true;
}

uint16_t little_endian_unit(uint32_t c) {
    const auto u = static_cast<uint16_t>(c);
    if constexpr (std::endian::native == std::endian::big)
        return __builtin_bswap16(u);
    return u;
}

template <typename Char>
bool block_fits_ucs2(const Char *in) {
    Char all = 0;
    for (size_t k = 0; k < block; ++k)
        all |= in[k];
    return fits_ucs2(all);
}

// Copies in[0, n) as UCS-2LE units up to the first character above
// U+FFFF; how many it copied.
template <typename Char>
size_t copy_units(const Char *in, size_t n, uint16_t *out) {
    size_t i = 0;
    for (; i + block <= n && block_fits_ucs2(in + i); i += block)
        for (size_t k = 0; k < block; ++k)
            out[i + k] = little_endian_unit(in[i + k]);
    for (; i < n && fits_ucs2(in[i]); ++i)
        out[i] = little_endian_unit(in[i]);
    return i;
}

// The engine's UCS-2 reader calls these illegal; it drops U+FEFF.
bool engine_reads_apart(uint32_t c) {
    return is_surrogate(c) || c == 0xFFFE || c == 0xFFFF || c == 0xFEFF;
}

// ASCII and Hangul syllables, most of Korean text, have codes by
// arithmetic: no table is asked for them.
bool has_code_by_range(uint32_t c) {
    return c < 0x80 || c - 0xAC00 <= 0xD7A3 - 0xAC00;
}

bool lacks_code(uint32_t c) {
    if (has_code_by_range(c) || engine_reads_apart(c))
        return false;
    if (c > 0xFFFF)
        return true;
    uint32_t inc = 0;
    return johap92::ucs4_to_johap92_inc(&inc, &c, sizeof c) <= 0;
}

// Written without branches and called, not inlined, so that the compiler
// makes vector code of it (which it does not inside the scanning loop).
template <typename Char>
[[gnu::noinline]] bool block_has_codes_by_range(const Char *in) {
    unsigned others = 0;
    for (size_t k = 0; k < block; ++k) {
        const uint32_t c = in[k];
        others |=
            static_cast<unsigned>(c >= 0x80) & static_cast<unsigned>(c - 0xAC00 > 0xD7A3 - 0xAC00);
    }
    return others == 0;
}

template <typename Char>
size_t first_lacking_in(const Char *in, size_t n) {
    size_t i = 0;
    for (;;) {
        while (i + block <= n && block_has_codes_by_range(in + i))
            i += block;
        for (const size_t stop = std::min(n, i + block); i < stop; ++i)
            if (lacks_code(in[i]))
                return i;
        if (i == n)
            return n;
    }
}

// `f` called with the str's data as an array of its kind's characters.
template <typename F>
auto with_characters(int kind, const void *data, F f) {
    if (kind == PyUnicode_1BYTE_KIND)
        return f(static_cast<const Py_UCS1 *>(data));
    if (kind == PyUnicode_2BYTE_KIND)
        return f(static_cast<const Py_UCS2 *>(data));
    return f(static_cast<const Py_UCS4 *>(data));
}

}  // namespace

const unsigned char *ucs2_source::buffered_units(Py_ssize_t pos, Py_ssize_t *end) {
    if (buffer_ == nullptr &&
        (buffer_ = static_cast<uint16_t *>(PyMem_Malloc(buffered_stretch * 2))) == nullptr) {
        PyErr_NoMemory();
        return nullptr;
    }
    const auto n = static_cast<size_t>(*end - pos);
    *end = pos + static_cast<Py_ssize_t>(with_characters(kind_, data_, [&](const auto *in) {
               return copy_units(in + pos, n, buffer_);
           }));
    return reinterpret_cast<const unsigned char *>(buffer_);
}

Py_ssize_t ucs2_source::first_lacking(Py_ssize_t from, Py_ssize_t end) const {
    const auto n = static_cast<size_t>(end - from);
    return from + static_cast<Py_ssize_t>(with_characters(kind_, data_, [&](const auto *in) {
               return first_lacking_in(in + from, n);
           }));
}

}  // namespace icv::python
