// The module that converts JOHAP92 to UCS-2LE.
#include "encodings/JOHAP92.h"
#include "encodings/UCS-2.h"
#include "generic_iconv/engine_internal.h"
#include "generic_iconv/run_converter.h"

extern "C" void *_icv_open(void) {
    return icv::open_conversion(&johap92_desc, &ucs2le_desc);
}

namespace icv {

std::span<const run_binding> run_bindings() noexcept {
    return {};
}

}  // namespace icv
