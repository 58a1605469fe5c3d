// The module that converts UTF-16 to JOHAP92. Text that a mark has made
// little-endian runs the UCS-2LE fast path, as UTF-16LE does; big-endian
// text converts character by character.
#include "encodings/JOHAP92.h"
#include "encodings/UCS-2.h"
#include "encodings/UTF-16.h"
#include "fastpath/ucs2le_johap92/fast_path.h"
#include "generic_iconv/module_interface.h"
#include "generic_iconv/run_converter.h"
#include "modules/fast_path_binding.h"

extern "C" void *_icv_open(void) {
    return icv::open_conversion(&utf16_desc, &johap92_desc);
}

namespace icv {

namespace {

// Until a read has fixed the byte order as little-endian (a run may start
// a call), the run converts nothing and the loop reads.
run_result convert_little_endian(generic_iconv_state *st, const run_request &r) {
    const uint32_t word = *static_cast<const uint32_t *>(st->from_enc_udata);
    if ((word & ucs2::little_endian_field) == 0)
        return {0, 0, 0, run_stop::unit};
    return fastpath::ucs2le_johap92::convert(st, r);
}

}  // namespace

std::span<const run_binding> run_bindings() noexcept {
    return fast_path_bindings<&utf16_desc, &johap92_desc, convert_little_endian>();
}

}  // namespace icv
