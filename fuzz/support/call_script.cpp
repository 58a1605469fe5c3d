/*
 * Decodes fuzz bytes into a script and works out how much input and room each call gets. Offer and
 * room stay undecided while decoding, because they depend on how much input is waiting;
 * offered_length and room_for settle them when the driver runs the call.
 */
#include "fuzz/support/call_script.h"

#include <algorithm>

#include "fuzz/support/byte_reader.h"
#include "fuzz/support/pair_format.h"

namespace icv::fuzz {
namespace {

room_kind read_room(byte_reader &in) {
    return static_cast<room_kind>(in.below(4));
}

call read_convert(byte_reader &in) {
    call c;
    c.kind = call_kind::convert;
    c.feed = in.take(in.byte());
    c.offer = in.byte();
    c.room = read_room(in);
    c.tight = in.byte();
    return c;
}

call read_control(byte_reader &in) {
    call c;
    c.kind = call_kind::control;
    // -2 to 9: every request and unsupported numbers on both sides.
    c.request = static_cast<int>(in.below(12)) - 2;
    c.variant = in.byte();
    c.argument = static_cast<int>(in.word());
    return c;
}

call read_call(byte_reader &in) {
    const size_t choice = in.below(16);
    // Of 16 choices, 0 to 9 convert, 10 and 11 reset, 12 and 13 are control requests, and 14 and
    // 15 skip.
    if (choice < 10)
        return read_convert(in);
    call c;
    switch (choice) {
        case 10:
            c.kind = call_kind::reset_without_output;
            c.variant = in.byte();
            return c;
        case 11:
            c.kind = call_kind::reset_with_output;
            c.room = read_room(in);
            c.tight = in.byte();
            return c;
        case 12:
        case 13:
            return read_control(in);
        default:
            c.kind = call_kind::skip;
            c.variant = static_cast<uint8_t>(1 + in.below(2));
            return c;
    }
}

}  // namespace

script decode_script(std::span<const uint8_t> data) {
    byte_reader in(data);
    script s;
    s.plain_open = in.below(8) == 0;
    s.behavior = in.word();
    while (!in.empty() && s.calls.size() < max_calls)
        s.calls.push_back(read_call(in));
    return s;
}

size_t offered_length(const call &c, size_t available) {
    switch (c.offer % 8) {
        case 5:
            return available - std::min<size_t>(available, 1);
        case 6:
            // An offer of 30 has remainder 6 and 30 >> 3 = 3, so three bytes are held back, or all
            // when fewer wait.
            return available - std::min<size_t>(available, (c.offer >> 3) % 8);
        case 7:
            // Adding 1 avoids a zero divisor and lets the prefix be the whole input.
            return (c.offer >> 3) % (available + 1);
        default:
            return available;
    }
}

size_t room_for(const call &c, size_t offered) {
    switch (c.room) {
        case room_kind::none:
            return 0;
        case room_kind::one:
            return 1;
        case room_kind::tight:
            // The 8 keeps the divisor above zero and gives a reset, which offers nothing, 0 to 7
            // bytes.
            return c.tight % (offered + 8);
        case room_kind::ample:
            break;
    }
    return ample_room(offered);
}

size_t ample_room(size_t offered) {
    return fuzzed_pair().most_output_per_byte * offered + 32;
}

}  // namespace icv::fuzz
