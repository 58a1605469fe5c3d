#include "python/src/ucs2_source.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <type_traits>

#include "encodings/johap92_unit_codes.h"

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

template <size_t Count, typename Char>
bool block_fits_ucs2(const Char *in) {
    Char all = 0;
    for (size_t k = 0; k < Count; ++k)
        all |= in[k];
    return fits_ucs2(all);
}

// Copies in[0, n) as UCS-2LE units up to the first character above
// U+FFFF; how many it copied.
template <typename Char>
size_t copy_units(const Char *in, size_t n, uint16_t *out) {
    size_t i = 0;
    constexpr size_t copied_block = 2 * block;  // 5 to 10 % faster than one block
    for (; i + copied_block <= n && block_fits_ucs2<copied_block>(in + i); i += copied_block)
        for (size_t k = 0; k < copied_block; ++k)
            out[i + k] = little_endian_unit(in[i + k]);
    for (; i < n && fits_ucs2(in[i]); ++i)
        out[i] = little_endian_unit(in[i]);
    return i;
}

// The engine's UCS-2 reader calls these illegal; it drops U+FEFF. Written
// with bitwise operators, like the two below, so that they need no branches.
bool engine_reads_apart(uint32_t c) {
    return (c - 0xD800 <= 0xDFFF - 0xD800) | (c - 0xFFFE <= 1) | (c == 0xFEFF);
}

// A character above U+FFFF, or one whose unit has no code (U+0000 has 0).
bool lacks_code(uint32_t c) {
    return (c > 0xFFFF) | ((johap92::code_of_unit(c) == 0) & (c != 0) & !engine_reads_apart(c));
}

// Bit k set where in[k] lacks a code, for up to 32 characters.
template <typename Char>
uint32_t lacking_mask(const Char *in, size_t count) {
    uint32_t mask = 0;
    for (size_t k = 0; k < count; ++k)
        mask |= uint32_t{lacks_code(in[k])} << k;
    return mask;
}

// Written without branches, in lanes as narrow as the characters allow,
// and called, not inlined, so that the compiler makes vector code of it
// (which it does not inside the scanning loop).
template <size_t Count, typename Char>
[[gnu::noinline]] bool have_codes_by_range(const Char *in) {
    using lane = std::conditional_t<sizeof(Char) == 2, uint16_t, uint32_t>;
    constexpr lane none = 0, all = static_cast<lane>(~none);
    lane others = 0;
    for (size_t k = 0; k < Count; ++k) {
        const lane c = in[k];
        const lane ascii = c < 0x80 ? all : none;
        const lane hangul = static_cast<lane>(c - 0xAC00) <= 0xD7A3 - 0xAC00 ? all : none;
        others |= static_cast<lane>(~(ascii | hangul));
    }
    return others == 0;
}

// Long runs of ASCII and Hangul go by in wide blocks; where a block holds
// anything else, blocks of `block` characters find it, and the codes of
// that block's characters are looked up.
template <typename Char>
size_t first_lacking_in(const Char *in, size_t n) {
    constexpr size_t wide_block = 4 * block;
    size_t i = 0;
    for (;;) {
        while (i + wide_block <= n && have_codes_by_range<wide_block>(in + i))
            i += wide_block;
        while (i + block <= n && have_codes_by_range<block>(in + i))
            i += block;
        const size_t count = std::min(n - i, block);
        if (const uint32_t mask = lacking_mask(in + i, count); mask != 0)
            return i + static_cast<size_t>(std::countr_zero(mask));
        i += count;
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
