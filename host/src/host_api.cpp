// The C interface of the host layer.
#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include "host/src/error_report.h"
#include "host/src/module_library.h"
#include "host/src/module_locator.h"
#include "host/src/search_path.h"
#include "johap92conv/icv_host.h"

// Has no destructor that unloads the library: only icv_host_module_release does that, when the
// count reaches zero. The entry points must not be called after that.
struct icv_host_module {
    void *library = nullptr;
    icv::host::entry_points entries;
    std::string file;
    // The caller's reference plus one per open conversion.
    std::atomic<int> references{1};
};

// Ties the handle the module returned to the module whose entry points work on it. It holds one
// reference, so those entry points stay loaded until icv_host_close.
struct icv_host_conv {
    icv_host_module *module = nullptr;
    void *cd = nullptr;
};

using namespace icv::host;

namespace {

constexpr size_t failed = static_cast<size_t>(-1);
// What iconv_open returns on failure; the modules' open entry points are checked for it as well as
// for null.
void *const invalid_handle = reinterpret_cast<void *>(-1);

std::string quoted(std::string_view s) {
    std::string q;
    q.reserve(s.size() + 2);
    q.append(1, '"').append(s).append(1, '"');
    return q;
}

std::string joined(const std::vector<std::string> &dirs) {
    if (dirs.empty())
        return "no directory (the module path is empty)";
    std::string all;
    for (const std::string &dir : dirs)
        all += (all.empty() ? "" : ", ") + dir;
    return all;
}

// Why a pair cannot name a module file, or empty when it can.
std::string invalid_pair_reason(const char *fromcode, const char *tocode) {
    // Checked in order, so when both names are bad the message is about `fromcode`.
    for (const char *name : {fromcode, tocode}) {
        if (name == nullptr || name[0] == '\0')
            return "no codeset name given";
        if (!is_valid_codeset_name(name))
            return "invalid codeset name " + quoted(name) + ": a name cannot contain '/' or '%'";
    }
    return {};
}

// Shared by both open functions. `behavior` is used only when `with_behavior` is set; otherwise
// the plain open entry point is called.
icv_host_conv *open_conversion(icv_host_module *module, icv_host_error *err, int behavior,
                               bool with_behavior) {
    if (module == nullptr) {
        report(err, EBADF, "no module to open a conversion with");
        return nullptr;
    }
    // Allocated before the module is asked to open, so that running out of memory here cannot
    // leave an open handle that nobody closes.
    auto conv = std::make_unique<icv_host_conv>();
    // Cleared so that a stale value is not taken for the module's reason; if the module sets none,
    // ENOMEM is reported.
    errno = 0;
    void *cd =
        with_behavior ? module->entries.open_attr(behavior, nullptr) : module->entries.open();
    if (cd == invalid_handle || cd == nullptr) {
        // Saved before the message is built, since the allocations for it may change errno.
        const int code = errno != 0 ? errno : ENOMEM;
        report(err, code,
               "cannot open a conversion with " + module->file + ": " + std::strerror(code));
        return nullptr;
    }
    // Relaxed is enough: the caller's own reference keeps the count above zero meanwhile, and the
    // ordering that unloading needs is in the release.
    module->references.fetch_add(1, std::memory_order_relaxed);
    conv->module = module;
    conv->cd = cd;
    return conv.release();
}

}  // namespace

extern "C" {

size_t icv_host_module_path(const char *explicit_path, char *buf, size_t len) {
    // Without an error record, running out of memory shows only as a result of 0 with errno
    // ENOMEM.
    return guarded(nullptr, size_t{0}, [&] {
        const std::string path = effective_module_path(explicit_path);
        if (buf != nullptr && len > 0) {
            // Keeps one byte for the NUL: a path of 30 bytes with `len` 16 gives 15 bytes and the
            // NUL, and still returns 30, which tells the caller that it was cut.
            const size_t kept = std::min(path.size(), len - 1);
            std::memcpy(buf, path.data(), kept);
            buf[kept] = '\0';
        }
        return path.size();
    });
}

icv_host_module *icv_host_module_load(const char *fromcode, const char *tocode,
                                      const char *module_path, icv_host_error *err) {
    return guarded(err, static_cast<icv_host_module *>(nullptr), [&]() -> icv_host_module * {
        if (const std::string why = invalid_pair_reason(fromcode, tocode); !why.empty()) {
            report(err, EINVAL, why);
            return nullptr;
        }
        const std::vector<std::string> dirs = split_module_path(effective_module_path(module_path));
        const std::string from = canonical_codeset_name(fromcode);
        const std::string to = canonical_codeset_name(tocode);
        const std::string name = module_file_name(from, to);
        const auto file = find_module_file(dirs, name);
        if (!file) {
            report(err, ENOENT,
                   "no module for " + from + " to " + to + ": looked for " + name +
                       " (in any letter case) in " + joined(dirs));
            return nullptr;
        }
        // Created, and given its file name, before the library is loaded: both steps may throw,
        // and a throw after loading would leave the library open with no owner.
        auto module = std::make_unique<icv_host_module>();
        module->file = *file;
        load_result loaded = load_module_library(*file);
        if (loaded.handle == nullptr) {
            report(err, ELIBBAD, loaded.error);
            return nullptr;
        }
        module->library = loaded.handle;
        module->entries = loaded.entries;
        return module.release();
    });
}

void icv_host_module_release(icv_host_module *module) {
    if (module == nullptr)
        return;
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    // With two conversions open the count is 3; the caller's release makes it 2, and the second
    // close finds 1 and unloads. The acquire-release order makes other threads' earlier use of the
    // module happen before dlclose.
    if (module->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        dlclose(module->library);
        delete module;
    }
}

const char *icv_host_module_file(const icv_host_module *module) {
    // The string belongs to the module, so the pointer is good only as long as a reference is
    // held.
    return module == nullptr ? nullptr : module->file.c_str();
}

size_t icv_host_convert_string(const icv_host_module *module, const char *in, size_t *inlen,
                               char *out, size_t *outlen, int flags) {
    if (module == nullptr) {
        errno = EBADF;
        return failed;
    }
    // This entry point and iconvctl are optional: null in a module that lacks them, hence the test
    // before the call.
    if (module->entries.iconvstr == nullptr) {
        errno = ENOTSUP;
        return failed;
    }
    // The entry point takes a non-const input array but only reads it.
    return module->entries.iconvstr(const_cast<char *>(in), inlen, out, outlen, flags);
}

icv_host_conv *icv_host_open(icv_host_module *module, icv_host_error *err) {
    return guarded(err, static_cast<icv_host_conv *>(nullptr),
                   [&] { return open_conversion(module, err, 0, false); });
}

icv_host_conv *icv_host_open_attr(icv_host_module *module, int behavior, icv_host_error *err) {
    return guarded(err, static_cast<icv_host_conv *>(nullptr),
                   [&] { return open_conversion(module, err, behavior, true); });
}

size_t icv_host_convert(icv_host_conv *conv, const char **inbuf, size_t *inbytesleft, char **outbuf,
                        size_t *outbytesleft) {
    if (conv == nullptr) {
        errno = EBADF;
        return failed;
    }
    // Returned directly, with no work after the call, so the caller sees errno as the module left
    // it.
    return conv->module->entries.iconv(conv->cd, inbuf, inbytesleft, outbuf, outbytesleft);
}

size_t icv_host_reset(icv_host_conv *conv, char **outbuf, size_t *outbytesleft) {
    if (conv == nullptr) {
        errno = EBADF;
        return failed;
    }
    // Null input is how iconv is asked to reset; `outbuf` decides whether held output is written
    // first.
    return conv->module->entries.iconv(conv->cd, nullptr, nullptr, outbuf, outbytesleft);
}

int icv_host_control(icv_host_conv *conv, int request, int *arg) {
    if (conv == nullptr) {
        errno = EBADF;
        return -1;
    }
    if (conv->module->entries.iconvctl == nullptr) {
        errno = ENOTSUP;
        return -1;
    }
    return conv->module->entries.iconvctl(conv->cd, request, arg);
}

void icv_host_close(icv_host_conv *conv) {
    if (conv == nullptr)
        return;
    // The order matters: the close entry point lies in the library, which the release on the next
    // line may unload, and `conv` is read by both, so it is deleted last.
    conv->module->entries.close(conv->cd);
    icv_host_module_release(conv->module);
    delete conv;
}

int icv_host_list_modules(const char *module_path, icv_host_list_fn fn, void *user,
                          icv_host_error *err) {
    if (fn == nullptr) {
        report(err, EINVAL, "no function to list the modules with");
        return -1;
    }
    return guarded(err, -1, [&] {
        const auto dirs = split_module_path(effective_module_path(module_path));
        // The sense is turned round here: `fn` returns 0 to go on, while this callback returns
        // true for that. The strings belong to the entry, so `fn` must copy what it wants to keep.
        return for_each_module(dirs, [&](const module_entry &m) {
            return fn(m.fromcode.c_str(), m.tocode.c_str(), m.file.c_str(), user) == 0;
        });
    });
}

}  // extern "C"
