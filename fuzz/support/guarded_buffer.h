// A buffer of exactly the room a call is given, followed by guard bytes.
// Under AddressSanitizer the guard is poisoned, so that any access past the
// room stops at once; without it the guard pattern still shows a write.
#pragma once

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace icv::fuzz {

inline constexpr uint8_t guard_pattern = 0xA5;

class guarded_buffer {
  public:
    guarded_buffer(std::span<const uint8_t> contents, size_t room)
        : bytes_(room + guard_size, guard_pattern), room_(room) {
        std::copy_n(contents.begin(), std::min(contents.size(), room), bytes_.begin());
        ASAN_POISON_MEMORY_REGION(bytes_.data() + room_, guard_size);
    }
    explicit guarded_buffer(size_t room) : guarded_buffer({}, room) {}
    ~guarded_buffer() { ASAN_UNPOISON_MEMORY_REGION(bytes_.data() + room_, guard_size); }
    guarded_buffer(const guarded_buffer &) = delete;
    guarded_buffer &operator=(const guarded_buffer &) = delete;

    uint8_t *data() { return bytes_.data(); }
    char *chars() { return reinterpret_cast<char *>(bytes_.data()); }
    size_t room() const { return room_; }
    std::span<const uint8_t> contents() const { return {bytes_.data(), room_}; }

    bool guard_intact() {
        ASAN_UNPOISON_MEMORY_REGION(bytes_.data() + room_, guard_size);
        const bool intact = std::all_of(bytes_.begin() + static_cast<long>(room_), bytes_.end(),
                                        [](uint8_t b) { return b == guard_pattern; });
        ASAN_POISON_MEMORY_REGION(bytes_.data() + room_, guard_size);
        return intact;
    }

  private:
    static constexpr size_t guard_size = 32;
    std::vector<uint8_t> bytes_;
    size_t room_;
};

}  // namespace icv::fuzz
