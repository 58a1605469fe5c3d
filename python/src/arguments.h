// Arguments the extension's functions and methods share.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace icv::python {

// The `errors` argument: null (absent) or None is "strict", left as null.
bool errors_value(PyObject *value, const char **errors);

// `arg` is the str `name` takes first; a TypeError otherwise.
bool text_argument(const char *name, PyObject *arg);

}  // namespace icv::python
