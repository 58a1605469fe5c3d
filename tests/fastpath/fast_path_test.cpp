// The fast path (at each SIMD level, and scalar) against the module that
// converts character by character: every call must give the same result, errno,
// consumed input, output bytes and room.
#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <random>

#include "generic_iconv/generic_iconv.h"
#include "tests/fastpath/call_comparison.h"
#include "tests/fastpath/call_script.h"
#include "tests/fastpath/fast_path_copies.h"
#include "tests/fastpath/sweep_slices.h"
#include "tests/support/loaded_module.h"

using namespace icv::test;

namespace {

// Units chosen to cover every class the run converter and the loop tell
// apart, with both sides of each class boundary: the syllables, the table's
// first and last keys, the user-defined area, the compatibility jamo and the
// early Hangul block.
constexpr unsigned unit_pool[] = {
    'a',    'z',    ' ',    '.',    'I',    'L',    '-',    'N',    '0',    '9',    'A',
    'F',    'f',    'g',    0x00,   0xFEFF, 0xABFF, 0xAC00, 0xD7A3, 0xD7A4, 0xB098, 0x3130,
    0x3131, 0x318E, 0x318F, 0x33FF, 0x3400, 0x3D2D, 0x3D2E, 0x00A0, 0x00A1, 0x4E00, 0xFF5E,
    0x30FB, 0xF900, 0xFFE6, 0xFFE7, 0xF6FF, 0xF700, 0xF74D, 0xF74E, 0xF7BB, 0xF7BC, 0x00E9,
    0x20AC, 0xFFFD, 0x00B7, 0xD800, 0xDFFF, 0xFFFE, 0xFFFF, 0x0080, 0x007F};

// Mixed into the stretches of kind 3, where about one unit in three comes from here. Surrogates
// and values such as 0xFFFF are left to the pool above.
constexpr unsigned plain_table_units[] = {0x3131, 0x318E, 0x3400, 0x00A1, 0x4E00, 0xFF5E,
                                          0xF900, 0xF700, 0xF7BB, 0x3000, 0x2500};

// The bits that behavior() switches on one by one, each with a chance of one in four, so that
// policies also meet in combination.
constexpr uint32_t interesting_bits[] = {
    ICV_IGNORE_NULL,         ICV_REPLACE_INVALID,     ICV_ILLEGAL_DISCARD,
    ICV_ILLEGAL_REPLACE_HEX, ICV_ILLEGAL_RESTORE_HEX, ICV_NON_ID_DISCARD,
    ICV_NON_ID_REPLACE_HEX,  ICV_NON_ID_RESTORE_HEX,  ICV_NON_ID_TRANSLITERATE};

// The behaviour bits, rooms and steps of this pair's scripts.
const script_shape shape{
    .behaviour_bits = {std::begin(interesting_bits), std::end(interesting_bits)},
    .other_bits = true,
    .rooms = usual_rooms(1, 1, 2, 6),
    .steps = 40,
    .reset_room = 8,
    .new_behaviour = true,
};

struct generator : random_source {
    using random_source::random_source;

    bytes input() {
        std::vector<unsigned> units;
        // One input in four has up to 199 units, the others up to 23.
        const size_t length = below(4) == 0 ? below(200) : below(24);
        // Long ASCII or Hangul stretches reach the SIMD blocks.
        const bool stretches = below(2) == 0;
        // The length is checked only between rounds, so a stretch can overshoot it: at 9 of 10
        // units, a stretch of 39 still ends at 48.
        while (units.size() < length) {
            if (stretches && below(3) == 0) {
                // The stretches that whole SIMD blocks take.
                // 0 ASCII, 1 syllables, 2 both, 3 both with table characters.
                const size_t kind = below(4);
                // Up to 39 units, enough to fill a block of 32 within one stretch.
                for (size_t k = below(40); k > 0; --k) {
                    // Kinds 0 and 1 keep to one class throughout; kind 2 draws between the first
                    // two classes for each unit, and kind 3 among all three.
                    const size_t pick = kind == 3 ? below(3) : kind == 2 ? below(2) : kind;
                    // The syllables run from 0xAC00 to 0xAC00 + 11171 = 0xD7A3, so below(11172)
                    // reaches both ends and nothing outside.
                    units.push_back(pick == 0 ? 'a' + static_cast<unsigned>(below(26))
                                    : pick == 1
                                        ? 0xAC00 + static_cast<unsigned>(below(11172))
                                        : plain_table_units[below(std::size(plain_table_units))]);
                }
            } else {
                units.push_back(unit_pool[below(std::size(unit_pool))]);
            }
        }
        bytes b;
        for (unsigned u : units) {
            // Low byte first, as UCS-2LE has it: 0xAC00 becomes 00 AC.
            b.push_back(static_cast<unsigned char>(u));
            b.push_back(static_cast<unsigned char>(u >> 8));
        }
        // One input in six gets an odd byte at the end, which leaves an incomplete character
        // there.
        if (below(6) == 0)
            b.push_back(static_cast<unsigned char>(below(256)));
        return b;
    }
};

void run_script(unsigned seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    generator gen(seed);
    const uint32_t word = gen.behaviour(shape);
    const bytes input = gen.input();
    run_script(gen, shape, input, word, fast_path_copies().reference, fast_path_copies().levels());
}

class FastPathScripts : public ::testing::TestWithParam<sweep_slice> {};

TEST_P(FastPathScripts, MatchesTheCharacterLoopOnRandomCallSequences) {
    for (unsigned seed = GetParam().first; seed <= GetParam().last; ++seed) {
        run_script(seed);
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, FastPathScripts, ::testing::ValuesIn(slices_of(1, 20000, 4)),
                         slice_name);

TEST(FastPath, MatchesTheCharacterLoopForEveryUnitAtEveryRoom) {
    conversions_side_by_side copies(fast_path_copies().reference, fast_path_copies().levels(), 0);
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
        // The unit between two ASCII letters, so that a run is in progress.
        const bytes input = ucs2le({'a', unit, 'b'});
        for (size_t room : {size_t{1}, size_t{2}, size_t{3}, size_t{16}})
            ASSERT_TRUE(copies.convert_alike(input, room)) << "unit " << unit << " room " << room;
    }
}

TEST(FastPath, MatchesTheCharacterLoopInOneShotCalls) {
    generator gen(7);
    for (int i = 0; i < 20000; ++i) {
        const bytes input = gen.input();
        const size_t room = gen.room(shape, input.size());
        const int flags = static_cast<int>(gen.behaviour(shape));
        ASSERT_TRUE(one_shot_alike(input, room, flags, fast_path_copies().reference,
                                   fast_path_copies().levels()))
            << "case " << i;
    }
}

}  // namespace
