// The module path rule. The default depends on where this library lives: in
// the build tree it is the tree's module folder, once installed it is the
// module folder beside the installed library, then the configured one.
#include "host/src/search_path.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <optional>

#include "johap92conv/icv_host.h"

namespace icv::host {
namespace {

// Set by the build (host/CMakeLists.txt).
constexpr std::string_view build_library_dir = ICV_HOST_BUILD_LIBRARY_DIR;
constexpr std::string_view build_module_dir = ICV_HOST_BUILD_MODULE_DIR;
constexpr std::string_view installed_module_subdir = ICV_HOST_INSTALLED_MODULE_SUBDIR;
constexpr std::string_view installed_module_dir = ICV_HOST_INSTALLED_MODULE_DIR;

std::optional<std::string> real_path(const std::string &path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr)
        return std::nullopt;
    return std::string(resolved);
}

std::string directory_of(const std::string &file) {
    const auto slash = file.rfind('/');
    return slash == std::string::npos ? std::string(".") : file.substr(0, slash);
}

// The directory of the file that holds this code: the host library, or the
// program when it is linked in statically.
std::optional<std::string> own_directory() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&effective_module_path), &info) != 0 &&
        info.dli_fname != nullptr && info.dli_fname[0] != '\0') {
        if (auto file = real_path(info.dli_fname))
            return directory_of(*file);
    }
    if (auto exe = real_path("/proc/self/exe"))
        return directory_of(*exe);
    return std::nullopt;
}

std::string default_module_path() {
    const auto here = own_directory();
    const auto build_dir = real_path(std::string(build_library_dir));
    if (here && build_dir && *here == *build_dir)
        return std::string(build_module_dir);
    const std::string configured(installed_module_dir);
    if (!here)
        return configured;
    const std::string beside = *here + "/" + std::string(installed_module_subdir);
    const auto beside_real = real_path(beside);
    if (beside_real && beside_real == real_path(configured))
        return configured;
    return beside + ":" + configured;
}

}  // namespace

std::string effective_module_path(const char *explicit_path) {
    if (explicit_path != nullptr && explicit_path[0] != '\0')
        return explicit_path;
    // secure_getenv: a set-uid program must not load code the user points at.
    const char *from_env = secure_getenv(ICV_HOST_MODULE_PATH_ENV);
    if (from_env != nullptr && from_env[0] != '\0')
        return from_env;
    return default_module_path();
}

std::vector<std::string> split_module_path(std::string_view path) {
    std::vector<std::string> dirs;
    while (!path.empty()) {
        const auto colon = path.find(':');
        const std::string_view dir = path.substr(0, colon);
        if (!dir.empty())
            dirs.emplace_back(dir);
        if (colon == std::string_view::npos)
            break;
        path.remove_prefix(colon + 1);
    }
    return dirs;
}

}  // namespace icv::host
