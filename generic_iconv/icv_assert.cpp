#include "icv_assert.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace icv {
namespace {

// "generic_iconv/generic_iconv.cpp" -> "generic_iconv": reports name the
// source by its base name, as the sources are known.
std::string_view source_name(std::string_view path) {
    if (auto slash = path.find_last_of('/'); slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    if (auto dot = path.find_last_of('.'); dot != std::string_view::npos)
        path = path.substr(0, dot);
    return path;
}

}  // namespace

void assertion_failed(const char *expression, const char *file, unsigned line,
                      const char *function) noexcept {
    const std::string_view name = source_name(file);
    std::fprintf(stderr, "Assertion failed: %s, file %.*s, line %u, function %s\n", expression,
                 static_cast<int>(name.size()), name.data(), line, function);
    std::fflush(stderr);
    std::abort();
}

}  // namespace icv
