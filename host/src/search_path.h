// Where modules are looked for: the caller's setting, else the environment,
// else the directories this installation (or build tree) keeps them in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace icv::host {

// The module path in effect for `explicit_path` (null or empty: not given).
std::string effective_module_path(const char *explicit_path);

// The directories of a colon-separated path, in order. Empty entries are
// dropped: unlike PATH they do not mean the current directory.
std::vector<std::string> split_module_path(std::string_view path);

}  // namespace icv::host
