#include "fastpath/dispatch.h"

#include <cstdlib>

namespace icv::fastpath {

level chosen_level() noexcept {
    // A function-local constant: set once, thread-safe, and no constructor
    // at load.
    static const level chosen =
        capped_level(widest_level(this_cpu()), secure_getenv("ICV_FAST_PATH"));
    return chosen;
}

}  // namespace icv::fastpath
