// The module that converts JOHAP92 to UTF-16, a mark and then little-endian.
// Once the mark is written, the units are those of UCS-2LE, so it runs the
// JOHAP92 to UCS-2LE fast path; before, the loop writes the mark.
#include "encodings/JOHAP92.h"
#include "encodings/UCS-2.h"
#include "encodings/UTF-16.h"
#include "fastpath/johap92_ucs2le/fast_path.h"
#include "fastpath/level.h"
#include "generic_iconv/engine_internal.h"
#include "generic_iconv/run_converter.h"

extern "C" void *_icv_open(void) {
    return icv::open_conversion(&johap92_desc, &utf16_desc);
}

namespace icv {

namespace {

constexpr fastpath::level built_level = fastpath::level::ICV_FAST_PATH;
constexpr run_converter little_endian_run = fastpath::johap92_ucs2le::converter_for(built_level);

// The loop's first character may have written nothing (a dropped illegal
// byte), so the mark may still be due when a run starts.
run_result convert_after_mark(generic_iconv_state *st, const run_request &r) {
    const uint32_t word = *static_cast<const uint32_t *>(st->to_enc_udata);
    if ((word & ucs2::bom_written_field) == 0)
        return {0, 0, 0, run_stop::unit};
    return little_endian_run(st, r);
}

constexpr run_converter run = built_level == fastpath::level::off ? nullptr : convert_after_mark;

}  // namespace

std::span<const run_binding> run_bindings() noexcept {
    return single_binding<&johap92_desc, &utf16_desc, run>;
}

}  // namespace icv
