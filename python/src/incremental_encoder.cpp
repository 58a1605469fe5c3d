/*
 * Defines a base type whose encode method parses its own vectorcall arguments, reads the errors
 * name stored on the instance and passes the text to encode_text with the module's shared
 * conversion_cache. Python code can rewrite errors at any time, and the next encode call uses the
 * new value. The type is created for a given module, which is how encode finds that module's cache
 * again.
 */
#include "python/src/incremental_encoder.h"

#include <structmember.h>

#include <cstddef>

#include "python/src/arguments.h"
#include "python/src/conversion.h"
#include "python/src/encoder.h"
#include "python/src/policies.h"

namespace icv::python {
namespace {

// The package's class derives from this type and from
// codecs.IncrementalEncoder, whose __init__ sets `errors` and whose reset,
// getstate and setstate serve as they are: JOHAP92 keeps no state.
struct incremental_encoder {
    PyObject_HEAD PyObject *errors;
};

incremental_encoder *as_encoder(PyObject *self) {
    return reinterpret_cast<incremental_encoder *>(self);
}

bool is_named(PyObject *name, const char *text) {
    return PyUnicode_CompareWithASCIIString(name, text) == 0;
}

// encode(input, final=False): `final` changes nothing, as nothing is held.
PyObject *encode_piece(PyObject *self, PyTypeObject *defining_class, PyObject *const *args,
                       size_t nargsf, PyObject *kwnames) {
    // Masks off the flag bit a vectorcall count may carry. Keyword values follow the positional
    // ones in args, so encode("x", final=True) has n = 1 and the value of final in args[1].
    const Py_ssize_t n = PyVectorcall_NARGS(nargsf);
    PyObject *input = n > 0 ? args[0] : nullptr;
    bool final_given = n > 1;
    if (n > 2) {
        PyErr_Format(PyExc_TypeError, "encode() takes at most 2 arguments (%zd given)", n);
        return nullptr;
    }
    const Py_ssize_t keywords = kwnames != nullptr ? PyTuple_GET_SIZE(kwnames) : 0;
    for (Py_ssize_t i = 0; i < keywords; ++i) {
        PyObject *name = PyTuple_GET_ITEM(kwnames, i);
        const bool is_input = is_named(name, "input");
        if (!is_input && !is_named(name, "final")) {
            PyErr_Format(PyExc_TypeError, "encode() got an unexpected keyword argument '%U'", name);
            return nullptr;
        }
        // Refuses a name already filled by position or by an earlier keyword, as in encode("x",
        // input="y").
        if (is_input ? input != nullptr : final_given) {
            PyErr_Format(PyExc_TypeError, "encode() got multiple values for argument '%U'", name);
            return nullptr;
        }
        if (is_input)
            input = args[n + i];
        else
            final_given = true;
    }
    if (input == nullptr) {
        PyErr_SetString(PyExc_TypeError, "encode() missing required argument 'input'");
        return nullptr;
    }
    conversion_request request{nullptr, engine_policy::none, engine_policy::none, false};
    if (!text_argument("encode", input) || !errors_value(as_encoder(self)->errors, &request.errors))
        return nullptr;
    // self may belong to a Python subclass, which does not carry this module's state;
    // defining_class is the type that was made with the module.
    auto &cache = *static_cast<conversion_cache *>(PyType_GetModuleState(defining_class));
    return encode_text(cache, input, request, nullptr);
}

int traverse(PyObject *self, visitproc visit, void *arg) {
    // Instances of a heap type own a reference to their type, so the collector has to see it too.
    Py_VISIT(Py_TYPE(self));
    Py_VISIT(as_encoder(self)->errors);
    return 0;
}

int clear(PyObject *self) {
    Py_CLEAR(as_encoder(self)->errors);
    return 0;
}

// Untracking comes first so that the collector cannot visit a half-cleared object. The type is
// read before tp_free releases self, and its reference is dropped last because tp_free is reached
// through it.
void dealloc(PyObject *self) {
    PyTypeObject *type = Py_TYPE(self);
    PyObject_GC_UnTrack(self);
    clear(self);
    type->tp_free(self);
    Py_DECREF(type);
}

// A METH_METHOD function as the method table holds it.
template <auto F>
PyCFunction method() {
    // The cast erases the signature of F; the interpreter calls it by the flags in the table, so
    // those have to match F.
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(F));
}

PyMethodDef methods[] = {
    {"encode", method<encode_piece>(), METH_METHOD | METH_FASTCALL | METH_KEYWORDS,
     "encode(input, final=False) -> bytes\n\nThe JOHAP92 bytes of input, under self.errors."},
    {nullptr, nullptr, 0, nullptr},
};

// T_OBJECT_EX makes reading an unset member raise AttributeError; the flag 0 leaves it writable.
PyMemberDef members[] = {
    {"errors", T_OBJECT_EX, offsetof(incremental_encoder, errors), 0, "The error handler's name."},
    {nullptr, 0, 0, 0, nullptr},
};

PyType_Slot slots[] = {
    {Py_tp_doc, const_cast<char *>("The incremental encoder's methods, written in C++.")},
    {Py_tp_methods, methods},
    {Py_tp_members, members},
    {Py_tp_traverse, reinterpret_cast<void *>(traverse)},
    {Py_tp_clear, reinterpret_cast<void *>(clear)},
    {Py_tp_dealloc, reinterpret_cast<void *>(dealloc)},
    {0, nullptr},
};

PyType_Spec encoder_type = {
    "johap92conv._johap92conv.IncrementalEncoder",
    sizeof(incremental_encoder),
    0,
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_HAVE_GC,
    slots,
};

}  // namespace

bool add_incremental_encoder(PyObject *module) {
    PyObject *type = PyType_FromModuleAndSpec(module, &encoder_type, nullptr);
    if (type == nullptr)
        return false;
    const int r = PyModule_AddObjectRef(module, "IncrementalEncoder", type);
    // PyModule_AddObjectRef takes its own reference, so this one is dropped whether or not it
    // succeeded.
    Py_DECREF(type);
    return r == 0;
}

}  // namespace icv::python
