// Every UCS-2 unit at every lane of the vector blocks, at every level of the
// fast path, against the character loop: the unit-by-unit checks elsewhere
// use inputs too short for a block, where a kernel never runs.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "generic_iconv/generic_iconv.h"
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

// A few table characters in a block, where the blocks mix lookups with
// arithmetic: side by side, beside a syllable, a character the target lacks
// or one the loop takes, at every lane of a block and of both blocks of a
// pair, under each way of writing characters the target lacks and where
// "IL--" strings are restored (the blocks stop at 'I').
TEST(FastPathLaneClasses, FewTableCharactersAtEveryLaneUnderEachPolicy) {
    std::vector<level_copy> levels = fast_path_copies().vector_levels();
    for (const level_copy &l : fast_path_copies().paired_levels())
        levels.push_back(l);
    const std::initializer_list<unsigned> groups[] = {
        {0x3000},                                    // one symbol
        {0x3000, 0x4E00},                            // a symbol and a Hanja
        {0x3000, 0xAC00, 0x3001},                    // around a syllable
        {0x3000, 'a', 0x3001, 'b', 0x3002, 0x4E00},  // four among ASCII
        {0x3000, 0x3001, 0x3002, 0x4E00, 0x4E01},    // five: every lane looked up
        {0x3000, 0x0E01},                            // then one the target lacks
        {0x0E01, 0x3000},                            // after one
        {0x0E01, 0x3000, 0x0E01},                    // the same one twice
        {0x3000, 0x0E01, 0x0E02, 0x3001},            // two of each
        {0x3000, 0xD800},                            // then a surrogate
        {0x3000, 0xFEFF},                            // then a byte-order mark
        {0x3000, 'I', 0x3001},                       // a stop between, where restoring
    };
    for (const uint32_t word : {0u, uint32_t{ICV_NON_ID_DISCARD}, uint32_t{ICV_NON_ID_REPLACE_HEX},
                                uint32_t{ICV_ILLEGAL_RESTORE_HEX}})
        for (const unsigned filler : {unsigned{'a'}, 0xB098u}) {
            const lane_sweep sweep(fast_path_copies().reference, levels, ucs2le({filler}), word);
            for (const auto &group : groups)
                EXPECT_EQ(sweep.difference(ucs2le(group)), "")
                    << "group from " << std::hex << *group.begin() << " among " << filler
                    << " under " << word;
        }
}

// Pairs of blocks (32 units) of syllables and ASCII, or of syllables only
// (no one-byte codes: the pair's bytes fill its room), where the k-th holds
// table characters as `count(k)` says, spread over both blocks and taken
// from pages far apart (symbols, Hanja, full-width forms).
std::vector<unsigned> pairs_of(size_t pairs, unsigned (*count)(size_t), bool ascii = true) {
    constexpr unsigned table[] = {0x3000, 0x4E00, 0x00A1, 0xFF5E, 0x6F22, 0x2500};
    std::vector<unsigned> units;
    for (size_t k = 0; k < pairs; ++k) {
        std::vector<unsigned> pair;
        for (size_t lane = 0; lane < 32; ++lane)
            pair.push_back(ascii && lane % 3 == 0 ? 'a' + lane % 26 : 0xB098 + lane);
        for (unsigned j = 0; j < count(k); ++j)
            pair[(k * 7 + j * 9) % 32] = table[(k + j) % std::size(table)];
        units.insert(units.end(), pair.begin(), pair.end());
    }
    return units;
}

std::vector<unsigned> joined(std::initializer_list<std::vector<unsigned>> parts) {
    std::vector<unsigned> all;
    for (const auto &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

bytes ucs2le_of(const std::vector<unsigned> &units) {
    bytes b;
    for (unsigned u : units) {
        b.push_back(static_cast<unsigned char>(u & 0xFF));
        b.push_back(static_cast<unsigned char>(u >> 8));
    }
    return b;
}

// Runs of pairs with table characters in most of them, where the blocks
// switch to a step of their own, and what takes them out of it: prose,
// more table characters in a pair than that step looks up, a character the
// target lacks or one the loop takes. Each case in one call, with every
// room (each one ends the blocks at another place) and cut in two at every
// unit.
TEST(FastPathLaneClasses, DenseTableCharactersAndWhatEndsThem) {
    const auto dense = [](size_t k) { return unsigned(1 + k % 4); };
    const auto over = [](size_t k) { return unsigned(k == 2 ? 6 : 1 + k % 3); };
    const auto plain = [](size_t) { return 0u; };
    const auto one = [](size_t) { return 1u; };
    const auto with = [](std::vector<unsigned> units, size_t at, unsigned unit) {
        units[at] = unit;
        return units;
    };
    const struct {
        const char *what;
        std::vector<unsigned> units;
    } cases[] = {
        {"dense, prose, dense",
         joined({pairs_of(6, dense), pairs_of(8, plain), pairs_of(6, dense)})},
        {"more than the step looks up in one pair", pairs_of(6, over)},
        {"one table character a pair", pairs_of(10, one)},
        {"no ASCII", joined({pairs_of(6, dense, false), pairs_of(3, plain, false)})},
        {"a character the target lacks", with(pairs_of(6, dense), 4 * 32 + 5, 0x0E01)},
        {"a surrogate", with(pairs_of(6, dense), 4 * 32 + 20, 0xD800)},
        {"a byte-order mark", with(pairs_of(6, dense), 3 * 32 + 31, 0xFEFF)},
        {"U+FFFF", with(pairs_of(6, dense), 4 * 32, 0xFFFF)},
    };
    for (const uint32_t word :
         {0u, uint32_t{ICV_NON_ID_DISCARD}, uint32_t{ICV_NON_ID_REPLACE_HEX}}) {
        conversions_side_by_side copies(fast_path_copies().reference, fast_path_copies().levels(),
                                        word);
        for (const auto &c : cases) {
            const bytes input = ucs2le_of(c.units);
            const size_t room = 2 * input.size() + 16;
            for (size_t r = 0; r <= room; ++r)
                ASSERT_TRUE(copies.convert_alike(input, r))
                    << c.what << " with room " << r << " under " << word;
            for (size_t cut = 0; cut <= input.size(); cut += 2) {
                const bytes first(input.begin(), input.begin() + static_cast<long>(cut));
                const bytes rest(input.begin() + static_cast<long>(cut), input.end());
                ASSERT_TRUE(copies.convert_alike(first, room))
                    << c.what << " before unit " << cut / 2 << " under " << word;
                ASSERT_TRUE(copies.convert_alike(rest, room))
                    << c.what << " from unit " << cut / 2 << " under " << word;
            }
        }
    }
}

}  // namespace
