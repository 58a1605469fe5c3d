// JOHAP92 bytes to str.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstddef>

#include "python/src/conversion.h"
#include "python/src/policies.h"

namespace icv::python {

struct decode_input {
    PyObject *object;  // for the exception: the bytes, or what the buffer came from
    const unsigned char *data;
    Py_ssize_t length;
};

// The text of `input`. Without `final`, a character cut by the end of the
// input is left unconsumed; `consumed` says how far the text goes. Null
// with an exception set on failure.
PyObject *decode_bytes(conversion_cache &cache, const decode_input &input,
                       const conversion_request &request, bool final, Py_ssize_t *consumed);

}  // namespace icv::python
