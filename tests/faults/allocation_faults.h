// Makes the allocations that one loaded library makes fail on request. The
// test binary that links this replaces malloc, calloc and free for the whole
// process; they forward to the allocator below (the C library's, or the
// sanitizer's, so that LeakSanitizer still sees everything), and only
// allocations called from the watched library's code are counted and failed.
#pragma once

#include <cstddef>

namespace icv::test::faults {

// Watch the library that contains `symbol`: count its allocations from now
// on and make the `fail_at`-th of them (from 1; 0 for none) return NULL.
void watch_library_of(const void *symbol, int fail_at);
void stop_watching();

struct watch_report {
    int allocations = 0;    // made by the library while watched
    bool injected = false;  // the fail_at-th came and was refused
    int live = 0;           // of those that succeeded, not yet freed
};

watch_report report();

}  // namespace icv::test::faults
