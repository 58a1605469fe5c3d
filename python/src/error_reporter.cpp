/*
 * Turns a span of input that cannot be converted into Python's codec exception, then either raises
 * it or hands it to an error handler and checks the answer. Both paths get the exception from
 * exception(), which builds it on first use and afterwards moves its start, end and reason. The
 * exception and the looked-up handler are owned and released by the destructor; the object, the
 * errors name and the data are borrowed and must outlive the reporter.
 */
#include "python/src/error_reporter.h"

#include <cstring>

namespace icv::python {

// Null means strict, Python's default. The comparison is exact, so "Replace" comes back as
// registered.
handler handler_named(const char *errors) {
    struct named {
        const char *name;
        handler h;
    };
    static constexpr named known[] = {{"strict", handler::strict},
                                      {"replace", handler::replace},
                                      {"ignore", handler::ignore},
                                      {"surrogateescape", handler::surrogateescape}};
    if (errors == nullptr)
        return handler::strict;
    for (const named &k : known)
        if (std::strcmp(errors, k.name) == 0)
            return k.h;
    return handler::registered;
}

error_reporter::error_reporter(bool encoding, PyObject *object, const char *errors,
                               const char *data, Py_ssize_t length)
    : encoding_(encoding), object_(object), errors_(errors), data_(data), length_(length) {}

error_reporter::~error_reporter() {
    Py_XDECREF(exception_);
    Py_XDECREF(handler_);
}

PyObject *error_reporter::exception(Py_ssize_t start, Py_ssize_t end, const char *reason) {
    if (exception_ != nullptr) {
        // A handler that kept the exception from an earlier call sees it change here, as it is the
        // same object.
        const bool moved = encoding_ ? PyUnicodeEncodeError_SetStart(exception_, start) == 0 &&
                                           PyUnicodeEncodeError_SetEnd(exception_, end) == 0 &&
                                           PyUnicodeEncodeError_SetReason(exception_, reason) == 0
                                     : PyUnicodeDecodeError_SetStart(exception_, start) == 0 &&
                                           PyUnicodeDecodeError_SetEnd(exception_, end) == 0 &&
                                           PyUnicodeDecodeError_SetReason(exception_, reason) == 0;
        return moved ? exception_ : nullptr;
    }
    if (encoding_) {
        exception_ = PyObject_CallFunction(PyExc_UnicodeEncodeError, "sOnns", encoding_name,
                                           object_, start, end, reason);
    } else if (object_ != nullptr && PyBytes_CheckExact(object_)) {
        exception_ = PyObject_CallFunction(PyExc_UnicodeDecodeError, "sOnns", encoding_name,
                                           object_, start, end, reason);
    } else {
        exception_ = PyUnicodeDecodeError_Create(encoding_name, data_, length_, start, end, reason);
    }
    return exception_;
}

bool error_reporter::raise(Py_ssize_t start, Py_ssize_t end, const char *reason) {
    PyObject *exc = exception(start, end, reason);
    if (exc != nullptr)
        PyErr_SetObject(reinterpret_cast<PyObject *>(Py_TYPE(exc)), exc);
    return false;
}

bool error_reporter::call(Py_ssize_t start, Py_ssize_t end, const char *reason,
                          PyObject **replacement, Py_ssize_t *resume) {
    // The lookup waits for the first call, so an unknown name raises LookupError here and not at
    // construction.
    if (handler_ == nullptr && (handler_ = PyCodec_LookupError(errors_)) == nullptr)
        return false;
    PyObject *exc = exception(start, end, reason);
    if (exc == nullptr)
        return false;
    PyObject *answer = PyObject_CallOneArg(handler_, exc);
    if (answer == nullptr)
        return false;
    PyObject *rep = nullptr;
    Py_ssize_t pos = 0;
    // rep is filled in by the third test, after the checks that make reading the tuple's items
    // valid. It is borrowed from answer.
    const bool shaped =
        PyTuple_Check(answer) && PyTuple_GET_SIZE(answer) == 2 &&
        (PyUnicode_Check(rep = PyTuple_GET_ITEM(answer, 0)) || (encoding_ && PyBytes_Check(rep))) &&
        PyLong_Check(PyTuple_GET_ITEM(answer, 1));
    if (!shaped) {
        Py_DECREF(answer);
        PyErr_SetString(PyExc_TypeError,
                        encoding_ ? "encoding error handler must return (str/bytes, int) tuple"
                                  : "decoding error handler must return (str, int) tuple");
        return false;
    }
    pos = PyLong_AsSsize_t(PyTuple_GET_ITEM(answer, 1));
    // -1 is also a valid answer, so the pending exception tells it from an overflow.
    if (pos == -1 && PyErr_Occurred()) {
        Py_DECREF(answer);
        return false;
    }
    const Py_ssize_t length = encoding_ ? PyUnicode_GET_LENGTH(object_) : length_;
    // Negative positions count from the end: with length 10, -1 resumes at 9, while -11 becomes -1
    // and is refused. Position 10, the end itself, is allowed.
    if (pos < 0)
        pos += length;
    if (pos < 0 || pos > length) {
        Py_DECREF(answer);
        PyErr_Format(PyExc_IndexError, "position %zd from error handler out of bounds", pos);
        return false;
    }
    // Taken before the tuple goes, since that may hold the last reference to the replacement.
    Py_INCREF(rep);
    Py_DECREF(answer);
    *replacement = rep;
    *resume = pos;
    return true;
}

}  // namespace icv::python
