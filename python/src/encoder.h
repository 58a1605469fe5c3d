// str to JOHAP92 bytes.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstddef>

#include "python/src/conversion.h"
#include "python/src/policies.h"

namespace icv::python {

// The bytes of `text` (a str); `replaced` gets the characters the engine
// wrote in its own way for want of a JOHAP92 character. Null with an
// exception set on failure.
PyObject *encode_text(conversion_cache &cache, PyObject *text, const conversion_request &request,
                      size_t *replaced);

}  // namespace icv::python
