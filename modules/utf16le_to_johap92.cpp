// The module that converts UTF-16LE to JOHAP92. Its characters of one unit
// are those of UCS-2LE, so it runs the UCS-2LE fast path, which leaves
// surrogates (pairs and lone halves) to the character loop.
#include "encodings/JOHAP92.h"
#include "encodings/UTF-16.h"
#include "fastpath/ucs2le_johap92/fast_path.h"
#include "generic_iconv/module_interface.h"
#include "generic_iconv/run_converter.h"
#include "modules/fast_path_binding.h"

extern "C" void *_icv_open(void) {
    return icv::open_conversion(&utf16le_desc, &johap92_desc);
}

std::span<const icv::run_binding> icv::run_bindings() noexcept {
    return fast_path_bindings<&utf16le_desc, &johap92_desc, fastpath::ucs2le_johap92::convert>();
}
