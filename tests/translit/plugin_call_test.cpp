// The plug-in's entry point as the engine calls it: the result fits the
// engine's room, and calls it cannot serve are refused.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "tests/translit/translit_plugin.h"

using namespace icv::test;

namespace {

// Lies above U+10FFFF, so it cannot be mistaken for a character in a result.
constexpr uint32_t untouched = 0xDEADBEEF;
constexpr std::size_t room = 8;  // values the engine has room for

// `len` is in bytes while `result` holds 4-byte values, so a full room of 8 values is a `len` of
// 32.
struct call {
    int status;
    std::size_t len;
    std::array<uint32_t, room + 4> result;  // the room, then a guard
};

call transliterate_one(const loaded_plugin &p, uint32_t u, std::size_t ucs4_len = 4) {
    call c{0, untouched, {}};
    c.result.fill(untouched);
    // The second value gives the call with a length of 8 real memory to point at, so its refusal
    // rests on the length alone.
    const uint32_t ucs4[2] = {u, 'x'};
    c.status = p.transliterate(c.result.data(), &c.len, ucs4, ucs4_len);
    return c;
}

TEST(TranslitPlugin, EveryResultFitsTheRoomAndIsWholeValues) {
    const loaded_plugin p;
    std::size_t transliterated = 0;
    for (uint32_t u = 0; u <= 0x10FFFF; ++u) {
        const call c = transliterate_one(p, u);
        // The guard is checked before the status, so a write past the room shows even when the
        // call returns 0.
        for (std::size_t i = room; i < c.result.size(); ++i)
            ASSERT_EQ(c.result[i], untouched) << "wrote past the room for U+" << std::hex << u;
        if (c.status == 0)
            continue;
        ++transliterated;
        ASSERT_EQ(c.len % 4, 0u) << "U+" << std::hex << u;
        ASSERT_LE(c.len, room * 4) << "U+" << std::hex << u;
    }
    // Without a lower bound the test would pass for a plug-in that refuses every character.
    EXPECT_GT(transliterated, 1000u);
}

TEST(TranslitPlugin, LeavesCharactersJohap92HasAlone) {
    const loaded_plugin p;
    for (uint32_t u : {0x41u, 0x00u, 0xAC00u, 0x3131u, 0x4E00u, 0x30FBu, 0x2013u})
        EXPECT_EQ(transliterate_one(p, u).status, 0) << "U+" << std::hex << u;
}

TEST(TranslitPlugin, RefusesWhatIsNotOneCharacter) {
    const loaded_plugin p;
    // This call must succeed first: it shows that U+00E9 is served, so the refusals below come
    // from the changed length or the null pointer.
    EXPECT_NE(transliterate_one(p, 0xE9).status, 0);
    EXPECT_EQ(transliterate_one(p, 0xE9, 0).status, 0);
    EXPECT_EQ(transliterate_one(p, 0xE9, 8).status, 0);
    EXPECT_EQ(transliterate_one(p, 0xE9, 3).status, 0);
    uint32_t result[room];
    std::size_t len = 0;
    const uint32_t e_acute = 0xE9;
    EXPECT_EQ(p.transliterate(nullptr, &len, &e_acute, 4), 0);
    EXPECT_EQ(p.transliterate(result, nullptr, &e_acute, 4), 0);
    EXPECT_EQ(p.transliterate(result, &len, nullptr, 4), 0);
}

}  // namespace
