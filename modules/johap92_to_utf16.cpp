// The module that converts JOHAP92 to UTF-16, a mark and then little-endian.
// Once the mark is written, the units are those of UCS-2LE, so it runs the
// JOHAP92 to UCS-2LE fast path; before, the loop writes the mark.
#include "encodings/JOHAP92.h"
#include "encodings/UCS-2.h"
#include "encodings/UTF-16.h"
#include "fastpath/johap92_ucs2le/fast_path.h"
#include "generic_iconv/module_interface.h"
#include "generic_iconv/run_converter.h"
#include "modules/fast_path_binding.h"

extern "C" void *_icv_open(void) {
    return icv::open_conversion(&johap92_desc, &utf16_desc);
}

namespace icv {

namespace {

// The loop's first character may have written nothing (a dropped illegal
// byte), so the mark may still be due when a run starts.
run_result convert_after_mark(generic_iconv_state *st, const run_request &r) {
    const uint32_t word = *static_cast<const uint32_t *>(st->to_enc_udata);
    if ((word & ucs2::bom_written_field) == 0)
        return {0, 0, 0, run_stop::unit};
    return fastpath::johap92_ucs2le::convert(st, r);
}

}  // namespace

std::span<const run_binding> run_bindings() noexcept {
    return fast_path_bindings<&johap92_desc, &utf16_desc, convert_after_mark>();
}

}  // namespace icv
