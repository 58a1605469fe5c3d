// Reading and writing JOHAP92 undo each other: every code that reads as a
// character is written back as itself (a fill-field jamo as its row 4 code),
// and every character the writer has is read back as itself (U+3400 to
// U+3D2D as the syllables they are written as).
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "encodings/JOHAP92.h"
#include "tests/codecs/expected_johap92.h"
#include "tests/reverse/expected_reverse.h"

namespace {

using namespace icv::johap92;

std::optional<uint32_t> read_code(uint32_t code) {
    const std::vector<unsigned char> in =
        code < 0x100 ? std::vector<unsigned char>{static_cast<unsigned char>(code)}
                     : std::vector<unsigned char>{static_cast<unsigned char>(code >> 8),
                                                  static_cast<unsigned char>(code)};
    generic_iconv_state st{};
    uint32_t inc = 0, u = 0;
    size_t len = 0;
    if (read_johap92_char(&st, in.data(), in.size(), &inc) != static_cast<int>(in.size()) ||
        st.status != 0 || johap92_inc_to_ucs4(&u, &len, inc) <= 0)
        return std::nullopt;
    return u;
}

std::optional<uint32_t> write_code(uint32_t u) {
    uint32_t code = 0;
    if (ucs4_to_johap92_inc(&code, &u, sizeof u) <= 0)
        return std::nullopt;
    return code;
}

TEST(ReverseRoundTrip, EveryCodeThatReadsIsWrittenBackAsItself) {
    const auto &fill_jamo = icv::test::fill_jamo_codes();
    size_t codes = 0;
    for (uint32_t code = 0; code <= 0xFFFF; ++code) {
        if (code >= 0x80 && code < 0x8000)
            continue;  // a single byte from 0x80 on is no code; 0x00xx..0x7Fxx are two characters
        const std::optional<uint32_t> u = read_code(code);
        if (!u)
            continue;
        ++codes;
        const std::optional<uint32_t> back = write_code(*u);
        ASSERT_TRUE(back) << std::hex << "code 0x" << code << " read as U+" << *u;
        if (fill_jamo.contains(code)) {
            const uint32_t row4 = icv::test::expected_forward_table().at(*u).code;
            EXPECT_EQ(*back, row4) << std::hex << "fill-field jamo 0x" << code;
        } else {
            EXPECT_EQ(*back, code) << std::hex << "code 0x" << code;
        }
    }
    // ASCII, the syllables, the fill-field jamo, the user-defined area,
    // the symbols and the Hanja.
    EXPECT_EQ(codes, 128u + 11172 + 67 + 188 + 986 + 4888);
}

TEST(ReverseRoundTrip, EveryCharacterTheWriterHasIsReadBackAsItself) {
    size_t characters = 0;
    for (uint32_t u = 0; u <= 0xFFFF; ++u) {
        const std::optional<uint32_t> code = write_code(u);
        if (!code)
            continue;
        ++characters;
        const std::optional<uint32_t> back = read_code(*code);
        ASSERT_TRUE(back) << std::hex << "U+" << u << " written as 0x" << *code;
        const bool early_hangul = u >= 0x3400 && u <= 0x3D2D;
        if (early_hangul)
            EXPECT_EQ(*code, icv::test::johab_syllable_code(*back)) << std::hex << "U+" << u;
        else
            EXPECT_EQ(*back, u) << std::hex << "U+" << u;
    }
    EXPECT_EQ(characters, 128u + 11172 + 188 + 8224);
}

}  // namespace
