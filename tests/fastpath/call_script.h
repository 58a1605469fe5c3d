// The random call scripts every differential test of a fast path runs: a
// behaviour word, then steps of pieces of the input at drawn rooms, resets
// and (where the shape allows) new behaviour words, each step on the
// reference and on every level alike. What differs between pairs is data:
// the behaviour bits worth drawing, the rooms, the number of steps; the
// input comes from the pair's own generator.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "generic_iconv/generic_iconv.h"
#include "tests/fastpath/call_comparison.h"

namespace icv::test {

// A room of `input_size * times / per + fixed + below(input_size * spread_per_input
// + spread)` bytes.
struct room_rule {
    size_t times = 0, per = 1, fixed = 0, spread_per_input = 0, spread = 1;
};

struct script_shape {
    std::vector<uint32_t> behaviour_bits;  // each drawn with a chance of 1 in 4
    bool other_bits = false;               // 1 in 8 words get random bits beyond them
    std::vector<room_rule> rooms;          // one drawn, each as likely
    int steps = 30;
    size_t reset_room = 8;       // a reset's room: none, or below this
    bool new_behaviour = false;  // a step may set another behaviour word
};

// The rooms most pairs draw from: none, a few bytes, any up to the input's
// size, about half of it, and plenty (`plenty` bytes of output an input byte).
inline std::vector<room_rule> usual_rooms(size_t spread_per_input, size_t half_times,
                                          size_t half_per, size_t plenty) {
    return {{0, 1, 0, 0, 1},
            {0, 1, 1, 0, 3},
            {0, 1, 0, spread_per_input, 1},
            {half_times, half_per, 0, 0, 4},
            {plenty, 1, 16, 0, 1}};
}

class random_source {
  public:
    explicit random_source(unsigned seed) : rng(seed) {}

    size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); }

    uint32_t behaviour(const script_shape &s) {
        uint32_t word = 0;
        for (const uint32_t bit : s.behaviour_bits)
            if (below(4) == 0)
                word |= bit;
        if (s.other_bits && below(8) == 0)
            word |= static_cast<uint32_t>(rng()) & ~0x7F03u;
        return word;
    }

    size_t room(const script_shape &s, size_t input_size) {
        const room_rule &r = s.rooms[below(s.rooms.size())];
        return input_size * r.times / r.per + r.fixed +
               below(input_size * r.spread_per_input + r.spread);
    }

    std::mt19937 rng;
};

// One script on `input` with behaviour `word`, the reference first, then
// every level.
inline void run_script(random_source &gen, const script_shape &shape, const bytes &input,
                       uint32_t word, const loaded_module &reference,
                       const std::vector<level_copy> &levels) {
    std::deque<conversion> conversions;
    std::vector<std::string> names{"reference"};
    conversions.emplace_back(reference, word);
    for (const level_copy &l : levels) {
        conversions.emplace_back(*l.module, word);
        names.push_back(l.level);
    }
    size_t offset = 0;
    for (int step = 0; step < shape.steps && offset <= input.size(); ++step) {
        SCOPED_TRACE("step " + std::to_string(step) + " word " + std::to_string(word) + " offset " +
                     std::to_string(offset));
        const size_t action = gen.below(10);
        std::vector<call_result> got;
        if (action == 0) {
            const size_t room = gen.below(2) ? 0 : gen.below(shape.reset_room);
            for (const conversion &c : conversions)
                got.push_back(reset(c.m, c.cd, room));
        } else if (action == 1 && shape.new_behaviour) {
            int new_word = static_cast<int>(gen.behaviour(shape));
            for (const conversion &c : conversions)
                c.m.iconvctl(c.cd, ICV_SET_BEHAVIOR, &new_word);
            continue;
        } else {
            const size_t rest = input.size() - offset;
            const size_t chunk = gen.below(3) == 0 ? rest : gen.below(rest + 1);
            const bytes piece(input.begin() + static_cast<long>(offset),
                              input.begin() + static_cast<long>(offset + chunk));
            const size_t room = gen.room(shape, piece.size());
            for (const conversion &c : conversions)
                got.push_back(convert(c.m, c.cd, piece, room));
            const call_result &r = got.front();
            offset += r.consumed;
            if (r.failed() && r.error != E2BIG && r.consumed == 0 && chunk == rest) {
                ASSERT_TRUE(same_as_reference(got, names));
                break;  // stopped for good at an illegal or incomplete character
            }
        }
        ASSERT_TRUE(same_as_reference(got, names));
    }
}

// Whether one iconvstr call on `input` gives every level the reference's
// result.
inline ::testing::AssertionResult one_shot_alike(bytes input, size_t room, int flags,
                                                 const loaded_module &reference,
                                                 const std::vector<level_copy> &levels) {
    const call_result expected = convert_in_one_call(reference, input, room, flags);
    for (const level_copy &l : levels) {
        const call_result got = convert_in_one_call(*l.module, input, room, flags);
        if (!same(expected, got))
            return ::testing::AssertionFailure()
                   << l.level << ": " << describe(got) << "\nreference " << describe(expected);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace icv::test
