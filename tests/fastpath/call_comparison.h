// Comparing what two copies of a module did on the same call.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/loaded_module.h"

namespace icv::test {

// One copy of a module under test: its level's name, and where its first
// block lies for sweeps over lanes (tests/fastpath/lane_sweep.h).
struct level_copy {
    std::string level;
    const loaded_module *module;
    // In filler characters: how many come before the level's first block
    // (a level may start its blocks only after a stretch of characters),
    // and how many one block takes.
    size_t first_block = 0;
    size_t block = 0;
};

inline std::string describe(const call_result &r) {
    std::ostringstream s;
    s << "result " << static_cast<long long>(r.result) << " errno " << r.error << " consumed "
      << r.consumed << " room " << r.room_left << " output";
    for (unsigned char b : r.output)
        s << ' ' << std::hex << int{b};
    return s.str();
}

// Everything a caller can observe; errno only matters when the call failed.
inline bool same(const call_result &a, const call_result &b) {
    return a.result == b.result && a.consumed == b.consumed && a.output == b.output &&
           a.room_left == b.room_left && (!a.failed() || a.error == b.error);
}

// One conversion driven the same way on every copy, step by step.
struct conversion {
    const loaded_module &m;
    void *cd;
    conversion(const loaded_module &module, uint32_t word)
        : m(module), cd(module.open_attr(static_cast<int>(word), nullptr)) {}
    ~conversion() { m.close(cd); }
    conversion(const conversion &) = delete;
    conversion &operator=(const conversion &) = delete;
};

// The whole of `input` in one iconvstr call with `room` bytes of output.
inline call_result convert_in_one_call(const loaded_module &m, bytes &input, size_t room,
                                       int flags) {
    std::vector<char> out(room + 1);
    size_t inlen = input.size(), outlen = room;
    errno = 0;
    const size_t r =
        m.iconvstr(reinterpret_cast<char *>(input.data()), &inlen, out.data(), &outlen, flags);
    return call_result{r, errno, input.size() - inlen,
                       bytes(out.begin(), out.begin() + static_cast<long>(room - outlen)), outlen};
}

// Whether every result of a step is the reference's, got[0]; names[k] names
// the copy that gave got[k].
inline ::testing::AssertionResult same_as_reference(const std::vector<call_result> &got,
                                                    const std::vector<std::string> &names) {
    for (size_t k = 1; k < got.size(); ++k)
        if (!same(got[0], got[k]))
            return ::testing::AssertionFailure() << names[k] << ": " << describe(got[k]) << "\n"
                                                 << names[0] << " " << describe(got[0]);
    return ::testing::AssertionSuccess();
}

// One conversion per copy, the reference first, each brought back to its
// initial state before every call: for sweeps of many short calls, which
// opening a conversion per call would make several times slower.
class conversions_side_by_side {
  public:
    conversions_side_by_side(const loaded_module &reference, const std::vector<level_copy> &levels,
                             uint32_t word) {
        conversions_.emplace_back(reference, word);
        names_.push_back("reference");
        for (const level_copy &l : levels) {
            conversions_.emplace_back(*l.module, word);
            names_.push_back(l.level);
        }
    }

    // Whether one call on `input` with `room` bytes of room gives every
    // copy the reference's result.
    ::testing::AssertionResult convert_alike(const bytes &input, size_t room) {
        got_.clear();
        for (const conversion &c : conversions_) {
            reset(c.m, c.cd, 0);
            got_.push_back(convert(c.m, c.cd, input, room));
        }
        return same_as_reference(got_, names_);
    }

  private:
    std::deque<conversion> conversions_;
    std::vector<std::string> names_;
    std::vector<call_result> got_;
};

}  // namespace icv::test
