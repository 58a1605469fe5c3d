// Makes the next calloc of this process fail, so that a test can see how an
// open that cannot allocate its state is reported. Linking failing_calloc.cpp
// puts a calloc in front of the C library's.
#pragma once

namespace icv::test {

// False in builds where a sanitizer owns the allocator and the replacement
// is left out.
bool calloc_failure_available();
void fail_next_calloc();

inline constexpr const char *calloc_failure_unavailable =
    "failing calloc replaces the C library's, which AddressSanitizer owns in this build";

}  // namespace icv::test
