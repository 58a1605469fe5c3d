// The sample text in examples/ converts through the module to the JOHAP92
// file kept beside it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/support/loaded_module.h"

namespace {

using namespace icv::test;

// Binary mode keeps bytes such as 0x0D and 0x0A as they are. An unreadable file throws and so
// fails the test, while an empty one comes back as an empty vector.
bytes file_bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SampleText, ConvertsToTheKeptJohap92File) {
    const bytes input = file_bytes(ICV_EXAMPLES_DIR "/sample.ucs2le");
    const bytes expected = file_bytes(ICV_EXAMPLES_DIR "/sample.johap92");
    // With two empty files the comparisons below would pass without converting anything.
    ASSERT_FALSE(input.empty());
    loaded_module m;
    void *cd = m.open();
    ASSERT_NE(cd, reinterpret_cast<void *>(-1));
    // The room is exactly the expected size, so the conversion must manage without spare space and
    // fill the buffer to the last byte.
    const call_result r = convert(m, cd, input, expected.size());
    m.close(cd);
    EXPECT_EQ(r.result, 0u) << "every character of the sample has a JOHAP92 code";
    EXPECT_EQ(r.consumed, input.size());
    EXPECT_EQ(r.room_left, 0u);
    EXPECT_EQ(r.output, expected);
}

}  // namespace
