// The fast path (at each SIMD level, and scalar) against the module that
// converts character by character: every call must give the same result, errno,
// consumed input, output bytes and room.
#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <random>

#include "generic_iconv/generic_iconv.h"
#include "tests/fastpath/call_comparison.h"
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

constexpr unsigned plain_table_units[] = {0x3131, 0x318E, 0x3400, 0x00A1, 0x4E00, 0xFF5E,
                                          0xF900, 0xF700, 0xF7BB, 0x3000, 0x2500};

constexpr uint32_t interesting_bits[] = {
    ICV_IGNORE_NULL,         ICV_REPLACE_INVALID,     ICV_ILLEGAL_DISCARD,
    ICV_ILLEGAL_REPLACE_HEX, ICV_ILLEGAL_RESTORE_HEX, ICV_NON_ID_DISCARD,
    ICV_NON_ID_REPLACE_HEX,  ICV_NON_ID_RESTORE_HEX,  ICV_NON_ID_TRANSLITERATE};

struct generator {
    std::mt19937 rng;
    explicit generator(unsigned seed) : rng(seed) {}

    size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); }

    bytes input() {
        std::vector<unsigned> units;
        const size_t length = below(4) == 0 ? below(200) : below(24);
        // Long ASCII or Hangul stretches reach the SIMD blocks.
        const bool stretches = below(2) == 0;
        while (units.size() < length) {
            if (stretches && below(3) == 0) {
                // The stretches that whole SIMD blocks take.
                // 0 ASCII, 1 syllables, 2 both, 3 both with table characters.
                const size_t kind = below(4);
                for (size_t k = below(40); k > 0; --k) {
                    const size_t pick = kind == 3 ? below(3) : kind == 2 ? below(2) : kind;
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
            b.push_back(static_cast<unsigned char>(u));
            b.push_back(static_cast<unsigned char>(u >> 8));
        }
        if (below(6) == 0)
            b.push_back(static_cast<unsigned char>(below(256)));
        return b;
    }

    uint32_t behavior() {
        uint32_t word = 0;
        for (uint32_t bit : interesting_bits)
            if (below(4) == 0)
                word |= bit;
        if (below(8) == 0)
            word |= static_cast<uint32_t>(rng()) & ~0x7F03u;
        return word;
    }

    size_t room(size_t input_size) {
        switch (below(5)) {
            case 0:
                return 0;
            case 1:
                return 1 + below(3);
            case 2:
                return below(input_size + 1);
            case 3:
                return input_size / 2 + below(4);
            default:
                return input_size * 6 + 16;
        }
    }
};

void run_script(unsigned seed) {
    generator gen(seed);
    const uint32_t word = gen.behavior();
    const bytes input = gen.input();
    // The reference first, then every level.
    std::deque<conversion> conversions;
    std::vector<std::string> names{"reference"};
    conversions.emplace_back(fast_path_copies().reference, word);
    for (const level_copy &l : fast_path_copies().levels()) {
        conversions.emplace_back(*l.module, word);
        names.push_back(l.level);
    }
    size_t offset = 0;
    for (int step = 0; step < 40 && offset <= input.size(); ++step) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step) + " word " +
                     std::to_string(word) + " offset " + std::to_string(offset));
        const size_t action = gen.below(10);
        std::vector<call_result> got;
        if (action == 0) {
            const size_t room = gen.below(2) ? 0 : gen.below(8);
            for (const conversion &c : conversions)
                got.push_back(reset(c.m, c.cd, room));
        } else if (action == 1) {
            int new_word = static_cast<int>(gen.behavior());
            for (const conversion &c : conversions)
                c.m.iconvctl(c.cd, ICV_SET_BEHAVIOR, &new_word);
            continue;
        } else {
            if (!convert_next_piece(gen, input, offset, conversions, got))
                break;
        }
        ASSERT_TRUE(same_as_reference(got, names));
    }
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
        bytes input = gen.input();
        const size_t room = gen.room(input.size());
        const int flags = static_cast<int>(gen.behavior());
        const call_result expected =
            convert_in_one_call(fast_path_copies().reference, input, room, flags);
        for (const level_copy &l : fast_path_copies().levels()) {
            const call_result got = convert_in_one_call(*l.module, input, room, flags);
            ASSERT_TRUE(same(expected, got)) << "case " << i << "\n"
                                             << describe(got) << "\n"
                                             << describe(expected);
        }
    }
}

}  // namespace
