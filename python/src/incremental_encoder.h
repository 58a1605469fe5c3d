// The codec's incremental encoder as a type of the extension, so that a
// text stream's write, which calls it once a line, pays no Python frame.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace icv::python {

// Adds the type `IncrementalEncoder` to `module`, whose state is its
// conversion_cache. False with an exception set on failure.
bool add_incremental_encoder(PyObject *module);

}  // namespace icv::python
