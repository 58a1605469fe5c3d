// The module that converts JOHAP92 to UTF-16LE. Every JOHAP92 character is
// one unit, written as UCS-2LE writes it, so it runs the JOHAP92 to UCS-2LE
// fast path.
#include "encodings/JOHAP92.h"
#include "encodings/UTF-16.h"
#include "fastpath/johap92_ucs2le/fast_path.h"
#include "generic_iconv/module_interface.h"
#include "generic_iconv/run_converter.h"
#include "modules/fast_path_binding.h"

extern "C" void *_icv_open(void) {
    return icv::open_conversion(&johap92_desc, &utf16le_desc);
}

std::span<const icv::run_binding> icv::run_bindings() noexcept {
    return fast_path_bindings<&johap92_desc, &utf16le_desc, fastpath::johap92_ucs2le::convert>();
}
