// A long sweep cut into slices, each a test of its own, so that each keeps
// well within the time limit of one test on a small, busy machine and the
// slices can run side by side.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace icv::test {

struct sweep_slice {
    unsigned first, last;  // both included
};

// As ctest shows the slice beside the test's name.
inline void PrintTo(const sweep_slice &s, std::ostream *os) {
    *os << std::hex << s.first << " to " << s.last;
}

// [first, last] in `count` slices of about the same length.
inline std::vector<sweep_slice> slices_of(unsigned first, unsigned last, unsigned count) {
    std::vector<sweep_slice> s;
    const unsigned long long length = static_cast<unsigned long long>(last) - first + 1;
    for (unsigned k = 0; k < count; ++k)
        s.push_back({static_cast<unsigned>(first + length * k / count),
                     static_cast<unsigned>(first + length * (k + 1) / count - 1)});
    return s;
}

// "From<first>To<last>" in hexadecimal, as a test's name.
inline std::string slice_name(const ::testing::TestParamInfo<sweep_slice> &info) {
    char name[32];
    std::snprintf(name, sizeof name, "From%XTo%X", info.param.first, info.param.last);
    return name;
}

}  // namespace icv::test
