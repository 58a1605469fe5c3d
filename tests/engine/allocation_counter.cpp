/*
 * Puts counting versions of the malloc family in front of the C library's; each adds to one of
 * three atomic counters and then forwards to a __libc_ function. Tests take a snapshot with
 * allocations_so_far before and after some code and subtract the two. Requests are counted before
 * they are forwarded, so a failed one counts as well. When a sanitizer owns the allocator, the
 * replacements are compiled out and nothing advances the counters.
 */
#include "tests/engine/allocation_counter.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "tests/support/sanitizer.h"

namespace icv::test {
namespace {

// Constant initialization matters here: malloc can run before dynamic initializers do, and a later
// initialization would wipe the counts.
constinit std::atomic<size_t> allocations{0};
constinit std::atomic<size_t> resizes{0};
constinit std::atomic<size_t> releases{0};

// Has no callers when the replacements are compiled out, hence the attribute.
[[maybe_unused]] void note(std::atomic<size_t> &counter) {
    counter.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

#if defined(ICV_TEST_ALLOCATOR_OWNED_BY_SANITIZER)
bool allocation_counting_available() {
    return false;
}
#else
bool allocation_counting_available() {
    return true;
}
#endif

allocation_counts allocations_so_far() {
    // Three separate relaxed loads, so with other threads allocating the numbers may not belong to
    // one instant.
    return {allocations.load(std::memory_order_relaxed), resizes.load(std::memory_order_relaxed),
            releases.load(std::memory_order_relaxed)};
}

}  // namespace icv::test

#if !defined(ICV_TEST_ALLOCATOR_OWNED_BY_SANITIZER)

// The C library's own entry points, which the counting versions forward to.
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *block);
}

#define ICV_TEST_EXPORT extern "C" __attribute__((visibility("default")))

using icv::test::allocations;
using icv::test::note;

ICV_TEST_EXPORT void *malloc(size_t size) noexcept {
    note(allocations);
    return __libc_malloc(size);
}

ICV_TEST_EXPORT void *calloc(size_t count, size_t size) noexcept {
    note(allocations);
    return __libc_calloc(count, size);
}

ICV_TEST_EXPORT void *realloc(void *block, size_t size) noexcept {
    // Sorted by what the call means for live blocks: null makes one, size 0 gives one up, and
    // anything else keeps the number the same.
    if (block == nullptr)
        note(allocations);
    else if (size == 0)
        note(icv::test::releases);
    else
        note(icv::test::resizes);
    return __libc_realloc(block, size);
}

ICV_TEST_EXPORT void free(void *block) noexcept {
    // Freeing null releases nothing, and counting it would make the live total too low.
    if (block != nullptr)
        note(icv::test::releases);
    __libc_free(block);
}

ICV_TEST_EXPORT void *memalign(size_t alignment, size_t size) noexcept {
    note(allocations);
    return __libc_memalign(alignment, size);
}

ICV_TEST_EXPORT void *aligned_alloc(size_t alignment, size_t size) noexcept {
    note(allocations);
    return __libc_memalign(alignment, size);
}

ICV_TEST_EXPORT int posix_memalign(void **block, size_t alignment, size_t size) noexcept {
    note(allocations);
    *block = __libc_memalign(alignment, size);
    // This function reports failure through its return value, unlike the others, which return
    // null.
    return *block != nullptr ? 0 : ENOMEM;
}

#endif
