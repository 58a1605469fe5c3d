// Any sequence of conversion calls, resets and control requests on one
// conversion keeps the invariants of every call.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/call_invariants.h"
#include "fuzz/support/call_script.h"
#include "fuzz/support/conversion_driver.h"
#include "fuzz/support/fuzz_modules.h"

using namespace icv::fuzz;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // Called here for its effect alone, so the first input does not have to be the one that brings
    // the module up.
    fast_module();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const script s = decode_script({data, size});
    conversion_driver conversion(fast_module(), s);
    behavior_model model(s);
    // Checked ahead of the loop, so even a script without calls tests the open; the 0 is no call
    // index here.
    require(conversion.state().flags == model.flags(), "the open did not store the behavior word",
            {"open", 0});
    for (size_t i = 0; i < s.calls.size(); ++i) {
        // One conversion and one model serve the whole script, so what a call leaves behind
        // reaches the next.
        const observation o = conversion.run(s.calls[i]);
        const where at{"call sequence", i};
        check_call(s.calls[i], o, at);
        model.check(s.calls[i], o, at);
    }
    return 0;
}
