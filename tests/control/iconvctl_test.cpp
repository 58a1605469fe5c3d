// Control requests read and change the behavior word of an open conversion.
#include <gtest/gtest.h>

#include <climits>

#include "tests/restore/conversion.h"

namespace icv::test {
namespace {

constexpr int poison = 0x5A5A;  // the int a get request must overwrite

// A refused request must leave both the int and the behavior word as they were, so a failing case
// repeats its arg in arg_after and its flags in flags_after.
struct request_case {
    const char *name;
    int flags;  // before the request
    int request;
    int arg;  // the int passed in
    int result;
    int error;      // checked only when the request fails
    int arg_after;  // the int after the call
    int flags_after;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const request_case &k, std::ostream *os) {
    *os << k.name;
}

class ControlRequest : public testing::TestWithParam<request_case> {};

TEST_P(ControlRequest, ChangesOnlyWhatItNames) {
    const request_case &k = GetParam();
    const conversion c(k.flags);
    int arg = k.arg;
    // errno is cleared so that a value from an earlier call cannot pass for this one's. It is
    // compared only after a failure, since a successful call need not leave it alone.
    errno = 0;
    EXPECT_EQ(c.request(k.request, arg), k.result);
    if (k.result != 0) {
        EXPECT_EQ(errno, k.error);
    }
    EXPECT_EQ(arg, k.arg_after);
    EXPECT_EQ(c.behavior(), k.flags_after);
}

// The set request for discarding turns both bits on or off together, while the get request reports
// 1 when either is set. Starting from one bit, 0x100, and asking for discarding therefore ends
// with both.
constexpr int discard_both = ICV_ILLEGAL_DISCARD | ICV_NON_ID_DISCARD;
constexpr int translit = ICV_NON_ID_TRANSLITERATE;

// Get requests for a single property answer 0 or 1, whatever the other bits hold, and overwrite
// the int. Set requests for one take any non-zero int as on, 5 and -1 included, touch only their
// own bits and leave the int unchanged. Setting the behavior stores the int whole, so even -1
// comes back as given. Numbers outside the supported requests are refused with ENOTSUP.
INSTANTIATE_TEST_SUITE_P(
    Requests, ControlRequest,
    testing::Values(
        request_case{"GetBehavior", 0x2400, ICV_GET_BEHAVIOR, poison, 0, 0, 0x2400, 0x2400},
        request_case{"GetBehaviorAllBits", -1, ICV_GET_BEHAVIOR, poison, 0, 0, -1, -1},
        request_case{"GetDiscardNone", 0x2400, ICV_GET_DISCARD_ILSEQ, poison, 0, 0, 0, 0x2400},
        request_case{"GetDiscardIllegal", 0x100, ICV_GET_DISCARD_ILSEQ, poison, 0, 0, 1, 0x100},
        request_case{"GetDiscardNonId", 0x800, ICV_GET_DISCARD_ILSEQ, poison, 0, 0, 1, 0x800},
        request_case{"GetDiscardBoth", 0x900, ICV_GET_DISCARD_ILSEQ, poison, 0, 0, 1, 0x900},
        request_case{"GetTranslitOn", translit, ICV_GET_TRANSLITERATE, poison, 0, 0, 1, translit},
        request_case{"GetTranslitOff", 0x3FFF, ICV_GET_TRANSLITERATE, poison, 0, 0, 0, 0x3FFF},
        request_case{"SetBehavior", 0x100, ICV_SET_BEHAVIOR, 0x2400, 0, 0, 0x2400, 0x2400},
        request_case{"SetBehaviorWhole", 0, ICV_SET_BEHAVIOR, -1, 0, 0, -1, -1},
        request_case{"SetBehaviorZero", 0x4900, ICV_SET_BEHAVIOR, 0, 0, 0, 0, 0},
        request_case{"SetDiscardAnyNonZero", translit, ICV_SET_DISCARD_ILSEQ, 5, 0, 0, 5,
                     translit | discard_both},
        request_case{"SetDiscardNegative", 0, ICV_SET_DISCARD_ILSEQ, -1, 0, 0, -1, discard_both},
        request_case{"SetDiscardFromOne", 0x100, ICV_SET_DISCARD_ILSEQ, 1, 0, 0, 1, discard_both},
        request_case{"ClearDiscard", translit | discard_both, ICV_SET_DISCARD_ILSEQ, 0, 0, 0, 0,
                     translit},
        request_case{"ClearDiscardOnlyIllegal", 0x102, ICV_SET_DISCARD_ILSEQ, 0, 0, 0, 0, 0x2},
        request_case{"SetTranslit", 0x100, ICV_SET_TRANSLITERATE, 7, 0, 0, 7, 0x100 | translit},
        request_case{"ClearTranslit", 0x100 | translit, ICV_SET_TRANSLITERATE, 0, 0, 0, 0, 0x100},
        request_case{"GetTrivial", 0x2400, ICV_GET_TRIVIAL, poison, 0, 0, 0, 0x2400},
        request_case{"RequestZero", 0x400, 0, poison, -1, ENOTSUP, poison, 0x400},
        request_case{"RequestMinusOne", 0x400, -1, poison, -1, ENOTSUP, poison, 0x400},
        request_case{"RequestEight", 0x400, 8, poison, -1, ENOTSUP, poison, 0x400},
        request_case{"RequestIntMin", 0x400, INT_MIN, poison, -1, ENOTSUP, poison, 0x400},
        request_case{"RequestIntMax", 0x400, INT_MAX, poison, -1, ENOTSUP, poison, 0x400}),
    [](const auto &info) { return std::string(info.param.name); });

// Includes 0, 8 and -1, which are otherwise refused with ENOTSUP. The null tests expect their own
// error for these too, so the pointers must be checked before the request number.
constexpr int all_requests[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, -1};

TEST(ControlRequest, NullHandleIsRefused) {
    for (const int request : all_requests) {
        int arg = poison;
        errno = 0;
        EXPECT_EQ(the_module().iconvctl(nullptr, request, &arg), -1) << request;
        EXPECT_EQ(errno, EBADF) << request;
        EXPECT_EQ(arg, poison) << request;
    }
}

// Set requests are covered as well as get requests: without an int there is nothing to store, and
// the word must stay 0x2400.
TEST(ControlRequest, NullArgumentIsRefused) {
    const conversion c(0x2400);
    for (const int request : all_requests) {
        errno = 0;
        EXPECT_EQ(the_module().iconvctl(c.cd(), request, nullptr), -1) << request;
        EXPECT_EQ(errno, EINVAL) << request;
        EXPECT_EQ(c.behavior(), 0x2400) << request;
    }
}

TEST(ControlRequest, TrivialIsAlwaysZero) {
    for (const int flags : {0, 0x2400, -1}) {
        const conversion c(flags);
        // Input goes through first, so the answer is also checked on a conversion that has been
        // used.
        c.feed(le(u"IL--41"));
        int trivial = poison;
        EXPECT_EQ(c.request(ICV_GET_TRIVIAL, trivial), 0);
        EXPECT_EQ(trivial, 0) << flags;
    }
}

// A request between calls changes what the next call does, and nothing of
// what the conversion already holds.
struct effect_case {
    // The same input is fed once before and once after the request, and the two outputs show the
    // effect. result_after belongs to the second feed and defaults to a conversion without failure
    // or replacement.
    const char *name;
    int flags;
    int request;
    int arg;
    bytes input;
    bytes output_before;
    bytes output_after;
    size_t result_after = 0;
};

void PrintTo(const effect_case &k, std::ostream *os) {
    *os << k.name;
}

class ControlTakesEffect : public testing::TestWithParam<effect_case> {};

TEST_P(ControlTakesEffect, AtTheNextCall) {
    const effect_case &k = GetParam();
    const conversion c(k.flags);
    EXPECT_EQ(c.feed(k.input).output, k.output_before);
    // The reset separates the two feeds, so nothing held from the first can run into the second.
    c.flush();
    int arg = k.arg;
    ASSERT_EQ(c.request(k.request, arg), 0);
    const call_result r = c.feed(k.input);
    EXPECT_EQ(r.output, k.output_after);
    EXPECT_EQ(r.result, k.result_after);
}

// The literal is split because a hexadecimal escape takes in every hex digit that follows: written
// in one piece, the A would become part of the number.
const bytes illegal_then_a =
    le(u"\xD800"
       u"A");

// In IL--41 the two digits are the byte 0x41, so restoring writes A. SwitchPrefix shows that only
// the prefix currently enabled is restored, the other passing through as text. The hexadecimal
// replacement spells U+FFFD as its two input bytes in order, NI--FD and NI--FF, yet counts as one
// conversion. A discarded non-identical character also still counts, hence the result of 1 with
// only A written.
INSTANTIATE_TEST_SUITE_P(
    Requests, ControlTakesEffect,
    testing::Values(
        effect_case{"DiscardIllegal", 0, ICV_SET_DISCARD_ILSEQ, 1, illegal_then_a, {}, text("A")},
        effect_case{"StopDiscarding",
                    0x100,
                    ICV_SET_DISCARD_ILSEQ,
                    0,
                    illegal_then_a,
                    text("A"),
                    {},
                    failed},
        effect_case{"DiscardNonIdentical", 0, ICV_SET_DISCARD_ILSEQ, 1, le(u"\uFFFDA"), text("?A"),
                    text("A"), 1},
        effect_case{"StartRestoring", 0, ICV_SET_BEHAVIOR, il, le(u"IL--41"), text("IL--41"),
                    text("A")},
        effect_case{"StopRestoring", il, ICV_SET_BEHAVIOR, 0, le(u"IL--41"), text("A"),
                    text("IL--41")},
        effect_case{"SwitchPrefix", ni, ICV_SET_BEHAVIOR, il, le(u"NI--41IL--42"), text("AIL--42"),
                    text("NI--41B")},
        effect_case{"HexForNonIdentical", 0, ICV_SET_BEHAVIOR, ICV_NON_ID_REPLACE_HEX,
                    le(u"\uFFFD"), text("?"), text("NI--FDNI--FF"), 1}),
    [](const auto &info) { return std::string(info.param.name); });

// A set request leaves held characters and the codecs' state alone.
TEST(ControlTakesEffect, SetRequestKeepsHeldCharacters) {
    // The three characters of IL- are an unfinished string, so they are held back instead of
    // written.
    const conversion c(il);
    c.feed(le(u"IL-"));
    const uint32_t byte_order = c.byte_order_word();
    int on = 1;
    ASSERT_EQ(c.request(ICV_SET_DISCARD_ILSEQ, on), 0);
    ASSERT_EQ(c.request(ICV_SET_TRANSLITERATE, on), 0);
    // This replaces the whole word, dropping what the two requests before it set, but il stays in
    // it and the string can still be completed.
    c.set_behavior(il | ni);
    EXPECT_EQ(c.state().pending_count, 3u);
    EXPECT_EQ(c.byte_order_word(), byte_order);
    // The held part and this input together make IL--41, which shows that the held characters are
    // still usable and not merely still counted.
    EXPECT_EQ(c.feed(le(u"-41")).output, text("A"));
}

// Both restore bits cleared while characters are held: the next call with
// input and room writes them as text before its own input, all or nothing.
struct orphan_case {
    // The sizes are in bytes: room is what the call may write, and consumed covers only its own
    // input, two bytes a character. The held characters were consumed by the call before and are
    // not counted again.
    const char *name;
    int flags_after;
    bytes input;
    size_t room;
    bytes output;
    size_t result;
    int error;
    size_t consumed;
    bytes reset_output;  // what a reset with room writes afterwards
};

void PrintTo(const orphan_case &k, std::ostream *os) {
    *os << k.name;
}

class ControlClearsRestore : public testing::TestWithParam<orphan_case> {};

// The x cannot begin a string and is written at once, while IL- is held. The final reset is what
// proves "once": it writes the held characters only if the call could not.
TEST_P(ControlClearsRestore, HeldCharactersAreWrittenOnceInOrder) {
    const orphan_case &k = GetParam();
    const conversion c(il);
    ASSERT_EQ(c.feed(le(u"xIL-")).output, text("x"));
    c.set_behavior(k.flags_after);
    const call_result r = c.feed(k.input, k.room);
    EXPECT_EQ(r.output, k.output);
    EXPECT_EQ(r.result, k.result);
    EXPECT_EQ(r.error, k.error);
    EXPECT_EQ(r.consumed, k.consumed);
    EXPECT_EQ(c.flush().output, k.reset_output);
}

// The held text needs three bytes. With room 4 it goes out with y, and z fails with E2BIG; with
// room 3 it goes out alone, although the call fails and consumes nothing; with room 2 it stays
// whole for the reset. "-41" would complete the string but is plain text once restoring is off. In
// OtherPrefixLeft the N directly after the held characters is written as text along with them, so
// NI--41 is not restored; with a y in between, it is and gives A.
INSTANTIATE_TEST_SUITE_P(
    Held, ControlClearsRestore,
    testing::Values(
        orphan_case{"WrittenBeforeInput", 0, le(u"yz"), 64, text("IL-yz"), 0, 0, 4, {}},
        orphan_case{"WrittenBeforeStringAsText", 0, le(u"-41"), 64, text("IL--41"), 0, 0, 6, {}},
        orphan_case{
            "OtherBitsStay", ICV_ILLEGAL_DISCARD, le(u"\xD800y"), 64, text("IL-y"), 0, 0, 4, {}},
        orphan_case{"FitButInputDoesNot", 0, le(u"yz"), 4, text("IL-y"), failed, E2BIG, 2, {}},
        orphan_case{"OnlyHeldFit", 0, le(u"yz"), 3, text("IL-"), failed, E2BIG, 0, {}},
        orphan_case{"DoNotFit", 0, le(u"yz"), 2, {}, failed, E2BIG, 0, text("IL-")},
        orphan_case{"NoRoomKeepsThem", 0, le(u"yz"), 0, {}, failed, E2BIG, 0, text("IL-")},
        // A restore bit still set whose prefix the held characters do not
        // begin: the attempt fails and they are written as for any failure.
        orphan_case{"OtherPrefixLeft", ni, le(u"NI--41"), 64, text("IL-NI--41"), 0, 0, 12, {}},
        orphan_case{
            "OtherPrefixLeftThenString", ni, le(u"yNI--41"), 64, text("IL-yA"), 0, 0, 14, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Restoring is still on here, but NI cannot begin an IL string, so the held characters come out as
// text ahead of the x and nothing is left for the reset.
TEST(ControlClearsRestore, NonIdPrefixHeldWhenOnlyIllegalRestoreIsLeft) {
    const conversion c(ni);
    c.feed(le(u"NI"));
    c.set_behavior(il);
    EXPECT_EQ(c.feed(le(u"x")).output, text("NIx"));
    EXPECT_EQ(c.flush().output, bytes{});
}

TEST(ControlClearsRestore, HeldUntilReset) {
    const conversion c(il);
    c.feed(le(u"IL-"));
    c.set_behavior(0);
    // Three bytes are exactly enough, and the y that follows comes out alone, so the reset also
    // emptied what was held.
    EXPECT_EQ(c.flush(3).output, text("IL-"));
    EXPECT_EQ(c.feed(le(u"y")).output, text("y"));
}

// Changing the word does not itself touch the held characters; only the word in force at the next
// call decides about them, so clearing and setting it in between leaves no trace.
TEST(ControlClearsRestore, SetAgainBeforeTheNextCallContinuesTheString) {
    const conversion c(il);
    c.feed(le(u"IL-"));
    c.set_behavior(0);
    c.set_behavior(il);
    EXPECT_EQ(c.feed(le(u"-41")).output, text("A"));
}

TEST(ControlClearsRestore, HeldNotWrittenByACallWithoutInput) {
    const conversion c(ni);
    c.feed(le(u"NI"));
    c.set_behavior(0);
    // A call without input succeeds and writes nothing even though characters are waiting; the
    // next call with input writes them ahead of its y.
    const call_result r = c.feed_nothing();
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(r.output, bytes{});
    EXPECT_EQ(c.feed(le(u"y")).output, text("NIy"));
}

}  // namespace
}  // namespace icv::test
