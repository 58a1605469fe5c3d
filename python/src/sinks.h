// Output that grows as a conversion writes it: bytes for encoding, UCS-2
// units (with str pieces for what UCS-2 cannot hold) for decoding. Every
// allocation is checked; a failed one leaves a MemoryError set.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstddef>
#include <cstdint>

namespace icv::python {

class byte_sink {
  public:
    byte_sink() = default;
    ~byte_sink() { Py_XDECREF(bytes_); }
    byte_sink(const byte_sink &) = delete;
    byte_sink &operator=(const byte_sink &) = delete;

    // Room for at least `n` more bytes.
    bool reserve(size_t n);
    unsigned char *tail() const { return data() + len_; }
    size_t room() const { return cap_ - len_; }
    void wrote(size_t n) { len_ += n; }
    bool append(const void *p, size_t n);
    // The bytes written; the sink is empty afterwards. Null on failure.
    PyObject *take();

  private:
    unsigned char *data() const {
        return reinterpret_cast<unsigned char *>(PyBytes_AS_STRING(bytes_));
    }
    PyObject *bytes_ = nullptr;
    size_t len_ = 0;
    size_t cap_ = 0;
};

class text_sink {
  public:
    text_sink() = default;
    ~text_sink();
    text_sink(const text_sink &) = delete;
    text_sink &operator=(const text_sink &) = delete;

    // Room for at least `n` more units.
    bool reserve(size_t n);
    unsigned char *tail_bytes() const { return reinterpret_cast<unsigned char *>(units_ + len_); }
    size_t room_bytes() const { return (cap_ - len_) * 2; }
    // The engine wrote `n` bytes of UCS-2LE at the tail.
    void wrote_bytes(size_t n);
    bool append_unit(uint16_t u);
    bool append_text(PyObject *s);
    // The text written. Null on failure.
    PyObject *take();

  private:
    bool flush_piece();

    uint16_t *units_ = nullptr;
    size_t len_ = 0;
    size_t cap_ = 0;
    PyObject *pieces_ = nullptr;  // a list, once a replacement needed more than UCS-2
};

}  // namespace icv::python
