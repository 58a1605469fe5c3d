// The module that converts UCS-2LE to JOHAP92.
#include "encodings/JOHAP92.h"
#include "encodings/UCS-2.h"
#include "fastpath/ucs2le_johap92/fast_path.h"
#include "generic_iconv/module_interface.h"
#include "generic_iconv/run_converter.h"
#include "modules/fast_path_binding.h"

// Hands the engine the UCS-2LE descriptor as source and JOHAP92 as target; run_bindings names the
// same pair in the same order for the fast path.
extern "C" void *_icv_open(void) {
    return icv::open_conversion(&ucs2le_desc, &johap92_desc);
}

std::span<const icv::run_binding> icv::run_bindings() noexcept {
    return fast_path_bindings<&ucs2le_desc, &johap92_desc, fastpath::ucs2le_johap92::convert>();
}
