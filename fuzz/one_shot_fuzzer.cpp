// _icv_iconvstr on any input, output room and flag word: the invariants of a
// one-shot call, the same outcome with the flag word cut to the two bits
// that reach the behavior word, and the same outcome without the fast path.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/byte_reader.h"
#include "fuzz/support/call_invariants.h"
#include "fuzz/support/call_script.h"
#include "fuzz/support/conversion_driver.h"
#include "fuzz/support/fuzz_modules.h"
#include "generic_iconv/generic_iconv.h"

using namespace icv::fuzz;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fast_module();
    reference_module();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    byte_reader in({data, size});
    const int flags = static_cast<int>(in.word());
    call shape;
    shape.room = static_cast<room_kind>(in.below(4));
    shape.tight = in.byte();
    const std::span<const uint8_t> input = in.take_rest();
    const size_t room = room_for(shape, input.size());

    const where at{"one-shot", 0};
    const one_shot_observation o = run_one_shot(fast_module(), input, room, flags);
    check_one_shot(input, room, flags, o, at);
    const int reaching = flags & (ICV_IGNORE_NULL | ICV_REPLACE_INVALID);
    require(run_one_shot(fast_module(), input, room, reaching) == o,
            "bits beyond ICV_IGNORE_NULL and ICV_REPLACE_INVALID changed the outcome", at);
    require(run_one_shot(reference_module(), input, room, flags) == o,
            "the fast path and the character loop differ", at);
    return 0;
}
