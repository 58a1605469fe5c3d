/*
 * Fails one calloc per request: fail_next_calloc raises a flag, and the replacement calloc clears
 * it while returning null, then passes later calls on to the C library.
 */
#include "tests/control/failing_calloc.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

#include "tests/support/sanitizer.h"

namespace icv::test {
namespace {
// Constant initialization, because calloc can be called before dynamic initializers have run.
constinit std::atomic<bool> next_calloc_fails{false};
}  // namespace

#if defined(ICV_TEST_ALLOCATOR_OWNED_BY_SANITIZER)
bool calloc_failure_available() {
    return false;
}
#else
bool calloc_failure_available() {
    return true;
}
#endif

void fail_next_calloc() {
    next_calloc_fails.store(true);
}

}  // namespace icv::test

#if !defined(ICV_TEST_ALLOCATOR_OWNED_BY_SANITIZER)

// The entry point under which glibc offers its own calloc, reachable without a symbol lookup that
// might itself allocate.
extern "C" void *__libc_calloc(size_t count, size_t size);

extern "C" __attribute__((visibility("default"))) void *calloc(size_t count, size_t size) noexcept {
    // Reading and clearing are one atomic step, so two threads cannot both take the same failure.
    if (icv::test::next_calloc_fails.exchange(false)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_calloc(count, size);
}

#endif
