// Strings cut across calls: the characters of an unfinished string are held
// from one call to the next and written exactly once.
#include <gtest/gtest.h>

#include <vector>

#include "tests/restore/stream.h"

namespace icv::test {
namespace {

// Texts whose output does not depend on where they are cut: every held
// list either completes its string or fails at a character of the same
// string, which one call would have written as text as well.
struct cut_free_case {
    const char *name;
    int flags;
    std::u16string units;
    bytes output;  // including what the final reset writes
};

void PrintTo(const cut_free_case &k, std::ostream *os) {
    *os << k.name;
}

class RestoreCutAnywhere : public testing::TestWithParam<cut_free_case> {};

TEST_P(RestoreCutAnywhere, EveryCutAndRoomGivesTheSameOutput) {
    const cut_free_case &k = GetParam();
    for (const size_t calls : {1u, 2u, 3u}) {
        for (const auto &at : all_cuts(k.units.size(), calls)) {
            const auto pieces = cut(k.units, at);
            SCOPED_TRACE(describe(pieces));
            for (const size_t room : {1u, 2u, 64u}) {
                const conversion c(k.flags);
                EXPECT_EQ(stream_through(c, pieces, room).output, k.output) << "room " << room;
            }
        }
    }
}

const bytes hangul_ga{0x88, 0x61};  // U+AC00

INSTANTIATE_TEST_SUITE_P(
    Texts, RestoreCutAnywhere,
    testing::Values(cut_free_case{"OneString", il, u"IL--41", text("A")},
                    cut_free_case{"StringAmongText", il, u"aIL--4fb",
                                  text("a\x4F"
                                       "b")},
                    cut_free_case{"BothPrefixes", il | ni, u"NI--41IL--42", text("AB")},
                    cut_free_case{"WithHangul", il, u"\uAC00IL--41\uAC00",
                                  hangul_ga + text("A") + hangul_ga},
                    cut_free_case{"BrokenByText", il, u"IL-x", text("IL-x")},
                    cut_free_case{"BrokenByNonDigit", il, u"IL--4G", text("IL--4G")},
                    cut_free_case{"BrokenByHangul", il, u"IL--\uAC00", text("IL--") + hangul_ga},
                    cut_free_case{"MarkInside", il, u"I\uFEFFL--41", text("IL--41")},
                    cut_free_case{"LeadingMark", il, u"\uFEFFIL--41", text("A")},
                    cut_free_case{"UnfinishedAtEnd", il, u"xIL--", text("xIL--")},
                    cut_free_case{"FiveHeldAtEnd", ni, u"NI--4", text("NI--4")}),
    [](const auto &info) { return std::string(info.param.name); });

// Calls made one after the other on one conversion, each checked.
struct step {
    bytes input;
    size_t room;
    bytes output;
    size_t result = 0;
    int error = 0;
    size_t consumed = static_cast<size_t>(-1);  // default: all the input
};

struct held_case {
    const char *name;
    int flags;
    std::vector<step> steps;
    bytes reset_output = {};  // the final reset with room to spare
};

void PrintTo(const held_case &k, std::ostream *os) {
    *os << k.name;
}

class RestoreHeldAcrossCalls : public testing::TestWithParam<held_case> {};

TEST_P(RestoreHeldAcrossCalls, EachCallAndTheResetWriteTheirShare) {
    const held_case &k = GetParam();
    const conversion c(k.flags);
    for (size_t i = 0; i < k.steps.size(); ++i) {
        const step &s = k.steps[i];
        SCOPED_TRACE("call " + std::to_string(i + 1));
        const call_result r = c.feed(s.input, s.room);
        EXPECT_EQ(r.output, s.output);
        EXPECT_EQ(r.result, s.result);
        EXPECT_EQ(r.error, s.error);
        EXPECT_EQ(r.consumed, s.consumed == static_cast<size_t>(-1) ? s.input.size() : s.consumed);
    }
    EXPECT_EQ(c.flush().output, k.reset_output);
    EXPECT_EQ(c.flush().output, bytes{}) << "a second reset writes nothing";
}

const bytes odd_byte{0x41};
const bytes surrogate = le(u"\xD800");

INSTANTIATE_TEST_SUITE_P(
    Calls, RestoreHeldAcrossCalls,
    testing::Values(
        held_case{"RestoredInSecondCall", il, {{le(u"IL-"), 64, {}}, {le(u"-41"), 64, text("A")}}},
        held_case{"RestoredInThirdCall",
                  il,
                  {{le(u"IL-"), 64, {}}, {le(u"-"), 64, {}}, {le(u"41"), 64, text("A")}}},
        held_case{"FiveHeldThenLastDigit", il, {{le(u"IL--4"), 64, {}}, {le(u"1"), 64, text("A")}}},
        held_case{"HeldThenText", il, {{le(u"IL-"), 64, {}}, {le(u"x"), 64, text("IL-x")}}},
        // Held characters are not looked at again: the string that begins
        // at the second "I" is lost to the failed attempt.
        held_case{
            "HeldNotReadAgain", il, {{le(u"I"), 64, {}}, {le(u"IL--41"), 64, text("IIL--41")}}},
        held_case{"HeldThenOddByte",
                  il,
                  {{le(u"IL"), 64, {}}, {odd_byte, 64, text("IL"), failed, EINVAL, 0}}},
        held_case{"HeldThenIllegalUnit",
                  il,
                  {{le(u"IL"), 64, {}}, {surrogate, 64, text("IL"), failed, EILSEQ, 0}}},
        held_case{
            "HeldThenStringThenIllegalUnit",
            il,
            {{le(u"IL-"), 64, {}}, {le(u"-41") + surrogate, 64, text("A"), failed, EILSEQ, 6}}},
        held_case{
            "HeldThenMark", il, {{le(u"IL-"), 64, {}}, {le(u"\uFEFF-41"), 64, text("IL--41")}}},
        held_case{
            "HeldDoNotFit",
            il,
            {{le(u"IL"), 64, {}}, {le(u"x"), 1, {}, failed, E2BIG, 0}, {le(u"x"), 3, text("ILx")}}},
        held_case{"HeldFitButNextDoesNot",
                  il,
                  {{le(u"IL"), 64, {}},
                   {le(u"x"), 2, text("IL"), failed, E2BIG, 0},
                   {le(u"x"), 1, text("x")}}},
        held_case{"HeldDoNotFitThenReset",
                  il,
                  {{le(u"IL--4"), 64, {}}, {le(u"G"), 4, {}, failed, E2BIG, 0}},
                  text("IL--4")},
        held_case{"HeldThenNoRoom",
                  il,
                  {{le(u"IL-"), 64, {}},
                   {le(u"-41"), 0, {}, failed, E2BIG, 0},
                   {le(u"-41"), 1, text("A")}}},
        held_case{"HeldUntilReset", ni, {{le(u"xNI-"), 64, text("x")}}, text("NI-")}),
    [](const auto &info) { return std::string(info.param.name); });

// A failed write of held characters leaves exactly as many held as before.
TEST(RestoreHeldAcrossCalls, FailedWriteKeepsTheHeldCount) {
    const conversion c(il);
    c.feed(le(u"IL--"));
    ASSERT_EQ(c.state().pending_count, 4u);
    EXPECT_EQ(c.feed(le(u"x"), 3).error, E2BIG);
    EXPECT_EQ(c.state().pending_count, 4u);
    EXPECT_EQ(c.flush(4).output, text("IL--"));
    EXPECT_EQ(c.state().pending_count, 0u);
}

// A call whose input is empty (not absent) converts nothing and is no reset.
TEST(RestoreHeldAcrossCalls, EmptyInputKeepsThemHeld) {
    const conversion c(il);
    c.feed(le(u"IL-"));
    const call_result r = c.feed_nothing();
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(r.output, bytes{});
    EXPECT_EQ(c.feed(le(u"-41")).output, text("A"));
}

}  // namespace
}  // namespace icv::test
