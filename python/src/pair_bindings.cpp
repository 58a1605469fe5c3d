// The pairs the Python codec converts through, each with its fast path at
// the level this process chose: UCS-2LE to JOHAP92 for str.encode, JOHAP92
// to UCS-2LE for bytes.decode.
#include "encodings/JOHAP92.h"
#include "encodings/UCS-2.h"
#include "fastpath/dispatch.h"
#include "fastpath/johap92_ucs2le/fast_path.h"
#include "fastpath/ucs2le_johap92/fast_path.h"
#include "generic_iconv/module_interface.h"
#include "generic_iconv/run_converter.h"

// The engine's shared entry points name one pair; the extension never
// calls them, but they link against it.
extern "C" void *_icv_open(void) {
    return icv::open_conversion(&ucs2le_desc, &johap92_desc);
}

namespace {

constexpr icv::run_binding python_bindings[] = {
    {&ucs2le_desc, &johap92_desc, icv::fastpath::ucs2le_johap92::convert},
    {&johap92_desc, &ucs2le_desc, icv::fastpath::johap92_ucs2le::convert},
};

}  // namespace

std::span<const icv::run_binding> icv::run_bindings() noexcept {
    return icv::fastpath::offered(python_bindings);
}
