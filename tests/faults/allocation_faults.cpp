/*
 * The replaced malloc and calloc judge by their return address whether a call comes from the
 * executable segments of the watched library. Such an allocation is numbered and refused if its
 * number is the chosen one; otherwise its pointer stays in a small table until free clears it.
 * watch_library_of resets this shared state and fills in the address ranges. stop_watching ends
 * the counting but keeps the numbers, so report can be called after it.
 */
#include "tests/faults/allocation_faults.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace icv::test::faults {
namespace {

using malloc_fn = void *(*)(size_t);
using calloc_fn = void *(*)(size_t, size_t);
using free_fn = void (*)(void *);

struct next_allocator {
    malloc_fn malloc = nullptr;
    calloc_fn calloc = nullptr;
    free_fn free = nullptr;
};

// What the loader itself asks for while the next allocator is being looked
// up: served from here and never given back.
struct bootstrap_arena {
    alignas(std::max_align_t) unsigned char bytes[8192] = {};
    size_t used = 0;

    void *take(size_t size) {
        // Rounding up keeps the next block aligned too: with an alignment of 16, a request for 20
        // bytes takes 32.
        size = (size + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
        if (size > sizeof bytes - used)
            return nullptr;
        void *p = bytes + used;
        used += size;
        return p;
    }
    bool owns(const void *p) const {
        const auto *b = static_cast<const unsigned char *>(p);
        return b >= bytes && b < bytes + sizeof bytes;
    }
};

struct address_range {
    uintptr_t begin = 0, end = 0;
};

constexpr int max_ranges = 8;
constexpr int max_tracked = 64;

// The watched library and what it did. Test-only process state: the
// allocator replacement has nowhere else to keep it.
struct watch_state {
    bool active = false;
    address_range ranges[max_ranges];
    int range_count = 0;
    int fail_at = 0;
    int allocations = 0;
    bool injected = false;
    void *live[max_tracked] = {};
};

// Constant initialization puts these in place before any constructor runs, since malloc may be
// called that early.
constinit next_allocator next;
constinit bootstrap_arena arena;
constinit watch_state watch;
constinit bool resolving = false;

void resolve_next() {
    // dlsym may allocate. The flag keeps such a nested call from starting a second lookup, and the
    // arena serves it while its own pointer is still null. free is looked up last, so a non-null
    // next.free means the lookup is over.
    if (next.free != nullptr || resolving)
        return;
    resolving = true;
    next.malloc = reinterpret_cast<malloc_fn>(dlsym(RTLD_NEXT, "malloc"));
    next.calloc = reinterpret_cast<calloc_fn>(dlsym(RTLD_NEXT, "calloc"));
    next.free = reinterpret_cast<free_fn>(dlsym(RTLD_NEXT, "free"));
    resolving = false;
}

bool from_watched(const void *caller) {
    const auto at = reinterpret_cast<uintptr_t>(caller);
    return std::any_of(watch.ranges, watch.ranges + watch.range_count,
                       [at](const address_range &r) { return at >= r.begin && at < r.end; });
}

// True when this allocation is to fail.
bool count_allocation(const void *caller) {
    if (!watch.active || !from_watched(caller))
        return false;
    // Counted before the comparison, so numbers start at 1 and a fail_at of 0 matches none. The
    // refused allocation is counted too.
    ++watch.allocations;
    if (watch.allocations == watch.fail_at) {
        watch.injected = true;
        return true;
    }
    return false;
}

void track(const void *caller, void *p) {
    if (p == nullptr || !watch.active || !from_watched(caller))
        return;
    const auto slot = std::find(watch.live, watch.live + max_tracked, nullptr);
    if (slot != watch.live + max_tracked)
        *slot = p;
}

void untrack(void *p) {
    // Done whoever calls free, and after stop_watching too, so a block that other code frees for
    // the library does not stay counted as live.
    const auto slot = std::find(watch.live, watch.live + max_tracked, p);
    if (slot != watch.live + max_tracked)
        *slot = nullptr;
}

int collect_ranges(dl_phdr_info *info, size_t, void *base) {
    if (reinterpret_cast<void *>(info->dlpi_addr) != base)
        return 0;
    for (int i = 0; i < info->dlpi_phnum && watch.range_count < max_ranges; ++i) {
        const ElfW(Phdr) &ph = info->dlpi_phdr[i];
        // Return addresses lie in code, so the executable segments are enough.
        if (ph.p_type == PT_LOAD && (ph.p_flags & PF_X))
            watch.ranges[watch.range_count++] = {info->dlpi_addr + ph.p_vaddr,
                                                 info->dlpi_addr + ph.p_vaddr + ph.p_memsz};
    }
    return 1;
}

}  // namespace

void watch_library_of(const void *symbol, int fail_at) {
    Dl_info info{};
    dladdr(symbol, &info);
    watch = {};
    dl_iterate_phdr(collect_ranges, info.dli_fbase);
    watch.fail_at = fail_at;
    // Set last, so nothing is counted while the ranges are being filled; with no range found,
    // watching stays off.
    watch.active = watch.range_count > 0;
}

void stop_watching() {
    watch.active = false;
}

watch_report report() {
    watch_report r;
    r.allocations = watch.allocations;
    r.injected = watch.injected;
    r.live = static_cast<int>(
        std::count_if(watch.live, watch.live + max_tracked, [](void *p) { return p != nullptr; }));
    return r;
}

}  // namespace icv::test::faults

using namespace icv::test::faults;

extern "C" __attribute__((visibility("default"))) void *malloc(size_t size) noexcept {
    resolve_next();
    if (next.malloc == nullptr)
        return arena.take(size);
    // Taken here because in a helper it could be an address in this binary instead of the
    // caller's.
    const void *caller = __builtin_return_address(0);
    if (count_allocation(caller)) {
        errno = ENOMEM;
        return nullptr;
    }
    void *p = next.malloc(size);
    track(caller, p);
    return p;
}

extern "C" __attribute__((visibility("default"))) void *calloc(size_t count, size_t size) noexcept {
    resolve_next();
    if (next.calloc == nullptr) {
        void *p = size != 0 && count > SIZE_MAX / size ? nullptr : arena.take(count * size);
        return p;  // the arena is zero-filled and never reused
    }
    const void *caller = __builtin_return_address(0);
    if (count_allocation(caller)) {
        errno = ENOMEM;
        return nullptr;
    }
    void *p = next.calloc(count, size);
    track(caller, p);
    return p;
}

extern "C" __attribute__((visibility("default"))) void free(void *p) noexcept {
    if (p == nullptr || arena.owns(p))
        return;
    // Done before the block goes back, since the allocator may hand out the same address again at
    // once.
    untrack(p);
    resolve_next();
    next.free(p);
}
