// The module that converts JOHAP92 to UTF-8.
#include "encodings/JOHAP92.h"
#include "encodings/UTF-8.h"
#include "fastpath/johap92_utf8/fast_path.h"
#include "generic_iconv/module_interface.h"
#include "generic_iconv/run_converter.h"
#include "modules/fast_path_binding.h"

// Opens the engine's conversion with JOHAP92 as source and UTF-8 as target, and binds the fast
// path to the same pair of descriptors in the same order.
extern "C" void *_icv_open(void) {
    return icv::open_conversion(&johap92_desc, &utf8_desc);
}

std::span<const icv::run_binding> icv::run_bindings() noexcept {
    return fast_path_bindings<&johap92_desc, &utf8_desc, fastpath::johap92_utf8::convert>();
}
