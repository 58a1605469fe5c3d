/*
 * Grows the buffers that conversions write into and turns them into a bytes or str at the end. A
 * writer calls reserve, writes at the tail and then reports how much it wrote; reserve may move
 * the buffer, so a tail pointer from before it is stale. Decoded text can borrow one buffer from
 * the conversion_cache, which the destructor may give back for the next call. Characters beyond
 * UCS-2 split that text into a list of pieces, joined by take.
 */
#include "python/src/sinks.h"

#include <bit>
#include <cstring>

namespace icv::python {
namespace {

// Growing by half keeps repeated small appends from copying each time, and a larger need wins. A
// full 512-byte sink asked for 1 more goes to 768, asked for 1000 more to 1512.
size_t grown(size_t cap, size_t need) {
    size_t next = cap < 64 ? 64 : cap + cap / 2;
    return next < need ? need : next;
}

}  // namespace

bool byte_sink::reserve(size_t n) {
    if (cap_ - len_ >= n)
        return true;
    const size_t cap = grown(cap_, len_ + n);
    if (cap > static_cast<size_t>(PY_SSIZE_T_MAX)) {
        PyErr_NoMemory();
        return false;
    }
    if (bytes_ == nullptr) {
        bytes_ = PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(cap));
        if (bytes_ == nullptr)
            return false;
        // The new bytes object starts uninitialised, so what was written inline has to move over.
        std::memcpy(PyBytes_AS_STRING(bytes_), inline_, len_);
    } else if (_PyBytes_Resize(&bytes_, static_cast<Py_ssize_t>(cap)) < 0) {
        return false;
    }
    data_ = reinterpret_cast<unsigned char *>(PyBytes_AS_STRING(bytes_));
    cap_ = cap;
    return true;
}

bool byte_sink::append(const void *p, size_t n) {
    if (!reserve(n))
        return false;
    std::memcpy(tail(), p, n);
    len_ += n;
    return true;
}

PyObject *byte_sink::take() {
    PyObject *result = bytes_;
    if (result == nullptr)
        result = PyBytes_FromStringAndSize(reinterpret_cast<const char *>(inline_),
                                           static_cast<Py_ssize_t>(len_));
    else if (len_ != cap_ && _PyBytes_Resize(&result, static_cast<Py_ssize_t>(len_)) < 0)
        result = nullptr;
    // The caller owns the result now; clearing bytes_ keeps the destructor from releasing it.
    bytes_ = nullptr;
    data_ = inline_;
    len_ = 0;
    cap_ = inline_room;
    return result;
}

namespace {

// A buffer kept for the next call up to this size; a longer one is freed.
constexpr size_t kept_units = size_t{16} << 20;

}  // namespace

text_sink::~text_sink() {
    Py_XDECREF(pieces_);
    if (heap_.units == nullptr)
        return;
    // Given back if the cache has no buffer by now and this one holds at most 16,777,216 units,
    // which is 32 MiB; otherwise freed.
    if (cache_.decoded.units == nullptr && heap_.capacity <= kept_units)
        cache_.decoded = heap_;
    else
        PyMem_RawFree(heap_.units);
}

bool text_sink::reserve(size_t n) {
    if (cap_ - len_ >= n)
        return true;
    const size_t cap = grown(cap_, len_ + n);
    if (heap_.units == nullptr) {
        // Taking the buffer empties the cache, so a second sink alive at the same time allocates
        // its own and does not write over this one.
        heap_ = cache_.decoded;
        cache_.decoded = {nullptr, 0};
    }
    if (heap_.capacity < cap) {
        // Read before units_ changes. Realloc carries over text already on the heap, but inline
        // text has to be copied.
        const bool was_inline = units_ == inline_;
        auto *units =
            static_cast<uint16_t *>(PyMem_RawRealloc(heap_.units, cap * sizeof(uint16_t)));
        if (units == nullptr) {
            PyErr_NoMemory();
            return false;
        }
        heap_ = {units, cap};
        if (was_inline)
            std::memcpy(units, inline_, len_ * sizeof(uint16_t));
    } else if (units_ == inline_) {
        std::memcpy(heap_.units, inline_, len_ * sizeof(uint16_t));
    }
    units_ = heap_.units;
    cap_ = heap_.capacity;
    return true;
}

void text_sink::wrote_bytes(size_t n) {
    // The engine writes little-endian: U+AC00 arrives as bytes 00 AC, which a big-endian machine
    // reads as 0x00AC and has to swap.
    if constexpr (std::endian::native == std::endian::big) {
        for (size_t i = len_; i < len_ + n / 2; ++i)
            units_[i] = static_cast<uint16_t>(units_[i] >> 8 | units_[i] << 8);
    }
    len_ += n / 2;
}

bool text_sink::append_unit(uint16_t u) {
    if (!reserve(1))
        return false;
    units_[len_++] = u;
    return true;
}

bool text_sink::append_text(PyObject *s) {
    const Py_ssize_t n = PyUnicode_GET_LENGTH(s);
    const int kind = PyUnicode_KIND(s);
    if (kind == PyUnicode_4BYTE_KIND) {
        if (pieces_ == nullptr && (pieces_ = PyList_New(0)) == nullptr)
            return false;
        // The units so far go into the list first, which keeps the text in order.
        return flush_piece() && PyList_Append(pieces_, s) == 0;
    }
    if (!reserve(static_cast<size_t>(n)))
        return false;
    const void *data = PyUnicode_DATA(s);
    for (Py_ssize_t i = 0; i < n; ++i)
        units_[len_++] = static_cast<uint16_t>(PyUnicode_READ(kind, data, i));
    return true;
}

bool text_sink::flush_piece() {
    if (len_ == 0)
        return true;
    PyObject *piece =
        PyUnicode_FromKindAndData(PyUnicode_2BYTE_KIND, units_, static_cast<Py_ssize_t>(len_));
    if (piece == nullptr)
        return false;
    const int r = PyList_Append(pieces_, piece);
    Py_DECREF(piece);
    // The piece holds a copy of the units, so the buffer is filled again from its start.
    len_ = 0;
    return r == 0;
}

PyObject *text_sink::take() {
    if (pieces_ == nullptr)
        return PyUnicode_FromKindAndData(PyUnicode_2BYTE_KIND, units_,
                                         static_cast<Py_ssize_t>(len_));
    // Units written after the last piece are still in the buffer and have to join the list.
    if (!flush_piece())
        return nullptr;
    PyObject *empty = PyUnicode_FromStringAndSize("", 0);
    if (empty == nullptr)
        return nullptr;
    PyObject *joined = PyUnicode_Join(empty, pieces_);
    Py_DECREF(empty);
    return joined;
}

}  // namespace icv::python
