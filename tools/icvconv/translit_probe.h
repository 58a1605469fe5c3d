// Whether a module asked to transliterate can: the plug-in may be missing,
// or the module may look for it elsewhere than icvconv thinks (a module
// folder of another build). Without it the module writes "?" instead, which
// is a loss like any other "?".
#pragma once

#include <string_view>

#include "johap92conv/icv_host.hpp"

namespace icvconv {

// False when "é" in `source_set`, converted with the transliteration bit
// set, comes out as "?". True for sets it cannot be written in: there it
// cannot be told, and nothing is said.
bool module_transliterates(const icv::host::module &module, std::string_view source_set);

}  // namespace icvconv
