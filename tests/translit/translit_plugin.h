// The built plug-in, loaded as the engine loads it, and a copy of the module
// that transliterates through it.
#pragma once

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "generic_iconv/generic_iconv.h"
#include "tests/support/loaded_module.h"

namespace icv::test {

struct loaded_plugin {
    void *handle = dlopen(ICV_TRANSLIT_PLUGIN, RTLD_LAZY | RTLD_LOCAL);
    icv_transliterate_fn transliterate = nullptr;

    loaded_plugin() {
        if (handle == nullptr)
            throw std::runtime_error(std::string("cannot load ") + ICV_TRANSLIT_PLUGIN);
        transliterate = reinterpret_cast<icv_transliterate_fn>(dlsym(handle, "transliterate"));
        if (transliterate == nullptr)
            throw std::runtime_error("the plug-in lacks transliterate");
    }
    ~loaded_plugin() { dlclose(handle); }
    loaded_plugin(const loaded_plugin &) = delete;
    loaded_plugin &operator=(const loaded_plugin &) = delete;
};

// An open conversion of the module copy that loads the built plug-in.
struct translit_conversion {
    loaded_module module{ICV_TRANSLIT_MODULE_PATH};
    void *cd;

    explicit translit_conversion(int flags = ICV_NON_ID_TRANSLITERATE)
        : cd(module.open_attr(flags, nullptr)) {
        if (cd == reinterpret_cast<void *>(-1))
            throw std::runtime_error("cannot open a conversion");
    }
    ~translit_conversion() { module.close(cd); }
    translit_conversion(const translit_conversion &) = delete;
    translit_conversion &operator=(const translit_conversion &) = delete;

    call_result convert(const bytes &input, size_t room = 256) {
        return icv::test::convert(module, cd, input, room);
    }
};

}  // namespace icv::test
