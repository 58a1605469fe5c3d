// The module that converts UTF-8 to JOHAP92.
#include "encodings/JOHAP92.h"
#include "encodings/UTF-8.h"
#include "fastpath/utf8_johap92/fast_path.h"
#include "generic_iconv/module_interface.h"
#include "generic_iconv/run_converter.h"
#include "modules/fast_path_binding.h"

// Opens the conversion from the UTF-8 and JOHAP92 descriptors, source first, while run_bindings
// offers the fast path's convert for that same ordered pair.
extern "C" void *_icv_open(void) {
    return icv::open_conversion(&utf8_desc, &johap92_desc);
}

std::span<const icv::run_binding> icv::run_bindings() noexcept {
    return fast_path_bindings<&utf8_desc, &johap92_desc, fastpath::utf8_johap92::convert>();
}
