#include "tools/icvconv/count_recovery.h"

#include <cerrno>

namespace icvconv {

uint64_t count_recovery::count(std::span<const char> committed, std::span<char> scratch,
                               bool &exact) {
    if (!shadow_) {
        exact = false;
        return 0;
    }
    // Starts afresh: nothing held back from an earlier run.
    shadow_.flush(scratch);
    uint64_t total = 0;
    while (!committed.empty()) {
        const icv::host::step s = shadow_.convert(committed, scratch);
        committed = committed.subspan(s.read);
        if (s.ok()) {
            total += s.result;
            if (s.read == 0)
                break;
            continue;
        }
        // Lost again; go on with whatever is left, or give up on no progress.
        if (s.read > 0)
            exact = false;
        if (s.error != E2BIG || s.read == 0) {
            exact = false;
            break;
        }
    }
    return total;
}

}  // namespace icvconv
