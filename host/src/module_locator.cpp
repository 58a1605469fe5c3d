/*
 * Maps a pair of codeset names to a module file and back. A search tries the exact file name in a
 * directory, then scans that directory's sorted names without regard to case, before it moves to
 * the next directory. Listing runs the other way: it parses each name into a pair, builds the
 * canonical file name again and hands that to the same search, so a listed file is the one the
 * search picks. Nothing is kept between calls; the directories are read afresh.
 */
#include "host/src/module_locator.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <set>

namespace icv::host {
namespace {

bool is_regular_file(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The sizes are compared first because the views need not end in a null character and strncasecmp
// must not read past either one.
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
    // readdir gives no fixed order; sorting makes the choice among spellings that differ in case
    // the same on every run.
    std::sort(names.begin(), names.end());
    return names;
}

constexpr std::string_view known_codesets[] = {
    "JOHAP92", "UCS-2LE", "UTF-8", "UTF-16", "UTF-16LE", "UTF-16BE",
};

// What two spellings of a set must share: letters in one case and digits.
std::string spelling_key(std::string_view name) {
    // Both utf_16le and UTF-16LE give UTF16LE. Only ASCII letters are folded, whatever the locale.
    std::string key;
    for (const char c : name)
        if (c != '-' && c != '_')
            key += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return key;
}

std::string upper_case(std::string_view name) {
    std::string s(name);
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// A name the loader reaches: its canonical spelling is itself, in some case.
bool is_reachable_name(std::string_view name) {
    // A file name with utf8 fails: its canonical spelling UTF-8 is one character longer, so a
    // search by the canonical name would not match that file. The spelling utf-8 passes, and so
    // does a name that is not in the known list.
    return same_ignoring_case(canonical_codeset_name(name), name);
}

std::optional<module_entry> parse_module_file_name(std::string_view name) {
    if (name.size() <= module_suffix.size() ||
        !same_ignoring_case(name.substr(name.size() - module_suffix.size()), module_suffix))
        return std::nullopt;
    name.remove_suffix(module_suffix.size());
    // The first % splits the pair; a second one stays in the right-hand part, and the validity
    // check rejects it.
    const auto sep = name.find(pair_separator);
    if (sep == std::string_view::npos)
        return std::nullopt;
    const std::string_view from = name.substr(0, sep);
    const std::string_view to = name.substr(sep + 1);
    if (!is_valid_codeset_name(from) || !is_valid_codeset_name(to) || !is_reachable_name(from) ||
        !is_reachable_name(to))
        return std::nullopt;
    return module_entry{canonical_codeset_name(from), canonical_codeset_name(to), {}};
}

}  // namespace

std::string canonical_codeset_name(std::string_view name) {
    const std::string key = spelling_key(name);
    for (const std::string_view known : known_codesets)
        if (spelling_key(known) == key)
            return std::string(known);
    return std::string(name);
}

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
    std::set<std::string> listed;  // pairs, in upper case
    int count = 0;
    for (const std::string &dir : dirs) {
        const std::vector<std::string> names = names_in(dir);
        for (const std::string &name : names) {
            auto entry = parse_module_file_name(name);
            if (!entry)
                continue;
            // The file the loader takes for this pair in this directory.
            const std::string file = module_file_name(entry->fromcode, entry->tocode);
            const auto picked = find_module_file({dir}, file);
            // Upper case makes one key of names outside the known list that differ only in case,
            // such as abc%X.so and ABC%X.so, since those keep their own spelling.
            if (!picked || listed.contains(upper_case(file)))
                continue;
            listed.insert(upper_case(file));
            entry->file = *picked;
            // Counted before the call, so a pair at which the visitor stops is included.
            ++count;
            if (!visit(*entry))
                return count;
        }
    }
    return count;
}

}  // namespace icv::host
