// JOHAP92 to UTF-8 and UTF-16, and the round trips through hex strings
// between JOHAP92 and each UTF family.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "generic_iconv/generic_iconv.h"
#include "tests/support/loaded_module.h"

namespace {

using namespace icv::test;

// These tests convert JOHAP92 into the UTF sets and check that hex strings carry unmappable and
// illegal input through a conversion and back. `convert_once` picks the module by both set names,
// converts, then appends what the reset writes. A round trip feeds the output of one such call to
// the module of the opposite direction, with the restoring flags in place of the replacing ones.
// The last test keeps one handle open, since the byte order mark depends on what was written
// before.
bytes file_bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bytes swapped_units(bytes b) {
    // An odd last byte has no partner and stays where it is.
    for (size_t i = 0; i + 1 < b.size(); i += 2)
        std::swap(b[i], b[i + 1]);
    return b;
}

bytes operator+(bytes a, const bytes &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One whole conversion, ended with a reset, on a fresh handle.
call_result convert_once(const std::string &from, const std::string &to, const bytes &input,
                         uint32_t flags = 0) {
    loaded_module m(ICV_MODULE_DIR "/" + from + "%" + to + ".so");
    void *cd = m.open_attr(static_cast<int>(flags), nullptr);
    if (cd == reinterpret_cast<void *>(-1))
        throw std::runtime_error("cannot open " + from + "%" + to);
    // The widest case is an illegal byte written as "IL--XX" in UTF-16: 6 characters, 12 bytes.
    // Sixteen per input byte covers it, and the extra 16 leave room for the mark.
    const size_t room = 16 * input.size() + 16;
    call_result r = convert(m, cd, input, room);
    const call_result tail = reset(m, cd, room);
    r.output = r.output + tail.output;
    m.close(cd);
    return r;
}

TEST(FromJohap92, TheSampleComesBackInEachSet) {
    const bytes johap92 = file_bytes(ICV_EXAMPLES_DIR "/sample.johap92");
    const bytes le = file_bytes(ICV_EXAMPLES_DIR "/sample.ucs2le");
    // The UCS-2LE module has to reproduce `le` first, as the UTF-16 expectations are built from
    // the same bytes.
    ASSERT_EQ(convert_once("JOHAP92", "UCS-2LE", johap92).output, le);
    const struct {
        const char *set;
        bytes expected;
    } cases[] = {
        {"UTF-8", file_bytes(ICV_EXAMPLES_DIR "/sample.txt")},
        {"UTF-16LE", le},
        {"UTF-16BE", swapped_units(le)},
        {"UTF-16", bytes{0xFF, 0xFE} + le},
    };
    // "UTF-16" is written little-endian behind its mark FF FE, although the same set is read as
    // big-endian when it has no mark.
    for (const auto &c : cases) {
        const call_result r = convert_once("JOHAP92", c.set, johap92);
        EXPECT_EQ(r.result, 0u) << c.set;
        EXPECT_EQ(r.consumed, johap92.size()) << c.set;
        EXPECT_EQ(r.output, c.expected) << c.set;
    }
}

// The two constants must stay paired: every kind of string that `to_hex` writes needs its
// restoring flag in `from_hex`, or it would come back as plain text.
constexpr uint32_t to_hex = ICV_ILLEGAL_REPLACE_HEX | ICV_NON_ID_REPLACE_HEX;
constexpr uint32_t from_hex = ICV_ILLEGAL_RESTORE_HEX | ICV_NON_ID_RESTORE_HEX;

// Text with characters JOHAP92 lacks and with illegal input, in each family;
// through JOHAP92 with hex strings and back with restoring, it is the same
// bytes again.
TEST(HexRoundTrip, EachUtfFamilyComesBackByteForByte) {
    // The units are D55C, "A", 00E9, D800, "B", DC00, D83D DE00, FFFF, 20AC, 3131, FFFD, "C". The
    // "B" between D800 and DC00 matters: side by side they would form a valid pair and no longer
    // be illegal.
    const bytes utf16le = {0x5C, 0xD5, 'A',  0,    0xE9, 0x00, 0x00, 0xD8, 'B',
                           0,    0x00, 0xDC, 0x3D, 0xD8, 0x00, 0xDE, 0xFF, 0xFF,
                           0xAC, 0x20, 0x31, 0x31, 0xFD, 0xFF, 'C',  0};
    const struct {
        const char *set;
        bytes original;
    } cases[] = {
        {"UTF-8", {0xED, 0x95, 0x9C, 'a',  0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80, 0xE1,
                   0x80, 'b',  0xC0, 0xAF, 0xED, 0xA0, 0x80, 0xF4, 0x90, 0x80, 0x80,
                   0xFF, 0xEF, 0xBF, 0xBE, 0xE2, 0x82, 0xAC, 'c',  0x80}},
        {"UTF-16LE", utf16le},
        {"UTF-16BE", swapped_units(utf16le)},
        {"UTF-16", bytes{0xFF, 0xFE} + utf16le},
    };
    for (const auto &c : cases) {
        const call_result there = convert_once(c.set, "JOHAP92", c.original, to_hex);
        ASSERT_FALSE(there.failed()) << c.set;
        EXPECT_GT(there.result, 0u) << c.set << ": the text holds unmappable characters";
        const call_result back = convert_once("JOHAP92", c.set, there.output, from_hex);
        ASSERT_FALSE(back.failed()) << c.set;
        // The "UTF-16" original has to start with FF FE, because the way back writes that mark
        // whatever the source had.
        EXPECT_EQ(back.output, c.original) << c.set;
    }
}

// JOHAP92 with illegal bytes, through each UTF set with "IL--XX" strings
// and back with restoring, is the same JOHAP92 again.
TEST(HexRoundTrip, Johap92ComesBackThroughEachUtfSet) {
    // The final 0x88 is a lead byte with nothing after it, so the conversion consumes 13 of the 14
    // bytes and stops.
    const bytes johap92 = {0x88, 0x61, 'A',  0x80, 0xD9, 0x31, 0x84,
                           0x41, 0xFF, 0xE0, 0x31, 0xD4, 'B',  0x88};
    for (const char *set : {"UTF-8", "UTF-16LE", "UTF-16BE", "UTF-16"}) {
        const call_result there = convert_once("JOHAP92", set, johap92, to_hex);
        ASSERT_TRUE(there.failed()) << set << ": the last byte is a lead without its trail";
        EXPECT_EQ(there.error, EINVAL) << set;
        EXPECT_GE(there.output.size(), 6 * 6u) << set << ": six illegal bytes, each a string";
        // Only the consumed part was converted, so only that part can come back.
        const bytes complete(johap92.begin(), johap92.begin() + static_cast<long>(there.consumed));
        const call_result back = convert_once(set, "JOHAP92", there.output, from_hex);
        ASSERT_FALSE(back.failed()) << set;
        EXPECT_EQ(back.output, complete) << set;
        EXPECT_EQ(complete.size(), johap92.size() - 1);
    }
}

TEST(FromJohap92, TheMarkOfUtf16IsWrittenOncePerText) {
    loaded_module m(ICV_MODULE_DIR "/JOHAP92%UTF-16.so");
    void *cd = m.open();
    // The mark and the unit need 4 bytes. With 3 the mark alone would fit, but the call must write
    // nothing and leave the mark due, as the next call shows.
    EXPECT_EQ(convert(m, cd, text("a"), 3).error, E2BIG) << "the mark and the unit or nothing";
    EXPECT_EQ(convert(m, cd, text("a"), 16).output, (bytes{0xFF, 0xFE, 'a', 0}));
    EXPECT_EQ(convert(m, cd, text("b"), 16).output, (bytes{'b', 0}));
    // The reset ends the text, which is why the mark appears again before "c".
    EXPECT_EQ(reset(m, cd, 16).result, 0u);
    EXPECT_EQ(convert(m, cd, text("c"), 16).output, (bytes{0xFF, 0xFE, 'c', 0}));
    m.close(cd);
}

}  // namespace
