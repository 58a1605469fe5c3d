// The JOHAP92 to UCS-2LE fast path at each level against the copy of the
// module that converts character by character: every call must give the
// same result, errno, consumed input, output bytes and room.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <utility>

#include "generic_iconv/generic_iconv.h"
#include "tests/fastpath/call_comparison.h"
#include "tests/fastpath/call_script.h"
#include "tests/fastpath/capped_modules.h"
#include "tests/fastpath/lane_sweep.h"
#include "tests/fastpath/sweep_slices.h"
#include "tests/support/loaded_module.h"

using namespace icv::test;

namespace {

// Checks that the vectorised JOHAP92 to UCS-2LE converters behave, call by call, like a reference
// copy that works character by character. One shared set of loaded modules supplies the reference
// and a copy per instruction-set level, and the comparison helpers run both sides on identical
// input, room and flags. Input comes either from a seeded generator, which mixes long uniform
// stretches with odd sequences from a pool, or from exhaustive sweeps over codes and lane
// positions. The sweeps also need to know where blocks begin and how many fillers one holds, so
// they take a separate list of levels.
struct reverse_copies {
    capped_modules fast{ICV_REVERSE_MODULE_PATH};
    loaded_module reference{ICV_OFF_REVERSE_PATH};

    std::vector<level_copy> levels() const {
        std::vector<level_copy> l;
        // The list borrows pointers to modules owned by `fast`, so it must not outlive this
        // object.
        for (const capped_module &m : fast.levels())
            l.push_back({m.level, m.module.get()});
        return l;
    }
    // The loop converts the first character of a call, then blocks start;
    // in one-byte fillers a block is 64 bytes with AVX-512 and AVX2, 16 with
    // SSSE3.
    std::vector<level_copy> vector_levels(size_t filler_bytes) const {
        std::vector<level_copy> l;
        // The third field is the one character the loop takes before blocks start, the fourth the
        // number of fillers in a block: two-byte fillers give 16 / 2 = 8 lanes for SSSE3 and 64 /
        // 2 = 32 for the other two. A level for which `at` gives null is left out, so the sweeps
        // then cover fewer levels without failing.
        for (const auto &[name, bytes] : {std::pair{"ssse3", 16}, {"avx2", 64}, {"avx512", 64}})
            if (const loaded_module *m = fast.at(name))
                l.push_back({name, m, 1, bytes / filler_bytes});
        return l;
    }
};

const reverse_copies &copies() {
    // Loaded on first use and kept until the program ends, which keeps the module pointers handed
    // out by the level lists valid in every test.
    static const reverse_copies c;
    return c;
}

bytes two(unsigned lead, unsigned trail) {
    return {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
}

// Sequences that cover every class the fast path and the loop tell apart.
const std::vector<bytes> &sequence_pool() {
    // The characters of the hexadecimal prefixes and some digits are single entries, so random
    // picks can build whole, broken and unfinished strings for the restore flags to act on. Lead
    // bytes also stand alone here; whatever is appended next then becomes their trail byte.
    static const std::vector<bytes> pool = {
        {'a'},           {'z'},           {' '},           {'I'},           {'L'},
        {'-'},           {'N'},           {'4'},           {'1'},           {'F'},
        {0x00},          {0x7F},          {0x80},          {0x83},          {0xD4},
        {0xDF},          {0xFF},          two(0x88, 0x61), two(0xD3, 0xBD), two(0x88, 0x41),
        two(0x84, 0x61), two(0x84, 0x44), two(0x84, 0x41), two(0x88, 0x01), two(0x89, 0x61),
        two(0xD3, 0xFE), two(0xD8, 0x31), two(0xD8, 0xFE), two(0xD8, 0x7F), two(0xD9, 0xAE),
        two(0xD9, 0x34), two(0xD9, 0xE6), two(0xD9, 0x30), two(0xDA, 0xA1), two(0xF1, 0x79),
        two(0xF9, 0xFE), two(0xE0, 0x31), two(0xDE, 0xF1)};
    return pool;
}

// The behaviour bits, rooms and steps of this pair's scripts.
const script_shape shape{
    .behaviour_bits = {ICV_IGNORE_NULL, ICV_REPLACE_INVALID, ICV_ILLEGAL_DISCARD,
                       ICV_ILLEGAL_REPLACE_HEX, ICV_ILLEGAL_RESTORE_HEX, ICV_NON_ID_RESTORE_HEX},
    .rooms = usual_rooms(2, 1, 1, 12),
    .steps = 30,
    .reset_room = 16,
    .new_behaviour = true,
};

// Behaviour, input and room are all drawn from one random stream, so adding, removing or
// reordering a draw changes every later case of the same seed.
struct generator : random_source {
    using random_source::random_source;

    void add_syllable(bytes &b) {
        // Lead 0x88..0xD3 with fields that make a syllable.
        static constexpr unsigned vowels[] = {3,  4,  5,  6,  7,  10, 11, 12, 13, 14, 15,
                                              18, 19, 20, 21, 22, 23, 26, 27, 28, 29};
        static constexpr unsigned finals[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                              11, 12, 13, 14, 15, 16, 17, 19, 20, 21,
                                              22, 23, 24, 25, 26, 27, 28, 29};
        // Three five-bit fields under a set top bit: initial, vowel, final. Initial 2, vowel 3 and
        // final 1 give 0x8000 | 0x0800 | 0x60 | 1 = 0x8861, which is U+AC00; the largest values,
        // 20, 29 and 29, give 0xD3BD. The tables leave out the field values that make no syllable,
        // such as vowels 8 and 9 or final 18.
        const unsigned code = 0x8000 | (2 + static_cast<unsigned>(below(19))) << 10 |
                              vowels[below(std::size(vowels))] << 5 |
                              finals[below(std::size(finals))];
        b.push_back(static_cast<unsigned char>(code >> 8));
        b.push_back(static_cast<unsigned char>(code));
    }

    bytes input() {
        bytes b;
        // A lower bound, not an exact size: the last stretch or sequence may run past it. Zero is
        // possible and gives an empty input.
        const size_t length = below(4) == 0 ? below(300) : below(40);
        const bool stretches = below(2) == 0;
        while (b.size() < length) {
            if (stretches && below(3) == 0) {
                // 0 ASCII, 1 syllables, 2 both, 3 both with symbols and Hanja.
                const size_t kind = below(4);
                for (size_t k = below(60); k > 0; --k) {
                    // Kinds 0 and 1 serve as the pick themselves, which makes the stretch uniform;
                    // only the mixed kinds draw again for each character.
                    const size_t pick = kind == 3 ? below(3) : kind == 2 ? below(2) : kind;
                    if (pick == 0)
                        b.push_back(static_cast<unsigned char>('a' + below(26)));
                    else if (pick == 1)
                        add_syllable(b);
                    else
                        b.insert(b.end(), {0xD9, 0xAE});
                }
            } else {
                const bytes &s = sequence_pool()[below(sequence_pool().size())];
                b.insert(b.end(), s.begin(), s.end());
            }
        }
        return b;
    }
};

void run_script(unsigned seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    generator gen(seed);
    const uint32_t word = gen.behaviour(shape);
    const bytes input = gen.input();
    // Six arguments select the helper from the script header, so this is no recursion. It goes on
    // drawing from `gen` after the behaviour and the input.
    run_script(gen, shape, input, word, copies().reference, copies().levels());
}

class ReverseFastPathScripts : public ::testing::TestWithParam<sweep_slice> {};

TEST_P(ReverseFastPathScripts, MatchesTheCharacterLoopOnRandomCallSequences) {
    for (unsigned seed = GetParam().first; seed <= GetParam().last; ++seed) {
        run_script(seed);
        // A fatal assertion inside a helper leaves only that helper, so without this check the
        // remaining seeds of the slice would still run.
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReverseFastPathScripts, ::testing::ValuesIn(slices_of(1, 5000, 2)),
                         slice_name);

TEST(ReverseFastPath, EveryCodeAtSeveralRooms) {
    conversions_side_by_side side_by_side(copies().reference, copies().levels(), 0);
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        if (code >= 0x100 && code < 0x8000)
            continue;  // two ASCII characters
        const bytes sequence =
            code < 0x100 ? bytes{static_cast<unsigned char>(code)} : two(code >> 8, code & 0xFF);
        // The leading 'a' uses up the character that the loop converts, and the 'b' shows whether
        // the sequence took one byte or two. A lone lead byte meets 'b' as its trail byte.
        bytes input{'a'};
        input.insert(input.end(), sequence.begin(), sequence.end());
        input.push_back('b');
        // Each character written takes two bytes: room 1 cannot hold even the 'a', 2 holds just
        // that, 3 leaves half a character over, 4 holds two characters and 64 is ample.
        for (const size_t room : {size_t{1}, size_t{2}, size_t{3}, size_t{4}, size_t{64}})
            ASSERT_TRUE(side_by_side.convert_alike(input, room))
                << std::hex << "code " << code << " room " << std::dec << room;
    }
}

TEST(ReverseFastPath, EveryByteAtEveryLaneAmongAscii) {
    // A lead byte followed by a filler pairs with it: 0x88 before 'a' (0x61) reads as the syllable
    // 0x8861. This sweep therefore covers more than stray bytes.
    const lane_sweep among_ascii(copies().reference, copies().vector_levels(1), {'a'}, 0);
    for (unsigned b = 0; b < 0x100; ++b)
        ASSERT_EQ(among_ascii.difference({static_cast<unsigned char>(b)}), "") << std::hex << b;
}

class ReverseFastPathLanes : public ::testing::TestWithParam<sweep_slice> {};

TEST_P(ReverseFastPathLanes, EveryCodeAtEveryLaneAmongAscii) {
    const lane_sweep among_ascii(copies().reference, copies().vector_levels(1), {'a'}, 0);
    // Both ends of the slice are included. Codes start at 0x8000 because a smaller first byte is
    // an ASCII character by itself.
    for (unsigned code = GetParam().first; code <= GetParam().last; ++code)
        ASSERT_EQ(among_ascii.difference(two(code >> 8, code & 0xFF)), "")
            << std::hex << "code " << code;
}

INSTANTIATE_TEST_SUITE_P(Codes, ReverseFastPathLanes,
                         ::testing::ValuesIn(slices_of(0x8000, 0xFFFF, 4)), slice_name);

TEST(ReverseFastPath, ClassesAtEveryLaneAmongSyllablesAndSymbols) {
    // One syllable and one symbol, both two bytes long. A one-byte sequence among them shifts the
    // fillers after it by one byte, so pairs can straddle the end of a block.
    for (const bytes &filler : {two(0xB0, 0x98), two(0xD9, 0xAE)}) {
        const lane_sweep sweep(copies().reference, copies().vector_levels(2), filler, 0);
        for (const bytes &s : sequence_pool())
            EXPECT_EQ(sweep.difference(s), "")
                << "sequence " << describe({0, 0, 0, s, 0}) << " among " << int{filler[0]};
    }
}

TEST(ReverseFastPath, MatchesTheCharacterLoopInOneShotCalls) {
    generator gen(7);
    for (int i = 0; i < 5000; ++i) {
        const bytes input = gen.input();
        // Drawn after the input because the room depends on its size.
        const size_t room = gen.room(shape, input.size());
        const int flags = static_cast<int>(gen.behaviour(shape));
        ASSERT_TRUE(one_shot_alike(input, room, flags, copies().reference, copies().levels()))
            << "case " << i;
    }
}

// Long calls look symbols and Hanja up differently: text like mixed Korean
// prose, a few percent of them and of single jamo (Hangul codes that are no
// syllable), with one odd sequence from the pool somewhere, at a full room
// and at one that ends inside a block.
TEST(ReverseFastPath, MatchesTheCharacterLoopInLongCalls) {
    const bytes others[] = {two(0xD9, 0xAE), two(0xD9, 0xE6), two(0xDA, 0xA1), two(0xF1, 0x79),
                            two(0xE0, 0x31), two(0xDE, 0xF1), two(0xF9, 0xFE), two(0x88, 0x41),
                            two(0x84, 0x61), two(0x84, 0x44)};
    const int flags[] = {0, ICV_ILLEGAL_DISCARD, ICV_ILLEGAL_REPLACE_HEX};
    generator gen(11);
    for (int i = 0; i < 12; ++i) {
        bytes input;
        const size_t odd_at = gen.below(1300000);
        while (input.size() < 1300000) {
            // The window is two bytes wide because a step adds up to two bytes and could jump over
            // a single position. The odd sequence still goes in at most once: it and the ordinary
            // piece after it add at least two bytes, which leaves the window.
            if (input.size() >= odd_at && input.size() < odd_at + 2) {
                const bytes &s = sequence_pool()[gen.below(sequence_pool().size())];
                input.insert(input.end(), s.begin(), s.end());
            }
            // Out of 100: 5 symbols, Hanja or jamo, 50 syllables, 10 spaces and 35 letters.
            const size_t pick = gen.below(100);
            if (pick < 5) {
                const bytes &s = others[gen.below(std::size(others))];
                input.insert(input.end(), s.begin(), s.end());
            } else if (pick < 55) {
                gen.add_syllable(input);
            } else {
                input.push_back(pick < 65 ? ' ' : static_cast<unsigned char>('a' + gen.below(26)));
            }
        }
        // An ASCII byte becomes two bytes and a two-byte character stays at two, so twice the
        // input is enough for ordinary text. Even cases take a random smaller room.
        const size_t room = i % 2 ? 2 * input.size() + 16 : gen.below(2 * input.size());
        // Rooms alternate by two and flags by three, so the twelve cases meet each of the six
        // pairings twice.
        const int flag = flags[static_cast<size_t>(i) % std::size(flags)];
        ASSERT_TRUE(one_shot_alike(input, room, flag, copies().reference, copies().levels()))
            << "case " << i;
    }
}

}  // namespace
