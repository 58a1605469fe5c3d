// 16 threads convert the same shared input at once: half through their own
// open conversions, fed with small output rooms and under different
// behavior words, half through one-shot calls. Every thread's output must
// be what a single thread gets alone.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "generic_iconv/generic_iconv.h"
#include "tests/support/loaded_module.h"

using namespace icv::test;

namespace {

constexpr int thread_count = 16;
constexpr int rounds = 20;

const loaded_module &module() {
    static const loaded_module m{ICV_TESTPLUGIN_MODULE_PATH};
    return m;
}

// Every class of character in long and short stretches, so that the fast
// path's blocks, the character loop and every policy take turns.
bytes shared_input() {
    const std::vector<unsigned> pool = {
        'a',    'Z',    ' ',    '0',    0xAC00, 0xD7A3, 0xB098, 0x3131, 0x00A1, 0x4E00, 0xF700,
        0xFF5E, 0x00E9, 0x20AC, 0x00E5, 0x00E8, 0x00E1, 0xFFFD, 0xD800, 0xFFFF, 0xFEFF, 0x0000};
    std::mt19937 rng(2024);
    std::vector<unsigned> units;
    while (units.size() < 12000) {
        const unsigned kind = rng() % 8;
        if (kind == 0) {
            for (unsigned k = 0; k < 40; ++k)
                units.push_back('a' + rng() % 26);
        } else if (kind == 1) {
            for (unsigned k = 0; k < 40; ++k)
                units.push_back(0xAC00 + rng() % 11172);
        } else if (kind == 2) {
            for (const char ch : std::string("IL--41NI--e9IL-x"))
                units.push_back(static_cast<unsigned char>(ch));
        } else {
            units.push_back(pool[rng() % pool.size()]);
        }
    }
    bytes b;
    for (const unsigned u : units) {
        b.push_back(static_cast<unsigned char>(u));
        b.push_back(static_cast<unsigned char>(u >> 8));
    }
    return b;
}

// Illegal input is handled by every word, so that each conversion runs
// through the whole input.
constexpr uint32_t words[] = {
    ICV_ILLEGAL_DISCARD,
    ICV_REPLACE_INVALID | ICV_NON_ID_TRANSLITERATE,
    ICV_ILLEGAL_REPLACE_HEX | ICV_NON_ID_REPLACE_HEX,
    ICV_ILLEGAL_DISCARD | ICV_ILLEGAL_RESTORE_HEX | ICV_NON_ID_RESTORE_HEX,
};
constexpr int one_shot_flags = ICV_REPLACE_INVALID | ICV_IGNORE_NULL;

// The whole input converted by an open conversion, the output room given
// `room` bytes at a time; empty on any failure other than lack of room.
bytes stream(const bytes &input, uint32_t word, size_t room) {
    const loaded_module &m = module();
    void *cd = m.open_attr(static_cast<int>(word), nullptr);
    if (cd == reinterpret_cast<void *>(-1))
        return {};
    bytes out;
    std::vector<char> chunk(room);
    const char *in = reinterpret_cast<const char *>(input.data());
    size_t left = input.size();
    bool failed = false;
    while (left > 0 && !failed) {
        char *op = chunk.data();
        size_t room_left = room;
        const size_t left_before = left;
        const size_t r = m.iconv(cd, &in, &left, &op, &room_left);
        // A call that moved nothing would be repeated for ever.
        failed = (r == static_cast<size_t>(-1) && errno != E2BIG) ||
                 (left == left_before && op == chunk.data());
        out.insert(out.end(), chunk.data(), op);
    }
    char *op = chunk.data();
    size_t room_left = room;
    failed = failed || m.iconv(cd, nullptr, nullptr, &op, &room_left) != 0;
    out.insert(out.end(), chunk.data(), op);
    m.close(cd);
    return failed ? bytes{} : out;
}

struct one_shot_result {
    size_t result;
    bytes output;
    bool operator==(const one_shot_result &) const = default;
};

one_shot_result one_shot(const bytes &input) {
    bytes copy = input;
    std::vector<char> out(input.size() * 6 + 16);
    size_t inlen = copy.size(), outlen = out.size();
    const size_t r = module().iconvstr(reinterpret_cast<char *>(copy.data()), &inlen, out.data(),
                                       &outlen, one_shot_flags);
    return {r, bytes(out.data(), out.data() + (out.size() - outlen))};
}

TEST(Threads, ConcurrentConversionsOfOneInputAgreeWithASingleThread) {
    const bytes input = shared_input();
    std::vector<bytes> expected;
    for (const uint32_t word : words) {
        expected.push_back(stream(input, word, input.size() * 6 + 16));
        ASSERT_FALSE(expected.back().empty()) << "word " << word;
    }
    const one_shot_result expected_one_shot = one_shot(input);
    ASSERT_NE(expected_one_shot.result, static_cast<size_t>(-1));

    std::atomic<int> mismatches[thread_count] = {};
    std::latch start(thread_count);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int round = 0; round < rounds; ++round) {
                bool same = false;
                if (t % 2 == 0) {
                    const size_t which = static_cast<size_t>(t / 2) % std::size(words);
                    // Rooms from one hexadecimal string (12 bytes) up, so
                    // that calls end at every kind of character.
                    const size_t room = 12 + static_cast<size_t>(t * 7 + round * 13) % 97;
                    same = stream(input, words[which], room) == expected[which];
                } else {
                    same = one_shot(input) == expected_one_shot;
                }
                if (!same)
                    ++mismatches[t];
            }
        });
    }
    for (std::thread &th : threads)
        th.join();
    for (int t = 0; t < thread_count; ++t)
        EXPECT_EQ(mismatches[t].load(), 0) << "thread " << t << " of " << rounds << " rounds";
}

}  // namespace
