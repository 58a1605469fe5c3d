// What the engine relies on in the two descriptors: the replacement texts,
// the hex digits, and which optional slots are empty.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "encodings/JOHAP92.h"
#include "encodings/UCS-2.h"

namespace {

// Checks both descriptors through one parameterized suite, then the private data of real
// conversions. The suite reads constants and slots straight from the descriptor, with the
// replacement texts turned from UCS-4 into plain strings for comparison. The last test opens two
// conversions side by side, runs text through one and looks at the byte-order word of both.
std::string ascii_of(const uint32_t *ucs4, size_t len_bytes) {
    std::string s;
    // The length is in bytes, four to a character: 16 bytes give the four characters of "NI--".
    for (size_t i = 0; i < len_bytes / 4; ++i)
        s += static_cast<char>(ucs4[i]);
    return s;
}

struct codec {
    const char *name;
    const encoding_desc *desc;
};
// GoogleTest finds this by argument lookup and prints the codec's name in place of the raw bytes
// of the two pointers.
void PrintTo(const codec &c, std::ostream *os) {
    *os << c.name;
}

class Descriptor : public ::testing::TestWithParam<codec> {};

TEST_P(Descriptor, ReplacementTexts) {
    const encoding_desc &d = *GetParam().desc;
    EXPECT_EQ(ascii_of(d.non_id_chars, d.non_id_chars_len), "?");
    // Checked apart from the text because the division in `ascii_of` rounds down: 7 bytes would
    // also read as "?".
    EXPECT_EQ(d.non_id_chars_len, 4u);
    EXPECT_EQ(ascii_of(d.non_id_prefix, d.non_id_prefix_len), "NI--");
    EXPECT_EQ(d.non_id_prefix_len, 16u);
    EXPECT_EQ(ascii_of(d.illegal_prefix, d.illegal_prefix_len), "IL--");
    EXPECT_EQ(d.illegal_prefix_len, 16u);
}

TEST_P(Descriptor, HexDigitsAreJudgedOnTheWholeInc) {
    // Besides the neighbours of each digit range, 0x130 and 0x10041 would pass as '0' and 'A' if
    // cut to 8 or 16 bits.
    const std::pair<uint32_t, int> cases[] = {
        {'0', 0},  {'9', 9},  {'A', 10},   {'F', 15},     {'a', 10},
        {'f', 15}, {'/', -1}, {':', -1},   {'@', -1},     {'G', -1},
        {'`', -1}, {'g', -1}, {0x130, -1}, {0x10041, -1}, {0xFF21, -1},
    };
    for (const auto &[inc, value] : cases)
        EXPECT_EQ(GetParam().desc->hex_to_int(inc), value) << std::hex << "inc 0x" << inc;
}

TEST_P(Descriptor, KeepsNoSaveRestoreOrWideSlots) {
    const encoding_desc &d = *GetParam().desc;
    EXPECT_EQ(d.save_udata, nullptr);
    EXPECT_EQ(d.restore_udata, nullptr);
    EXPECT_EQ(d.read_wchar, nullptr);
    EXPECT_EQ(d.output_wchar, nullptr);
    EXPECT_EQ(d.output_reset, nullptr);
    EXPECT_NE(d.read_char, nullptr);
    EXPECT_NE(d.output_char, nullptr);
    EXPECT_NE(d.inc_to_ucs4, nullptr);
    EXPECT_NE(d.ucs4_to_inc, nullptr);
}

// The last argument names the instances, so a failure reads as UCS2LE or JOHAP92 and not as an
// index.
INSTANTIATE_TEST_SUITE_P(BothCodecs, Descriptor,
                         ::testing::Values(codec{"UCS2LE", &ucs2le_desc},
                                           codec{"JOHAP92", &johap92_desc}),
                         [](const auto &info) { return std::string(info.param.name); });

// Each open conversion gets a byte-order word of its own for the UCS-2 side,
// unset until the first character is read, the one the reader then fixes;
// the JOHAP92 side keeps nothing.
TEST(DescriptorSlots, OnlyUcs2KeepsPrivateData) {
    auto *const first = static_cast<generic_iconv_state *>(_icv_open());
    auto *const second = static_cast<generic_iconv_state *>(_icv_open());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first->from_enc_udata, nullptr);
    EXPECT_NE(first->from_enc_udata, second->from_enc_udata);
    EXPECT_EQ(first->to_enc_udata, nullptr);
    const auto word = [](const generic_iconv_state *st) {
        return *static_cast<const uint32_t *>(st->from_enc_udata);
    };
    EXPECT_EQ(word(first), 0u);

    const char input[] = {'\xFF', '\xFE', 'A', 0};  // a byte-order mark, then A
    const char *in = input;
    size_t inleft = sizeof input, outleft = 4;
    char output[4];
    char *out = output;
    EXPECT_EQ(_icv_iconv(first, &in, &inleft, &out, &outleft), 0u);
    // `out` has moved past what was written, so the range holds the output alone: the mark itself
    // yields no character.
    EXPECT_EQ(std::string(output, out), "A");
    EXPECT_NE(word(first) & icv::ucs2::endianness_set_field, 0u);
    // Read after the first conversion has fixed its order, which is when a shared word would show
    // up here.
    EXPECT_EQ(word(second), 0u) << "the conversions share their byte order";
    _icv_close(first);
    _icv_close(second);
}

}  // namespace
