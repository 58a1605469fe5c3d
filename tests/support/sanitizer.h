// Whether AddressSanitizer owns the allocator in this build: tests that
// replace or fail malloc and calloc stand aside then.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define ICV_TEST_ALLOCATOR_OWNED_BY_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ICV_TEST_ALLOCATOR_OWNED_BY_SANITIZER 1
#endif
#endif
