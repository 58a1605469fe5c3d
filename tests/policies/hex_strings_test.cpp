// Hex replacement strings through the real module: the worked examples, and
// a string that does not fit the room, which is written whole or not at all
// and counted again when the call is repeated.
#include <gtest/gtest.h>

#include "generic_iconv/generic_iconv.h"
#include "tests/policies/policy_support.h"

using namespace icv::test;

namespace {

class HexStrings : public module_conversion_test {};

TEST_F(HexStrings, WorkedExamplesNameTheInputBytesInTheirOrder) {
    open(ICV_ILLEGAL_REPLACE_HEX | ICV_NON_ID_REPLACE_HEX);
    expect_call(convert(m, cd, ucs2le({0xD800}), 12), {0, 0, 2, text("IL--00IL--D8")}, 12);
    expect_call(convert(m, cd, ucs2le({0x00E9}), 12), {1, 0, 2, text("NI--E9NI--00")}, 12);
}

TEST_F(HexStrings, AStringOneByteTooLongForTheRoomLeavesNothingAndIsWrittenOnRetry) {
    struct example {
        uint32_t word;
        unsigned unit;
        const char *hex;
        size_t result;
    };
    const example examples[] = {{ICV_ILLEGAL_REPLACE_HEX, 0xD800, "IL--00IL--D8", 0},
                                {ICV_NON_ID_REPLACE_HEX, 0x00E9, "NI--E9NI--00", 1}};
    for (const example &e : examples) {
        SCOPED_TRACE(e.hex);
        void *conv = m.open_attr(static_cast<int>(e.word), nullptr);
        const bytes input = ucs2le({e.unit});
        expect_call(convert(m, conv, input, 11), {call_failed, E2BIG, 0, {}}, 11);
        expect_call(convert(m, conv, input, 12), {e.result, 0, 2, text(e.hex)}, 12);
        // After a character already written, the pointers stop in front of it.
        expect_call(convert(m, conv, between_neighbours(e.unit), 12),
                    {call_failed, E2BIG, 2, text("A")}, 12);
        m.close(conv);
    }
}

TEST_F(HexStrings, ACharacterThatDidNotFitIsCountedByTheCallThatWritesIt) {
    open(ICV_NON_ID_REPLACE_HEX);
    const bytes two = ucs2le({0x00E9, 0x20AC});
    const call_result first = convert(m, cd, two, 18);
    expect_call(first, {call_failed, E2BIG, 2, text("NI--E9NI--00")}, 18);
    const bytes rest(two.begin() + 2, two.end());
    expect_call(convert(m, cd, rest, 12), {1, 0, 2, text("NI--ACNI--20")}, 12);
}

TEST_F(HexStrings, TheDefaultReplacementIsCountedOnceAcrossARetry) {
    open(0);
    const bytes two = ucs2le({0x00E9, 0x00E9});
    expect_call(convert(m, cd, two, 1), {call_failed, E2BIG, 2, text("?")}, 1);
    expect_call(convert(m, cd, ucs2le({0x00E9}), 1), {1, 0, 2, text("?")}, 1);
    expect_call(convert(m, cd, two, 2), {2, 0, 4, text("??")}, 2);
}

}  // namespace
