// A str's characters as the engine reads them, UCS-2LE, a stretch at a
// time, and where the characters JOHAP92 lacks are among them.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <algorithm>
#include <bit>
#include <cstdint>

namespace icv::python {

inline bool is_surrogate(Py_UCS4 c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// The str's own units where it holds them as UCS-2LE; else its characters
// narrowed or widened into a buffer, a stretch ending before a character
// above U+FFFF, which UCS-2 cannot carry.
class ucs2_source {
  public:
    explicit ucs2_source(PyObject *text)
        : kind_(PyUnicode_KIND(text)), data_(PyUnicode_DATA(text)) {}
    ~ucs2_source() { PyMem_Free(buffer_); }
    ucs2_source(const ucs2_source &) = delete;
    ucs2_source &operator=(const ucs2_source &) = delete;

    // The characters one call of `units` takes at most.
    Py_ssize_t longest_stretch() const { return in_place() ? in_place_stretch : buffered_stretch; }

    Py_UCS4 at(Py_ssize_t i) const { return PyUnicode_READ(kind_, data_, i); }

    // The units of [pos, *end), *end lowered to the first character above
    // U+FFFF and to `longest_stretch`. Null on a failed allocation (a
    // MemoryError is set).
    const unsigned char *units(Py_ssize_t pos, Py_ssize_t *end) {
        *end = std::min(*end, pos + longest_stretch());
        if (in_place())
            return static_cast<const unsigned char *>(data_) + pos * 2;
        return buffered_units(pos, end);
    }

    // The first character of [from, end) that JOHAP92 has no code for,
    // or `end`. Those the engine's reader refuses or drops (lone
    // surrogates, U+FFFE, U+FFFF, U+FEFF) are left to the engine.
    Py_ssize_t first_lacking(Py_ssize_t from, Py_ssize_t end) const;

  private:
    // Characters converted between two looks at the error handling: a clean
    // stretch costs one engine call, and a stretch with characters JOHAP92
    // lacks is converted again at most once, up to each of them.
    static constexpr Py_ssize_t buffered_stretch = 1 << 15;  // 64 KiB of units
    static constexpr Py_ssize_t in_place_stretch = 1 << 20;

    bool in_place() const {
        return kind_ == PyUnicode_2BYTE_KIND && std::endian::native == std::endian::little;
    }
    const unsigned char *buffered_units(Py_ssize_t pos, Py_ssize_t *end);

    int kind_;
    const void *data_;
    uint16_t *buffer_ = nullptr;
};

}  // namespace icv::python
