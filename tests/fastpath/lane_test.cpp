// Every UCS-2 unit at every lane of the vector blocks, at every level of the
// fast path, against the character loop: the unit-by-unit checks elsewhere
// use inputs too short for a block, where a kernel never runs.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "tests/fastpath/fast_path_copies.h"
#include "tests/fastpath/lane_sweep.h"
#include "tests/fastpath/sweep_slices.h"

using namespace icv::test;

namespace {

// Among ASCII every unit meets the lane tests of the kernels that mix
// classes in a block. The units on both sides of each class boundary meet
// them among syllables and table characters too.
constexpr unsigned boundaries[] = {0xABFF, 0xAC00, 0xD7A3, 0xD7A4, 0x00A0, 0x00A1, 0xFFE6,
                                   0xFFE7, 0xF6FF, 0xF700, 0xF7BB, 0xF7BC, 0x3130, 0x3131,
                                   0x318E, 0x318F, 0x33FF, 0x3400, 0x3D2D, 0x3D2E, 0x007F,
                                   0x0080, 0x0000, 0xFEFF, 0xD800, 0xDFFF, 0xFFFE, 0xFFFF};

class FastPathLanes : public ::testing::TestWithParam<sweep_slice> {};

TEST_P(FastPathLanes, EveryUnitAtEveryLaneConvertsAsTheCharacterLoopDoes) {
    const lane_sweep among_ascii(fast_path_copies().reference, fast_path_copies().vector_levels(),
                                 ucs2le({'a'}), 0);
    for (unsigned unit = GetParam().first; unit <= GetParam().last; ++unit)
        ASSERT_EQ(among_ascii.difference(ucs2le({unit})), "") << "unit " << std::hex << unit;
}

INSTANTIATE_TEST_SUITE_P(Units, FastPathLanes, ::testing::ValuesIn(slices_of(0, 0xFFFF, 4)),
                         slice_name);

// The wide blocks on fewer units, which keeps the sweep short under the
// sanitizers: the first 1024 (ASCII, and Latin letters the target lacks)
// and every 61st of the rest, which meets each class of the others.
TEST(FastPathWideLanes, UnitsAtEveryLaneOfTheWideBlocksConvertAsTheCharacterLoopDoes) {
    if (fast_path_copies().wide_levels().empty())
        GTEST_SKIP() << "the processor lacks AVX-512";
    const lane_sweep among_ascii(fast_path_copies().reference, fast_path_copies().wide_levels(),
                                 ucs2le({'a'}), 0);
    for (unsigned unit = 0; unit <= 0xFFFF; unit += unit < 0x400 ? 1 : 61)
        ASSERT_EQ(among_ascii.difference(ucs2le({unit})), "") << "unit " << std::hex << unit;
}

TEST(FastPathLaneClasses, BoundariesAtEveryLaneAmongOtherClasses) {
    std::vector<level_copy> levels = fast_path_copies().vector_levels();
    for (const level_copy &l : fast_path_copies().wide_levels())
        levels.push_back(l);
    for (const level_copy &l : fast_path_copies().paired_levels())
        levels.push_back(l);
    for (const unsigned filler : {0xB098u, 0x3000u, 0xD7A3u}) {
        const lane_sweep sweep(fast_path_copies().reference, levels, ucs2le({filler}), 0);
        for (const unsigned unit : boundaries)
            EXPECT_EQ(sweep.difference(ucs2le({unit})), "")
                << "unit " << std::hex << unit << " among " << filler;
    }
}

}  // namespace
