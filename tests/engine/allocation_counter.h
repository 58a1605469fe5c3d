// Counts the C allocator's calls in this process, all threads, so that a test
// can tell whether a piece of code allocated. Linking allocation_counter.cpp
// puts counting versions of malloc and friends in front of the C library's.
#pragma once

#include <cstddef>

namespace icv::test {

struct allocation_counts {
    size_t allocations = 0;  // new blocks: malloc, calloc, realloc of null, aligned forms
    size_t resizes = 0;      // realloc of an existing block
    size_t releases = 0;     // free of a block, realloc to size 0

    size_t events() const { return allocations + resizes + releases; }
    long live() const { return static_cast<long>(allocations) - static_cast<long>(releases); }
    allocation_counts operator-(const allocation_counts &earlier) const {
        return {allocations - earlier.allocations, resizes - earlier.resizes,
                releases - earlier.releases};
    }
};

// False in builds where a sanitizer owns the allocator and the counting
// versions are left out; the counts then stay at zero.
bool allocation_counting_available();
allocation_counts allocations_so_far();

// Why allocation tests skip in such builds.
inline constexpr const char *allocation_counting_unavailable =
    "allocation counting replaces malloc, which AddressSanitizer owns in this build; "
    "LeakSanitizer checks for leaks here instead";

}  // namespace icv::test
