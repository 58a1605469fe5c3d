// UCS-2LE text written to JOHAP92 with hexadecimal strings for what it lacks
// and for what is illegal, and read back restoring them, is the text it was,
// byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "generic_iconv/generic_iconv.h"
#include "tests/support/loaded_module.h"

namespace {

using namespace icv::test;

// Converts a whole text with a fresh descriptor and returns everything written. The reset comes
// before the close and its output is appended, so that anything the module still held at the end
// of the input counts as part of the text.
bytes convert_all(const loaded_module &m, int flags, const bytes &input) {
    void *cd = m.open_attr(flags, nullptr);
    const call_result r = convert(m, cd, input, input.size() * 12 + 16);
    EXPECT_FALSE(r.failed()) << "errno " << r.error;
    EXPECT_EQ(r.consumed, input.size());
    const call_result flushed = reset(m, cd, 16);
    m.close(cd);
    bytes out = r.output;
    out.insert(out.end(), flushed.output.begin(), flushed.output.end());
    return out;
}

struct text_case {
    const char *name;
    bytes ucs2le;
};

TEST(HexRoundTrip, UnmappableAndIllegalUnitsComeBackByteForByte) {
    const loaded_module forward(ICV_TEST_MODULE_PATH), reverse(ICV_REVERSE_MODULE_PATH);
    // The last case consists of nothing but units that need strings, so the written text also ends
    // in one.
    const text_case cases[] = {
        {"unmappable", ucs2le({'c', 'a', 'f', 0x00E9, ' ', 0x20AC, '5', 0x00B7})},
        {"illegal", ucs2le({'a', 0xD800, 'b', 0xDFFF, 0xFFFE, 0xFFFF, 'c'})},
        {"mixed", ucs2le({0xAC00, ' ', 0x4E00, 0x00E9, 0xD83D, 0xDE00, 0xF700, 0x3131, 0xFF5E})},
        {"only strings", ucs2le({0x00E9, 0xD800})},
    };
    // The two kinds of string have separate flags, and each flag for writing needs its restoring
    // partner when reading; with one missing, those strings would come back as plain characters.
    const int write_flags = ICV_ILLEGAL_REPLACE_HEX | ICV_NON_ID_REPLACE_HEX;
    const int read_flags = ICV_ILLEGAL_RESTORE_HEX | ICV_NON_ID_RESTORE_HEX;
    for (const text_case &c : cases) {
        SCOPED_TRACE(c.name);
        const bytes johap92 = convert_all(forward, write_flags, c.ucs2le);
        EXPECT_EQ(convert_all(reverse, read_flags, johap92), c.ucs2le)
            << std::string(johap92.begin(), johap92.end());
    }
}

}  // namespace
