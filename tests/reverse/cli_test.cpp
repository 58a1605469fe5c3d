// icvconv in this direction: the shipped sample read back from JOHAP92, and
// the lossless round trip through both modules with hexadecimal strings.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/cli/run_program.h"

namespace {

using icv::test::program_result;
using icv::test::run_options;

std::string file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

program_result icvconv(const std::vector<std::string> &args, const std::string &input) {
    std::vector<std::string> all = {"--module-dir", ICV_TEST_MODULE_DIR};
    all.insert(all.end(), args.begin(), args.end());
    run_options o;
    o.input = input;
    return icv::test::run_program(ICV_TEST_ICVCONV, all, o);
}

TEST(ReverseCli, ReadsTheSampleBackToItsUcs2leText) {
    const program_result r =
        icvconv({"-f", "JOHAP92", "-t", "UCS-2LE"}, file(ICV_TEST_EXAMPLES_DIR "/sample.johap92"));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, file(ICV_TEST_EXAMPLES_DIR "/sample.ucs2le"));
}

TEST(ReverseCli, HexStringsMakeTheRoundTripLossless) {
    // "A", U+00E9 (unmappable), a lone surrogate (illegal), U+AC00, "B".
    const std::string text(
        "A\0\xE9\0\x00\xD8\x00\xAC"
        "B\0",
        10);
    const program_result there =
        icvconv({"-f", "UCS-2LE", "-t", "JOHAP92", "--illegal=hex", "--unmappable=hex"}, text);
    ASSERT_EQ(there.exit_code, 0) << there.err;
    EXPECT_EQ(there.out,
              "ANI--E9NI--00IL--00IL--D8\x88\x61"
              "B");
    const program_result back =
        icvconv({"-f", "JOHAP92", "-t", "UCS-2LE", "--restore-hex=both"}, there.out);
    EXPECT_EQ(back.exit_code, 0) << back.err;
    EXPECT_EQ(back.out, text);
}

}  // namespace
