// Eight bytes copied at once: the count of leading ASCII bytes is taken from
// the first byte in memory on either byte order.
#include "fastpath/ascii_word.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(AsciiWord, CountsTheAsciiBytesBeforeTheFirstOtherByte) {
    for (size_t first_other = 0; first_other <= 8; ++first_other) {
        SCOPED_TRACE(first_other);
        std::array<unsigned char, 8> in{};
        in.fill('a');
        if (first_other < 8)
            in[first_other] = 0xEA;
        // A later byte with its high bit set changes nothing.
        if (first_other < 7)
            in[7] = 0x80;
        std::array<unsigned char, 8> out{};
        EXPECT_EQ(icv::fastpath::copy_leading_ascii(in.data(), out.data()), first_other);
        EXPECT_EQ(out, in);
    }
}

}  // namespace
