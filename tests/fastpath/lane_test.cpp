// Every UCS-2 unit at every lane of the vector blocks, at every level of the
// fast path, against the character loop: the unit-by-unit checks elsewhere
// use inputs too short for a block, where a kernel never runs.
#include <gtest/gtest.h>

#include "tests/fastpath/fast_path_copies.h"
#include "tests/fastpath/lane_sweep.h"

using namespace icv::test;

namespace {

// The widest block of any level: sixteen units (AVX2; SSSE3 blocks take
// eight, so two of them fit in the same sweep).
constexpr size_t widest_block = 16;

struct filler {
    const char *name;
    unsigned unit;
};

// Among ASCII every unit meets the lane tests of the kernels that mix
// classes in a block; among syllables, those of blocks of syllables alone.
constexpr filler fillers[] = {{"ASCII", 'a'}, {"syllable", 0xB098}};

TEST(FastPathLanes, EveryUnitAtEveryLaneConvertsAsTheCharacterLoopDoes) {
    for (const filler &f : fillers) {
        SCOPED_TRACE(f.name);
        const lane_sweep sweep(fast_path_copies().reference, fast_path_copies().vector_levels(),
                               ucs2le({f.unit}), widest_block, 0);
        for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
            const std::string difference = sweep.difference(ucs2le({unit}));
            ASSERT_EQ(difference, "") << "unit " << std::hex << unit;
        }
    }
}

}  // namespace
