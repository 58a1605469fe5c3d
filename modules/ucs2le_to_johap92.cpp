// The module that converts UCS-2LE to JOHAP92.
#include "encodings/JOHAP92.h"
#include "encodings/UCS-2.h"
#include "fastpath/level.h"
#include "fastpath/ucs2le_johap92/fast_path.h"
#include "generic_iconv/engine_internal.h"
#include "generic_iconv/run_converter.h"

extern "C" void *_icv_open(void) {
    return icv::open_conversion(&ucs2le_desc, &johap92_desc);
}

// ICV_FAST_PATH names this copy's level (FAST_PATH in icv_add_module).
std::span<const icv::run_binding> icv::run_bindings() noexcept {
    return single_binding<&ucs2le_desc, &johap92_desc,
                          fastpath::ucs2le_johap92::converter_for(fastpath::level::ICV_FAST_PATH)>;
}
