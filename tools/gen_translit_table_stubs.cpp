// The generator links the module's engine and codecs to ask JOHAP92 itself
// what it maps. These stand in for the pieces a module copy brings: the
// generator never opens a conversion.
#include "generic_iconv/engine_internal.h"

namespace icv {
constinit const char translit_plugin_path[] = "";
}

extern "C" void *_icv_open(void) {
    return icv::invalid_handle;
}
