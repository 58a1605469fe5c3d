// Calls through the real module for the policy tests: a character between
// two ASCII neighbours, so that what moves around it shows.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/expected_call.h"
#include "tests/support/loaded_module.h"

namespace icv::test {

inline constexpr size_t policy_room = 64;

// "A", the character's code unit, "B", as UCS-2LE.
inline bytes between_neighbours(unsigned unit) {
    return ucs2le({'A', unit, 'B'});
}

inline bytes between_neighbours(const bytes &character) {
    bytes b = ucs2le("A");
    b.insert(b.end(), character.begin(), character.end());
    const bytes after = ucs2le("B");
    b.insert(b.end(), after.begin(), after.end());
    return b;
}

// One _icv_iconvstr call, reported as a call_result; `consumed` is what the
// input length went down by.
inline call_result one_shot(const loaded_module &m, const bytes &input, size_t room, int flags) {
    bytes in = input;
    std::vector<char> out(room + 16, '\x7f');
    size_t inlen = in.size();
    size_t outlen = room;
    errno = 0;
    const size_t r =
        m.iconvstr(reinterpret_cast<char *>(in.data()), &inlen, out.data(), &outlen, flags);
    const int error = errno;
    for (size_t i = room; i < out.size(); ++i)
        if (out[i] != '\x7f')
            throw std::logic_error("module wrote past the output room");
    return {r, error, input.size() - inlen,
            bytes(out.begin(), out.begin() + static_cast<long>(room - outlen)), outlen};
}

// A test on one module copy with one conversion, opened by the test and
// closed at its end.
class module_conversion_test : public ::testing::Test {
  protected:
    explicit module_conversion_test(const char *path = ICV_TEST_MODULE_PATH) : m(path) {}
    void open(uint32_t word) { cd = m.open_attr(static_cast<int>(word), nullptr); }
    void TearDown() override {
        if (cd != nullptr)
            m.close(cd);
    }

    loaded_module m;
    void *cd = nullptr;
};

}  // namespace icv::test
