#include "tools/icvconv/extended_attributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace icvconv {
namespace {

constexpr std::string_view access_acl = "system.posix_acl_access";

// What `get` fills, grown until it fits: a list of names or a value.
// Nothing (errno set) when it fails; ENOTSUP reads as an empty list.
template <typename Get>
bool read_grown(Get get, std::vector<char> &bytes) {
    for (;;) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0)
            return false;
        bytes.resize(static_cast<size_t>(size));
        const ssize_t n = get(bytes.data(), bytes.size());
        if (n >= 0) {
            bytes.resize(static_cast<size_t>(n));
            return true;
        }
        if (errno != ERANGE)  // grown in between: ask again
            return false;
    }
}

bool read_names(int fd, std::vector<char> &names) {
    if (read_grown([&](char *b, size_t n) { return flistxattr(fd, b, n); }, names))
        return true;
    names.clear();
    return errno == ENOTSUP;  // a file system without them has none to keep
}

bool read_value(int fd, const char *name, std::vector<char> &value) {
    return read_grown([&](char *b, size_t n) { return fgetxattr(fd, name, b, n); }, value);
}

}  // namespace

bool copy_extended_attributes(int from, int to, bool with_acl, std::string &error) {
    std::vector<char> names;
    if (!read_names(from, names)) {
        error = std::string("cannot read its extended attributes: ") + std::strerror(errno);
        return false;
    }
    std::vector<char> value;
    std::vector<char> present;
    for (size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
        const char *name = names.data() + at;
        if (!with_acl && name == access_acl)
            continue;
        if (!read_value(from, name, value)) {
            if (errno == ENODATA)  // removed in between
                continue;
            error = std::string("cannot read its extended attribute ") + name + ": " +
                    std::strerror(errno);
            return false;
        }
        // One the new file already has as it was (a security label the
        // system gave it) needs no setting, which might be refused.
        if (read_value(to, name, present) && present == value)
            continue;
        if (fsetxattr(to, name, value.data(), value.size(), 0) != 0) {
            error = std::string("cannot keep its extended attribute ") + name + ": " +
                    std::strerror(errno);
            return false;
        }
    }
    return true;
}

}  // namespace icvconv
