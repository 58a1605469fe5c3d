// The module that converts UCS-2LE to JOHAP92.
#include "encodings/JOHAP92.h"
#include "encodings/UCS-2.h"
#include "encodings/ucs2le_johap92_run.h"
#include "generic_iconv/engine_internal.h"
#include "generic_iconv/run_converter.h"

extern "C" void *_icv_open(void) {
    return icv::open_conversion(&ucs2le_desc, &johap92_desc);
}

namespace icv {

namespace {
// ICV_FAST_PATH: 1 the best SIMD the machine has, 4 SSSE3 at most, 3 SSE2
// only, 2 scalar only, 0 none (character by character, the reference the fast
// path is checked against).
constexpr run_converter fast_path = ICV_FAST_PATH == 1   ? convert_ucs2le_johap92_run
                                    : ICV_FAST_PATH == 4 ? convert_ucs2le_johap92_run_ssse3
                                    : ICV_FAST_PATH == 3 ? convert_ucs2le_johap92_run_sse2
                                    : ICV_FAST_PATH == 2 ? convert_ucs2le_johap92_run_scalar
                                                         : nullptr;
constexpr run_binding fast_paths[] = {{&ucs2le_desc, &johap92_desc, fast_path}};
}  // namespace

std::span<const run_binding> run_bindings() noexcept {
    if constexpr (ICV_FAST_PATH == 0)
        return {};
    return fast_paths;
}

}  // namespace icv
