// The fast path against the character-by-character copy of the module: the
// same script gives the same results, errno, movement, output bytes and
// conversion state after every call. Bytes of the room past the output are
// not compared: the fast path may use them as scratch, as the loop does for
// a hexadecimal string that does not fit.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/call_invariants.h"
#include "fuzz/support/call_script.h"
#include "fuzz/support/conversion_driver.h"
#include "fuzz/support/fuzz_modules.h"

using namespace icv::fuzz;

namespace {

void require_same(const observation &fast, const observation &ref, const where &at) {
    require(fast.result == ref.result, "results differ", at);
    require(fast.error == ref.error, "errno differs", at);
    require(fast.consumed == ref.consumed, "consumed input differs", at);
    require(fast.room_left == ref.room_left, "room left differs", at);
    require(fast.output == ref.output, "output bytes differ", at);
    require(fast.argument_after == ref.argument_after, "control request answers differ", at);
    require(fast.after == ref.after, "conversion states differ", at);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fast_module();
    reference_module();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const script s = decode_script({data, size});
    conversion_driver fast(fast_module(), s);
    conversion_driver reference(reference_module(), s);
    for (size_t i = 0; i < s.calls.size(); ++i) {
        const observation got = fast.run(s.calls[i]);
        const observation expected = reference.run(s.calls[i]);
        const where at{"differential", i};
        check_call(s.calls[i], got, at);
        require_same(got, expected, at);
    }
    return 0;
}
