// Python's codec errors for one conversion: the UnicodeEncodeError or
// UnicodeDecodeError of a span, made once and moved along as later errors
// come, and the error handler named by `errors`, called with it.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>

namespace icv::python {

// The handlers the codec carries out itself, as Python's own codecs do;
// every other name goes to the handler registered under it.
enum class handler : uint8_t { strict, replace, ignore, surrogateescape, registered };

handler handler_named(const char *errors);

inline constexpr const char encoding_name[] = "johap92";

class error_reporter {
  public:
    // For encoding, `object` is the str; for decoding the input object,
    // whose bytes are `data` (a bytes copy is made for the exception if it
    // is not bytes).
    error_reporter(bool encoding, PyObject *object, const char *errors, const char *data = nullptr,
                   Py_ssize_t length = 0);
    ~error_reporter();
    error_reporter(const error_reporter &) = delete;
    error_reporter &operator=(const error_reporter &) = delete;

    // Sets the exception for [start, end); returns false for chaining.
    bool raise(Py_ssize_t start, Py_ssize_t end, const char *reason);
    // Calls the registered handler: its replacement (a new reference, str or
    // for encoding also bytes) and where to resume, already checked.
    bool call(Py_ssize_t start, Py_ssize_t end, const char *reason, PyObject **replacement,
              Py_ssize_t *resume);

  private:
    PyObject *exception(Py_ssize_t start, Py_ssize_t end, const char *reason);

    bool encoding_;
    PyObject *object_;
    const char *errors_;
    const char *data_;
    Py_ssize_t length_;
    PyObject *exception_ = nullptr;
    PyObject *handler_ = nullptr;
};

}  // namespace icv::python
