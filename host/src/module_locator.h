// The naming rule of module files, FROM%TO.so, and the search for them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace icv::host {

inline constexpr std::string_view module_suffix = ".so";
inline constexpr char pair_separator = '%';

// The name a codeset is known by, for the usual spellings of the sets this
// product converts ("utf8", "UTF-8", "utf_16le", "JOHAP-92"): letter case,
// '-' and '_' do not matter. Any other name is returned as it is.
std::string canonical_codeset_name(std::string_view name);

// The file name of the module for a pair of codesets.
std::string module_file_name(std::string_view fromcode, std::string_view tocode);

// A codeset name must be usable inside a file name: not empty, no '/' (it
// would leave the module directory) and no '%' (it would change the pair).
bool is_valid_codeset_name(std::string_view name);

// The first file in `dirs`, in order, whose name is `file_name` regardless of
// letter case; an exact match in a directory wins over other spellings.
std::optional<std::string> find_module_file(const std::vector<std::string> &dirs,
                                            std::string_view file_name);

struct module_entry {
    std::string fromcode;
    std::string tocode;
    std::string file;
};

// The modules that find_module_file picks, each pair once: directory by
// directory, each sorted by name, a pair already found in an earlier
// directory left out. `visit` returns false to stop.
int for_each_module(const std::vector<std::string> &dirs,
                    const std::function<bool(const module_entry &)> &visit);

}  // namespace icv::host
