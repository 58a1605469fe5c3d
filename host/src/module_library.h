// A module file loaded with the dynamic loader, and its entry points.
#pragma once

#include <cstddef>
#include <string>

namespace icv::host {

struct entry_points {
    void *(*open)() = nullptr;
    void *(*open_attr)(int, void *) = nullptr;
    size_t (*iconv)(void *, const char **, size_t *, char **, size_t *) = nullptr;
    void (*close)(void *) = nullptr;
    int (*iconvctl)(void *, int, void *) = nullptr;                         // may be missing
    size_t (*iconvstr)(char *, size_t *, char *, size_t *, int) = nullptr;  // may be missing
};

// What loading a module file gives: the library handle and its entry points,
// or an error message (handle null).
struct load_result {
    void *handle = nullptr;
    entry_points entries;
    std::string error;
};

// Loads `file` (RTLD_NOW | RTLD_LOCAL: modules export the same names) and
// resolves the entry points by name.
load_result load_module_library(const std::string &file);

}  // namespace icv::host
