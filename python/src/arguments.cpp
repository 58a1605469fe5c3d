/*
 * Checks Python arguments, returning false with an exception set when one cannot be used.
 */
#include "python/src/arguments.h"

namespace icv::python {

bool errors_value(PyObject *value, const char **errors) {
    *errors = nullptr;
    if (value == nullptr || value == Py_None)
        return true;
    if (!PyUnicode_Check(value)) {
        PyErr_Format(PyExc_TypeError, "errors must be str or None, not %.100s",
                     Py_TYPE(value)->tp_name);
        return false;
    }
    *errors = PyUnicode_AsUTF8(value);
    // The UTF-8 bytes belong to the str, so the pointer lasts only while value does; a lone
    // surrogate makes this fail.
    return *errors != nullptr;
}

bool text_argument(const char *name, PyObject *arg) {
    if (PyUnicode_Check(arg))
        return true;
    PyErr_Format(PyExc_TypeError, "%s() argument 1 must be str, not %.100s", name,
                 Py_TYPE(arg)->tp_name);
    return false;
}

}  // namespace icv::python
