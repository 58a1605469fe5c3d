// The module that converts JOHAP92 to UTF-8.
#include "encodings/JOHAP92.h"
#include "encodings/UTF-8.h"
#include "fastpath/johap92_utf8/fast_path.h"
#include "fastpath/level.h"
#include "generic_iconv/engine_internal.h"
#include "generic_iconv/run_converter.h"

extern "C" void *_icv_open(void) {
    return icv::open_conversion(&johap92_desc, &utf8_desc);
}

// ICV_FAST_PATH names this copy's level (FAST_PATH in icv_add_module).
std::span<const icv::run_binding> icv::run_bindings() noexcept {
    return single_binding<&johap92_desc, &utf8_desc,
                          fastpath::johap92_utf8::converter_for(fastpath::level::ICV_FAST_PATH)>;
}
