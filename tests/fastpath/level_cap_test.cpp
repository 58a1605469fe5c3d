// The level a process runs: the widest its processor has, capped by the
// text of ICV_FAST_PATH.
#include <gtest/gtest.h>

#include "fastpath/dispatch.h"

using icv::fastpath::capped_level;
using icv::fastpath::cpu_features;
using icv::fastpath::level;
using icv::fastpath::widest_level;

namespace {

TEST(FastPathLevel, IsTheWidestTheProcessorHas) {
    const struct {
        cpu_features cpu;
        level widest;
    } cases[] = {
        {{false, false, false}, level::scalar},
        {{true, false, false}, level::ssse3},
        {{true, true, false}, level::avx2},
        {{true, true, true}, level::avx512},
    };
    for (const auto &c : cases)
        EXPECT_EQ(widest_level(c.cpu), c.widest);
}

TEST(FastPathLevel, IsCappedByANamedLevelBelowIt) {
    const struct {
        level widest;
        const char *cap;
        level chosen;
    } cases[] = {
        {level::avx2, nullptr, level::avx2},
        {level::avx2, "avx2", level::avx2},
        {level::avx2, "ssse3", level::ssse3},
        {level::avx2, "SSSE3", level::ssse3},
        {level::avx2, "Scalar", level::scalar},
        {level::avx2, "off", level::off},
        {level::avx512, "avx2", level::avx2},
        // A cap above the processor's level leaves it.
        {level::avx2, "avx512", level::avx2},
        {level::scalar, "avx2", level::scalar},
        // Text that names no level caps nothing.
        {level::avx2, "", level::avx2},
        {level::avx2, "avx", level::avx2},
        {level::avx2, "avx2 ", level::avx2},
        {level::avx2, "best", level::avx2},
        {level::avx2, "0", level::avx2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(capped_level(c.widest, c.cap), c.chosen) << (c.cap ? c.cap : "(unset)");
}

}  // namespace
