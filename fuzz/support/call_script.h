// A fuzz input decoded as what a host does with one conversion: the
// behavior word it opens with, then a sequence of conversion calls, resets,
// control requests and skips over input it gave up on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace icv::fuzz {

enum class call_kind : uint8_t { convert, reset_without_output, reset_with_output, control, skip };
enum class room_kind : uint8_t { none, one, tight, ample };

struct call {
    call_kind kind = call_kind::convert;
    // convert: bytes appended to the input the host has not had converted.
    std::span<const uint8_t> feed;
    // convert: how much of that input is offered (offered_length).
    uint8_t offer = 0;
    // convert and reset with output: the output room (room_for).
    room_kind room = room_kind::ample;
    uint8_t tight = 0;
    // reset without output: which pointer is empty; control: whether the
    // argument pointer is NULL; skip: how many bytes are dropped.
    uint8_t variant = 0;
    int request = 0;
    int argument = 0;
};

struct script {
    bool plain_open = false;  // _icv_open rather than _icv_open_attr
    uint32_t behavior = 0;
    std::vector<call> calls;
};

inline constexpr size_t max_calls = 64;

script decode_script(std::span<const uint8_t> data);

// Bytes of `available` unconverted input that a conversion call offers:
// mostly all, sometimes a few short (splitting a character) or a prefix.
size_t offered_length(const call &c, size_t available);

// Output room for a call that offers `offered` bytes: 0, 1, about what is
// needed, or enough for a hexadecimal string per character and held text.
size_t room_for(const call &c, size_t offered);

// Room no output of `offered` bytes can exceed.
size_t ample_room(size_t offered);

}  // namespace icv::fuzz
