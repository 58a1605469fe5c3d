// The module that converts JOHAP92 to UCS-2LE.
#include "encodings/JOHAP92.h"
#include "encodings/UCS-2.h"
#include "fastpath/johap92_ucs2le/fast_path.h"
#include "generic_iconv/module_interface.h"
#include "generic_iconv/run_converter.h"
#include "modules/fast_path_binding.h"

// C linkage keeps the exported name unmangled, so that a loader can resolve it by name.
extern "C" void *_icv_open(void) {
    return icv::open_conversion(&johap92_desc, &ucs2le_desc);
}

// Must name the same pair as _icv_open; empty when ICV_MODULE_FAST_PATH is 0.
std::span<const icv::run_binding> icv::run_bindings() noexcept {
    return fast_path_bindings<&johap92_desc, &ucs2le_desc, fastpath::johap92_ucs2le::convert>();
}
