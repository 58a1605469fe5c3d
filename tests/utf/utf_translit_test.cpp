// A character beyond U+FFFF reaches the transliteration plug-in as its one
// UCS-4 value, whichever form it had in the input.
#include <gtest/gtest.h>

#include <vector>

#include "encodings/JOHAP92.h"
#include "encodings/UTF-16.h"
#include "encodings/UTF-8.h"
#include "tests/engine/engine_harness.h"

namespace {

using namespace icv::test;

std::vector<std::vector<uint32_t>> calls;

// Records its argument and answers "(:".
int recording_transliterate(uint32_t *result, size_t *result_len, const uint32_t *ucs4,
                            size_t ucs4_len) {
    // `ucs4_len` counts bytes, so 4 means one value.
    calls.emplace_back(ucs4, ucs4 + ucs4_len / sizeof(uint32_t));
    result[0] = '(';
    result[1] = ':';
    *result_len = 2 * sizeof(uint32_t);
    return 1;
}

TEST(UtfTransliteration, ThePlugInGetsTheOneCodePoint) {
    const struct {
        const encoding_desc *from;
        bytes input;
    } cases[] = {
        {&utf8_desc, {0xF0, 0x9F, 0x98, 0x80}},
        {&utf16le_desc, {0x3D, 0xD8, 0x00, 0xDE}},
        {&utf16be_desc, {0xD8, 0x3D, 0xDE, 0x00}},
        {&utf16_desc, {0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0x00}},
    };
    for (const auto &c : cases) {
        // The list outlives a case, so earlier calls must go first.
        calls.clear();
        engine_conversion conv(*c.from, johap92_desc, ICV_NON_ID_TRANSLITERATE);
        ASSERT_EQ(conv.opened, 1);
        conv.st.transliterate = recording_transliterate;
        const call_result r = conv.convert(c.input, 16);
        EXPECT_EQ(r.result, 1u);
        EXPECT_EQ(r.output, text("(:"));
        // One call with one value: a surrogate pair must not arrive as D83D and DE00.
        EXPECT_EQ(calls, (std::vector<std::vector<uint32_t>>{{0x1F600}}));
    }
}

}  // namespace
