// The extension module _johap92conv: the codec's encode and decode
// functions, and the engine's own policies beside them. The Python package
// johap92conv wraps them into the codec and its public functions.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "johap92conv/icv_detect.h"
#include "python/src/arguments.h"
#include "python/src/conversion.h"
#include "python/src/decoder.h"
#include "python/src/encoder.h"
#include "python/src/incremental_encoder.h"
#include "python/src/policies.h"

namespace icv::python {
namespace {

// The state is part of the module object, with its size given by module_def, and is filled in by
// PyInit__johap92conv. The reference is good while the module lives.
conversion_cache &cache_of(PyObject *module) {
    return *static_cast<conversion_cache *>(PyModule_GetState(module));
}

// Both bounds are inclusive. Callers test this first in their || chains, so that args[0] and later
// items are read once their presence is known.
bool argument_count(const char *name, Py_ssize_t n, Py_ssize_t low, Py_ssize_t high) {
    if (n >= low && n <= high)
        return true;
    PyErr_Format(PyExc_TypeError, "%s() takes from %zd to %zd positional arguments (%zd given)",
                 name, low, high, n);
    return false;
}

// An argument left out goes on as null, just as an unset errors member does in the incremental
// encoder.
bool errors_argument(PyObject *const *args, Py_ssize_t n, Py_ssize_t i, const char **errors) {
    return errors_value(i < n ? args[i] : nullptr, errors);
}

bool policy_argument(PyObject *arg, engine_policy *p) {
    const long v = PyLong_AsLong(arg);
    // PyLong_AsLong returns -1 for a failure too; a genuine -1 falls through to the range check
    // and raises ValueError.
    if (v == -1 && PyErr_Occurred())
        return false;
    // 0 to 3 are the values of engine_policy, none to hex. The cast below relies on this test, so
    // a new policy has to widen it.
    if (v < 0 || v > 3) {
        PyErr_SetString(PyExc_ValueError, "unknown policy number");
        return false;
    }
    *p = static_cast<engine_policy>(v);
    return true;
}

// (first, second), taking the reference to `first`.
PyObject *pair(PyObject *first, Py_ssize_t second) {
    // A null first means the conversion failed with its exception set, which passes through
    // untouched. Callers can therefore nest the conversion call in the argument.
    if (first == nullptr)
        return nullptr;
    PyObject *t = PyTuple_New(2);
    PyObject *n = t != nullptr ? PyLong_FromSsize_t(second) : nullptr;
    // n is null if either allocation failed, so one test covers both.
    if (n == nullptr) {
        Py_XDECREF(t);
        Py_DECREF(first);
        return nullptr;
    }
    // PyTuple_SET_ITEM steals both references, so nothing is released on success.
    PyTuple_SET_ITEM(t, 0, first);
    PyTuple_SET_ITEM(t, 1, n);
    return t;
}

// The bytes of a bytes-like object, held for the call.
class byte_view {
  public:
    explicit byte_view(PyObject *obj) : obj_(obj) {
        // A bytes object cannot change, so its storage is read without a buffer export. Subclasses
        // and other types go through the buffer protocol, whose open export keeps a bytearray, for
        // one, from being resized while it is read.
        if (PyBytes_CheckExact(obj)) {
            data_ = reinterpret_cast<const unsigned char *>(PyBytes_AS_STRING(obj));
            length_ = PyBytes_GET_SIZE(obj);
            ok_ = true;
            return;
        }
        // Asks for one contiguous run of bytes. An object that cannot give it leaves an exception
        // set, and ok() is then false.
        ok_ = PyObject_GetBuffer(obj, &view_, PyBUF_SIMPLE) == 0;
        held_ = ok_;
        if (ok_) {
            data_ = static_cast<const unsigned char *>(view_.buf);
            length_ = view_.len;
        }
    }
    // held_ stays false for exact bytes and for a failed request, where there is no export to
    // release.
    ~byte_view() {
        if (held_)
            PyBuffer_Release(&view_);
    }
    // A copy would release the same export twice.
    byte_view(const byte_view &) = delete;
    byte_view &operator=(const byte_view &) = delete;

    bool ok() const { return ok_; }
    decode_input input() const { return {obj_, data_, length_}; }

  private:
    PyObject *obj_;
    Py_buffer view_{};
    const unsigned char *data_ = nullptr;
    Py_ssize_t length_ = 0;
    bool ok_ = false;
    bool held_ = false;
};

// Shared by the three decode functions. view lives until the return, so the input stays held while
// decode_bytes reads it.
PyObject *decode_common(PyObject *module, PyObject *data, const conversion_request &request,
                        bool final, size_t *count) {
    const byte_view view(data);
    if (!view.ok())
        return nullptr;
    Py_ssize_t consumed = 0;
    PyObject *text = decode_bytes(cache_of(module), view.input(), request, final, &consumed);
    if (count != nullptr)
        *count = 0;
    return count != nullptr ? pair(text, 0) : pair(text, consumed);
}

PyObject *py_encode(PyObject *module, PyObject *const *args, Py_ssize_t n) {
    conversion_request request{nullptr, engine_policy::none, engine_policy::none, false};
    if (!argument_count("encode", n, 1, 2) || !text_argument("encode", args[0]) ||
        !errors_argument(args, n, 1, &request.errors))
        return nullptr;
    // The second item is the number of characters taken, which is the whole text: a str of 3
    // characters gives (bytes, 3). If encode_text fails, pair ignores the number and returns null.
    return pair(encode_text(cache_of(module), args[0], request, nullptr),
                PyUnicode_GET_LENGTH(args[0]));
}

PyObject *py_decode(PyObject *module, PyObject *const *args, Py_ssize_t n) {
    conversion_request request{nullptr, engine_policy::none, engine_policy::none, false};
    if (!argument_count("decode", n, 1, 3) || !errors_argument(args, n, 1, &request.errors))
        return nullptr;
    int final = 0;
    // PyObject_IsTrue runs the object's own truth test and gives -1 if that raises.
    if (n > 2 && (final = PyObject_IsTrue(args[2])) < 0)
        return nullptr;
    return decode_common(module, args[0], request, final != 0, nullptr);
}

// Fixes final at true, where decode leaves it false by default, for callers that have the whole
// input at hand.
PyObject *py_decode_final(PyObject *module, PyObject *const *args, Py_ssize_t n) {
    conversion_request request{nullptr, engine_policy::none, engine_policy::none, false};
    if (!argument_count("decode_final", n, 1, 2) || !errors_argument(args, n, 1, &request.errors))
        return nullptr;
    return decode_common(module, args[0], request, true, nullptr);
}

// (text, errors, unmappable, illegal, restore_hex) -> (bytes, replaced)
PyObject *py_encode_policies(PyObject *module, PyObject *const *args, Py_ssize_t n) {
    conversion_request request{};
    int restore = 0;
    // The checks run left to right and stop at the first failure, whose exception is the one the
    // caller sees. The exact count of 5 makes args[1] to args[4] readable here.
    if (!argument_count("encode_policies", n, 5, 5) || !text_argument("encode_policies", args[0]) ||
        !errors_argument(args, n, 1, &request.errors) ||
        !policy_argument(args[2], &request.unmappable) ||
        !policy_argument(args[3], &request.illegal) || (restore = PyObject_IsTrue(args[4])) < 0)
        return nullptr;
    request.restore_hex = restore != 0;
    size_t replaced = 0;
    PyObject *bytes = encode_text(cache_of(module), args[0], request, &replaced);
    return pair(bytes, static_cast<Py_ssize_t>(replaced));
}

// (data, errors, illegal, restore_hex) -> (str, replaced)
PyObject *py_decode_policies(PyObject *module, PyObject *const *args, Py_ssize_t n) {
    // Value initialisation leaves unmappable at none, which is 0. That policy concerns encoding,
    // so this function takes no argument for it.
    conversion_request request{};
    int restore = 0;
    if (!argument_count("decode_policies", n, 4, 4) ||
        !errors_argument(args, n, 1, &request.errors) ||
        !policy_argument(args[2], &request.illegal) || (restore = PyObject_IsTrue(args[3])) < 0)
        return nullptr;
    request.restore_hex = restore != 0;
    size_t replaced = 0;
    return decode_common(module, args[0], request, true, &replaced);
}

// (set, confidence, reason, examined) of a bytes-like object.
PyObject *py_detect(PyObject *, PyObject *const *args, Py_ssize_t n) {
    if (!argument_count("detect", n, 1, 1))
        return nullptr;
    const byte_view view(args[0]);
    if (!view.ok())
        return nullptr;
    const decode_input in = view.input();
    icv_host_detection d{};
    if (icv_host_detect(reinterpret_cast<const char *>(in.data), static_cast<size_t>(in.length),
                        &d) != 0)
        return PyErr_NoMemory();
    // The n format reads a Py_ssize_t from the variadic arguments, so the size has to arrive as
    // exactly that type. The strings are copied into the tuple.
    return Py_BuildValue("(sisn)", d.set, d.confidence, d.reason,
                         static_cast<Py_ssize_t>(d.examined));
}

PyObject *py_conversions_opened(PyObject *module, PyObject *) {
    return PyLong_FromSize_t(cache_of(module).opened);
}

// A METH_FASTCALL function as the method table holds it.
template <auto F>
PyCFunction fast() {
    // The method table has one function type for all calling conventions. The interpreter calls F
    // by its METH_FASTCALL flag, so F must take the module, the argument array and a count.
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(F));
}

PyMethodDef methods[] = {
    {"encode", fast<py_encode>(), METH_FASTCALL,
     "encode(text, errors=None) -> (bytes, length)\n\nThe codec's encoder."},
    {"decode", fast<py_decode>(), METH_FASTCALL,
     "decode(data, errors=None, final=False) -> (str, consumed)\n\n"
     "The codec's incremental decoder: without final, a character cut by the\n"
     "end of data is left unconsumed."},
    {"decode_final", fast<py_decode_final>(), METH_FASTCALL,
     "decode_final(data, errors=None) -> (str, consumed)\n\nThe codec's decoder."},
    {"encode_policies", fast<py_encode_policies>(), METH_FASTCALL,
     "encode_policies(text, errors, unmappable, illegal, restore_hex) -> (bytes, replaced)"},
    {"decode_policies", fast<py_decode_policies>(), METH_FASTCALL,
     "decode_policies(data, errors, illegal, restore_hex) -> (str, replaced)"},
    {"detect", fast<py_detect>(), METH_FASTCALL,
     "detect(data) -> (set, confidence, reason, examined)\n\nThe host library's detector."},
    {"_conversions_opened", py_conversions_opened, METH_NOARGS,
     "How many engine conversions this module has opened (for tests)."},
    {nullptr, nullptr, 0, nullptr},
};

// Runs when the module is destroyed, also after a failed PyInit__johap92conv. The decoded buffer
// comes from text_sink, which allocates with the PyMem_Raw functions, so it has to be freed by the
// same family.
void free_module(void *module) {
    conversion_cache &cache = cache_of(static_cast<PyObject *>(module));
    for (conversion *&c : cache.slots) {
        conversion::close(c);
        c = nullptr;
    }
    PyMem_RawFree(cache.decoded.units);
    cache.decoded = {nullptr, 0};
}

// The null after the method table is the slots entry; without slots the module is initialised in a
// single phase, and PyInit__johap92conv returns it finished.
PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT,
    "_johap92conv",
    "The JOHAP92 conversion engine, built into the interpreter; use the johap92conv package.",
    sizeof(conversion_cache),
    methods,
    nullptr,
    nullptr,
    nullptr,
    free_module,
};

}  // namespace
}  // namespace icv::python

PyMODINIT_FUNC PyInit__johap92conv(void) {
    PyObject *m = PyModule_Create(&icv::python::module_def);
    if (m == nullptr)
        return nullptr;
    // Has to come before add_incremental_encoder: if that fails, dropping m runs free_module,
    // which walks the cache's slots and frees its buffer.
    icv::python::cache_of(m) = {};
    if (!icv::python::add_incremental_encoder(m)) {
        Py_DECREF(m);
        return nullptr;
    }
    return m;
}
