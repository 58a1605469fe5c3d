// The module that converts UTF-8 to JOHAP92.
#include "encodings/JOHAP92.h"
#include "encodings/UTF-8.h"
#include "fastpath/level.h"
#include "fastpath/utf8_johap92/fast_path.h"
#include "generic_iconv/engine_internal.h"
#include "generic_iconv/run_converter.h"

extern "C" void *_icv_open(void) {
    return icv::open_conversion(&utf8_desc, &johap92_desc);
}

// ICV_FAST_PATH names this copy's level (FAST_PATH in icv_add_module).
std::span<const icv::run_binding> icv::run_bindings() noexcept {
    return single_binding<&utf8_desc, &johap92_desc,
                          fastpath::utf8_johap92::converter_for(fastpath::level::ICV_FAST_PATH)>;
}
