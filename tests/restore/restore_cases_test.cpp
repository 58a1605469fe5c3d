// Hexadecimal strings in the input turned back into bytes, one call each.
#include <gtest/gtest.h>

#include "tests/restore/conversion.h"

namespace icv::test {
namespace {

// One call and all it must leave behind. The last four fields default to the plain case: success,
// nothing counted, the whole input taken and room to spare. Cases are initialized by position, so
// one that sets a later field must spell out those before it, and a new field belongs at the end.
struct one_call_case {
    const char *name;
    int flags;
    // Bytes rather than units, so that a case can end in half a unit, as OddByteAfterText does
    // with five bytes.
    bytes input;
    // What this call alone writes. The test makes no final reset, so characters still held are
    // absent: "abIL--" gives just "ab".
    bytes output;
    size_t result = 0;  // `failed` for a call that must fail
    int error = 0;
    // Counted in bytes, two for each unit: RoomUsedUpBeforeString takes the "x" but not the
    // string, which makes 2.
    size_t consumed = static_cast<size_t>(-1);  // default: all the input
    // Enough for the largest output listed: the 51 characters of long_run twice around one
    // restored byte, 103 bytes.
    size_t room = 256;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Failures then show the name instead of a raw dump.
void PrintTo(const one_call_case &k, std::ostream *os) {
    *os << k.name;
}

class RestoreOneCall : public testing::TestWithParam<one_call_case> {};

TEST_P(RestoreOneCall, WritesWhatTheStringsStandFor) {
    const one_call_case &k = GetParam();
    // A new conversion for each case, so that no held characters carry over from another.
    const conversion c(k.flags);
    const call_result r = c.feed(k.input, k.room);
    EXPECT_EQ(r.output, k.output);
    EXPECT_EQ(r.result, k.result);
    EXPECT_EQ(r.error, k.error);
    // Held characters count as consumed: UnfinishedIsHeld expects all 12 input bytes taken
    // although only 2 bytes are written.
    EXPECT_EQ(r.consumed, k.consumed == static_cast<size_t>(-1) ? k.input.size() : k.consumed);
    EXPECT_EQ(r.room_left, k.room - r.output.size());
}

const bytes A{0x41};
// Long enough for a converter that takes runs of plain text at once.
const std::string long_run = "a run of plain text, longer than one block of units";
const bytes hangul_ga{0x88, 0x61};  // U+AC00

// The names become parts of test names, so they must be unique in this list and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, RestoreOneCall,
    testing::Values(
        one_call_case{"IllegalPrefixRestores", il, le(u"IL--41"), A},
        one_call_case{"PrefixIsCaseSensitive", il, le(u"il--41"), text("il--41")},
        one_call_case{"EveryPrefixCharacterExact", il, le(u"Il--41"), text("Il--41")},
        one_call_case{"LowerCaseDigits", il, le(u"IL--4f"), {0x4F}},
        one_call_case{"UpperCaseDigits", il, le(u"IL--4F"), {0x4F}},
        one_call_case{"NoDigitIsText", il, le(u"IL--4G"), text("IL--4G")},
        one_call_case{"StringAfterFailedStart", il, le(u"IIL--41"), text("I") + A},
        one_call_case{"StringInsideFailedAttempt", il, le(u"IL-IL--41"), text("IL-") + A},
        one_call_case{"FiveThenString", il, le(u"IL--4IL--42"), text("IL--4") + bytes{0x42}},
        one_call_case{"NonIdPrefixNeedsItsBit", il, le(u"NI--41"), text("NI--41")},
        one_call_case{"IllegalPrefixNeedsItsBit", ni, le(u"IL--41"), text("IL--41")},
        one_call_case{"NonIdPrefixRestores", ni, le(u"NI--41"), A},
        one_call_case{"BothBitsIllegalPrefix", il | ni, le(u"IL--41"), A},
        one_call_case{"BothBitsNonIdPrefix", il | ni, le(u"NI--41"), A},
        one_call_case{"ByteWithoutCharacter", il, le(u"IL--FF"), {0xFF}},
        one_call_case{"LeadByteAlone", il, le(u"IL--88"), {0x88}},
        one_call_case{"ZeroByte", il, le(u"IL--00"), {0x00}},
        one_call_case{"TwoStrings", il | ni, le(u"IL--41NI--42"), text("AB")},
        one_call_case{"AmongText", il, le(u"\uAC00xIL--41y"), hangul_ga + text("xAy")},
        one_call_case{"AmongLongRuns", il, ucs2le(long_run) + le(u"IL--41") + ucs2le(long_run),
                      text(long_run) + A + text(long_run)},
        one_call_case{"LongRunThenHeld", il, ucs2le(long_run) + le(u"IL-"), text(long_run)},
        one_call_case{"LeadingMarkDropped", il, le(u"\uFEFFIL--41"), A},
        one_call_case{"MarkInsideStopsIt", il, le(u"I\uFEFFL--41"), text("IL--41")},
        one_call_case{"MarkBeforeDigit", il, le(u"IL--4\uFEFF1"), text("IL--41")},
        one_call_case{"NulBreaksIt", il, le(std::u16string(u"IL-") + u'\0'),
                      text("IL-") + bytes{0}},
        one_call_case{"HangulBreaksIt", il, le(u"IL--4\uAC00"), text("IL--4") + hangul_ga},
        // Restored bytes are not characters of the target: they do not count.
        one_call_case{"RestoredNotCounted", il, le(u"IL--41\uFFFD"), text("A?"), 1},
        one_call_case{"RestoredByteFitsOneByte", il, le(u"IL--41"), A, 0, 0, 12, 1},
        one_call_case{"RoomUsedUpBeforeString", il, le(u"xIL--41"), text("x"), failed, E2BIG, 2, 1},
        one_call_case{"IllegalUnitAfterString", il, le(u"IL--41") + le(u"\xD800"), A, failed,
                      EILSEQ, 12},
        one_call_case{"OddByteAfterText", il, le(u"IL") + bytes{0x41}, text("IL"), failed, EINVAL,
                      4},
        one_call_case{"UnfinishedIsHeld", il, le(u"abIL--"), text("ab")}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace icv::test
