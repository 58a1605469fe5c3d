/*
 * Loads the built module, converts one Hangul syllable and one letter in a single call, and checks
 * result, errno, consumption and bytes.
 */
#include <gtest/gtest.h>

#include "tests/support/loaded_module.h"

using namespace icv::test;

TEST(Smoke, ConvertsTheRoadOfOneRequest) {
    loaded_module m;
    void *cd = m.open();
    ASSERT_NE(cd, reinterpret_cast<void *>(-1));
    const call_result r = convert(m, cd, ucs2le({0xAC00, 0x41}), 10);
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.consumed, 4u);
    EXPECT_EQ(r.output, (bytes{0x88, 0x61, 0x41}));
    m.close(cd);
}
