// The module interface: what a pair binding (and the engine behind it) uses
// to open a conversion and name its plug-in, and what a host that embeds the
// module (the C library's bridge) converts with, shared by the engine's
// sources and every module, and exported by none.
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

// _generic_iconv for hosts whose convention is to stop at a character the
// target lacks (the C library's iconv, through the bridge): unless a policy
// bit says how to write such a character, or the plug-in transliterates it,
// the call stops there with EILSEQ, the character unconsumed and uncounted.
// A call with input only; not reachable through the behavior word.
size_t convert_stopping_at_non_identical(generic_iconv_state *st, const char **inbuf,
                                         size_t *inbytesleft, char **outbuf,
                                         size_t *outbytesleft) noexcept;

}  // namespace icv
