// The place where the transliteration plug-in writes its answer: a mapping
// of its own, far larger than the 8 values an answer may hold, with a page
// after it that cannot be written. However many values a plug-in writes,
// it reaches neither the engine's stack nor its other data: up to the end
// of the room they are merely refused, beyond it the write faults at once
// instead of corrupting anything.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace icv {

inline constexpr size_t translit_room_min_bytes = 64 * 1024;

// The room's size: at least the minimum, in whole pages.
inline size_t translit_room_bytes() {
    const long page = sysconf(_SC_PAGESIZE);
    const size_t p = page > 0 ? static_cast<size_t>(page) : 4096;
    return (translit_room_min_bytes + p - 1) / p * p;
}

inline size_t translit_fence_bytes() {
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<size_t>(page) : 4096;
}

// A new room and its fence, or nullptr when the system has no memory for it.
inline uint32_t *make_translit_room() {
    const size_t room = translit_room_bytes();
    void *area = mmap(nullptr, room + translit_fence_bytes(), PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED)
        return nullptr;
    if (mprotect(static_cast<unsigned char *>(area) + room, translit_fence_bytes(), PROT_NONE) !=
        0) {
        munmap(area, room + translit_fence_bytes());
        return nullptr;
    }
    return static_cast<uint32_t *>(area);
}

inline void free_translit_room(uint32_t *room) {
    if (room != nullptr)
        munmap(room, translit_room_bytes() + translit_fence_bytes());
}

}  // namespace icv
