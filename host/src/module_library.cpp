/*
 * Opens a shared library and fills a struct of function pointers from a constant table that pairs
 * each symbol name with a typed setter. A missing required symbol closes the library again and
 * leaves the returned handle null, so a caller must test the handle before it uses the entries.
 */
#include "host/src/module_library.h"

#include <dlfcn.h>

#include <type_traits>

namespace icv::host {
namespace {

struct symbol_slot {
    const char *name;
    bool required;
    void (*store)(entry_points &, void *);
};

// The member is a template argument, so the lambda captures nothing and converts to a plain
// function pointer.
template <auto member>
constexpr symbol_slot entry(const char *name, bool required) {
    return {name, required, [](entry_points &e, void *symbol) {
                using fn = std::remove_reference_t<decltype(e.*member)>;
                e.*member = reinterpret_cast<fn>(symbol);
            }};
}

// Conversions cannot work without the first four; the control requests and
// the one-shot call report ENOTSUP when a module lacks them.
constexpr symbol_slot symbols_to_resolve[] = {
    entry<&entry_points::open>("_icv_open", true),
    entry<&entry_points::open_attr>("_icv_open_attr", true),
    entry<&entry_points::iconv>("_icv_iconv", true),
    entry<&entry_points::close>("_icv_close", true),
    entry<&entry_points::iconvctl>("_icv_iconvctl", false),
    entry<&entry_points::iconvstr>("_icv_iconvstr", false),
};

}  // namespace

load_result load_module_library(const std::string &file) {
    load_result result;
    void *handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror clears the message as it returns it, so it is read once and kept.
        const char *why = dlerror();
        result.error = "cannot load module " + file + ": " + (why ? why : "unknown error");
        return result;
    }
    for (const symbol_slot &slot : symbols_to_resolve) {
        void *symbol = dlsym(handle, slot.name);
        if (symbol == nullptr && slot.required) {
            dlclose(handle);
            result.error = "module " + file + " lacks the entry point " + slot.name;
            return result;
        }
        // An optional symbol that was not found is stored as null, which marks it as missing.
        slot.store(result.entries, symbol);
    }
    result.handle = handle;
    return result;
}

}  // namespace icv::host
