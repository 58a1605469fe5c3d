#include "host/src/module_locator.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

namespace icv::host {
namespace {

bool is_regular_file(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The names in a directory; empty when it cannot be read.
std::vector<std::string> names_in(const std::string &dir) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR *)> d(opendir(dir.c_str()), closedir);
    if (!d)
        return names;
    while (const dirent *e = readdir(d.get()))
        names.emplace_back(e->d_name);
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<module_entry> parse_module_file_name(std::string_view name) {
    if (name.size() <= module_suffix.size() || !name.ends_with(module_suffix))
        return std::nullopt;
    name.remove_suffix(module_suffix.size());
    const auto sep = name.find(pair_separator);
    if (sep == std::string_view::npos)
        return std::nullopt;
    const std::string_view from = name.substr(0, sep);
    const std::string_view to = name.substr(sep + 1);
    if (!is_valid_codeset_name(from) || !is_valid_codeset_name(to))
        return std::nullopt;
    return module_entry{std::string(from), std::string(to), {}};
}

}  // namespace

std::string module_file_name(std::string_view fromcode, std::string_view tocode) {
    std::string name;
    name.reserve(fromcode.size() + tocode.size() + 1 + module_suffix.size());
    name.append(fromcode).append(1, pair_separator).append(tocode).append(module_suffix);
    return name;
}

bool is_valid_codeset_name(std::string_view name) {
    return !name.empty() && name.find_first_of("/%") == std::string_view::npos;
}

std::optional<std::string> find_module_file(const std::vector<std::string> &dirs,
                                            std::string_view file_name) {
    for (const std::string &dir : dirs) {
        const std::string exact = dir + "/" + std::string(file_name);
        if (is_regular_file(exact))
            return exact;
        for (const std::string &name : names_in(dir)) {
            const std::string candidate = dir + "/" + name;
            if (same_ignoring_case(name, file_name) && is_regular_file(candidate))
                return candidate;
        }
    }
    return std::nullopt;
}

int for_each_module(const std::vector<std::string> &dirs,
                    const std::function<bool(const module_entry &)> &visit) {
    int count = 0;
    for (const std::string &dir : dirs) {
        for (const std::string &name : names_in(dir)) {
            auto entry = parse_module_file_name(name);
            if (!entry)
                continue;
            entry->file = dir + "/" + name;
            if (!is_regular_file(entry->file))
                continue;
            ++count;
            if (!visit(*entry))
                return count;
        }
    }
    return count;
}

}  // namespace icv::host
