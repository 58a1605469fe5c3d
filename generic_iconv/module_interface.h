// The module interface: what a pair binding (and the engine behind it) uses
// to open a conversion and name its plug-in, shared by the engine's sources
// and every module, and exported by none.
#pragma once

#include "generic_iconv/generic_iconv.h"

namespace icv {

// The handle value of a failed open.
inline void *const invalid_handle = reinterpret_cast<void *>(-1);

// The plug-in path this copy of the module was built with.
extern const char translit_plugin_path[];

// Allocate a zero-filled state bound to two descriptors and open it; the
// invalid handle with errno set when that fails.
void *open_conversion(const encoding_desc *from, const encoding_desc *to) noexcept;

}  // namespace icv
