// Output that grows as a conversion writes it: bytes for encoding, UCS-2
// units (with str pieces for what UCS-2 cannot hold) for decoding. Short
// output stays in the sink itself, so that a short call allocates only its
// result. Every allocation is checked; a failed one leaves a MemoryError set.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstddef>
#include <cstdint>

#include "python/src/conversion.h"

namespace icv::python {

class byte_sink {
  public:
    byte_sink() = default;
    ~byte_sink() { Py_XDECREF(bytes_); }
    byte_sink(const byte_sink &) = delete;
    byte_sink &operator=(const byte_sink &) = delete;

    // Room for at least `n` more bytes.
    bool reserve(size_t n);
    unsigned char *tail() const { return data_ + len_; }
    size_t room() const { return cap_ - len_; }
    void wrote(size_t n) { len_ += n; }
    bool append(const void *p, size_t n);
    // The bytes written; the sink is empty afterwards. Null on failure.
    PyObject *take();

  private:
    static constexpr size_t inline_room = 512;
    unsigned char inline_[inline_room];
    unsigned char *data_ = inline_;
    PyObject *bytes_ = nullptr;  // once the output outgrows inline_
    size_t len_ = 0;
    size_t cap_ = inline_room;
};

class text_sink {
  public:
    // Long text goes into the cache's buffer while nobody else uses it.
    explicit text_sink(conversion_cache &cache) : cache_(cache) {}
    ~text_sink();
    text_sink(const text_sink &) = delete;
    text_sink &operator=(const text_sink &) = delete;

    // Room for at least `n` more units.
    bool reserve(size_t n);
    unsigned char *tail_bytes() const { return reinterpret_cast<unsigned char *>(units_ + len_); }
    size_t room_units() const { return cap_ - len_; }
    size_t room_bytes() const { return (cap_ - len_) * 2; }
    // The engine wrote `n` bytes of UCS-2LE at the tail.
    void wrote_bytes(size_t n);
    bool append_unit(uint16_t u);
    bool append_text(PyObject *s);
    // The text written. Null on failure.
    PyObject *take();

  private:
    bool flush_piece();

    static constexpr size_t inline_room = 256;
    conversion_cache &cache_;
    uint16_t inline_[inline_room];
    uint16_t *units_ = inline_;
    unit_buffer heap_{nullptr, 0};  // once the output outgrows inline_
    size_t len_ = 0;
    size_t cap_ = inline_room;
    PyObject *pieces_ = nullptr;  // a list, once a replacement needed more than UCS-2
};

}  // namespace icv::python
