// What a test expects of one conversion call, checked against what it got.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/loaded_module.h"

namespace icv::test {

inline constexpr size_t call_failed = static_cast<size_t>(-1);

struct expected_call {
    size_t result;
    int error;  // errno after the call: 0 on success
    size_t consumed;
    bytes output;
};

// `room` is the output room the call was given; what it did not write must
// still be free.
inline void expect_call(const call_result &got, const expected_call &want, size_t room) {
    EXPECT_EQ(got.result, want.result);
    EXPECT_EQ(got.error, want.error);
    EXPECT_EQ(got.consumed, want.consumed);
    EXPECT_EQ(got.output, want.output);
    EXPECT_EQ(got.room_left, room - got.output.size());
}

}  // namespace icv::test
