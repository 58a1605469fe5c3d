// The conversion loop as a host sees it through the real module: room that
// runs out, byte-order marks, NULs, calls without input or output room, and
// text split over several calls.
#include <gtest/gtest.h>

#include "generic_iconv/generic_iconv.h"
#include "tests/engine/expected_call.h"

using namespace icv::test;

namespace {

// Relies on the handle being the address of the engine state, which lets tests read status and
// counts that the iconv interface does not return.
generic_iconv_state &state_of(void *cd) {
    return *static_cast<generic_iconv_state *>(cd);
}

bytes concat(const bytes &a, const bytes &b) {
    bytes all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

const bytes hangul = ucs2le({0xAC00});  // JOHAP92 88 61
const bytes bom = {0xFF, 0xFE};

// The order of the members matters: m must be loaded before cd is opened from it. The destructor
// body runs before m is destroyed, so the handle is closed while the module is still there.
class Loop : public ::testing::Test {
  protected:
    loaded_module m;
    void *cd = m.open();
    ~Loop() override { m.close(cd); }
};

TEST_F(Loop, CallsWithInputButNoCharacterToConvertTouchOnlyStatusAndCount) {
    convert(m, cd, ucs2le({0x00E9, 0xD800}), 10);  // leaves a count and EILSEQ
    ASSERT_EQ(state_of(cd).status, EILSEQ);
    const bytes some = ucs2le("A");
    const char *in = reinterpret_cast<const char *>(some.data());
    size_t inleft = 0;
    char out[4] = {};
    char *op = out;
    size_t outleft = sizeof out;
    // A stale error is planted so that the 0 expected below must have been written by the call
    // itself.
    errno = EINTR;
    EXPECT_EQ(m.iconv(cd, &in, &inleft, &op, &outleft), 0u);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(state_of(cd).status, 0);
    EXPECT_EQ(state_of(cd).non_id_count, 0u);
    EXPECT_EQ(op, out);
    EXPECT_EQ(outleft, sizeof out);

    // The same pointers serve again because the first call moved none of them. Now one character
    // is waiting and there is no room, so the call fails with E2BIG and again moves nothing.
    inleft = some.size();
    outleft = 0;
    EXPECT_EQ(m.iconv(cd, &in, &inleft, &op, &outleft), static_cast<size_t>(-1));
    EXPECT_EQ(errno, E2BIG);
    EXPECT_EQ(in, reinterpret_cast<const char *>(some.data()));
    EXPECT_EQ(inleft, some.size());
    EXPECT_EQ(op, out);
}

TEST_F(Loop, OutputRoomThatRunsOutStopsInFrontOfTheFirstCharacterNotWritten) {
    struct room_case {
        const char *what;
        bytes input;
        size_t room;
        expected_call want;
    };
    // Consumed counts are in UCS-2 bytes, room in JOHAP92 bytes. In the second case 'A' takes one
    // of the two bytes, the Hangul needs two, and the call stops after 2 input bytes. The last
    // case fills its 3 bytes exactly but has no input left, so it succeeds.
    const room_case cases[] = {
        {"no room for half a character", hangul, 1, {call_failed, E2BIG, 0, {}}},
        {"room for part of the next character",
         concat(ucs2le("A"), hangul),
         2,
         {call_failed, E2BIG, 2, text("A")}},
        {"room used up exactly, input left", ucs2le("AB"), 1, {call_failed, E2BIG, 2, text("A")}},
        {"room used up before a mark that writes nothing",
         concat(ucs2le("A"), bom),
         1,
         {call_failed, E2BIG, 2, text("A")}},
        {"room used up exactly with the last character",
         concat(hangul, ucs2le("A")),
         3,
         {0, 0, 4, {0x88, 0x61, 'A'}}},
    };
    // The cases share one handle, so each has to end with its input finished; otherwise a state
    // left over would leak into the next.
    for (const room_case &c : cases) {
        SCOPED_TRACE(c.what);
        expect_call(convert(m, cd, c.input, c.room), c.want, c.room);
        if (c.want.error == E2BIG) {
            EXPECT_EQ(state_of(cd).status, E2BIG);
            // Carries on from the consumed count: for "AB" with room 1 the rest is 42 00. This
            // shows that a status of E2BIG does not block the following call.
            const bytes rest(c.input.begin() + static_cast<long>(c.want.consumed), c.input.end());
            EXPECT_EQ(convert(m, cd, rest, 8).result, 0u) << "the next call goes on";
        }
    }
}

TEST_F(Loop, ByteOrderMarksAreConsumedWithoutOutputAndNulsConvertLikeAnyCharacter) {
    struct input_case {
        const char *what;
        bytes input;
        expected_call want;
    };
    // Each mark costs 2 input bytes and adds nothing to the output, so a mark and 'A' consume 4
    // bytes and write 1. A NUL does write its byte and does not end the text here.
    const input_case cases[] = {
        {"mark first", concat(bom, ucs2le("A")), {0, 0, 4, text("A")}},
        {"mark inside the text", ucs2le({'A', 0xFEFF, 'B'}), {0, 0, 6, text("AB")}},
        {"marks only", concat(bom, bom), {0, 0, 4, {}}},
        {"a NUL alone", ucs2le({0}), {0, 0, 2, {0}}},
        {"a NUL inside the text", ucs2le({'A', 0, 'B'}), {0, 0, 6, {'A', 0, 'B'}}},
    };
    for (const input_case &c : cases) {
        SCOPED_TRACE(c.what);
        expect_call(convert(m, cd, c.input, 8), c.want, 8);
    }
}

TEST_F(Loop, NullHandleIsEbadf) {
    const bytes input = ucs2le("A");
    const char *in = reinterpret_cast<const char *>(input.data());
    size_t inleft = input.size();
    char out[4];
    char *op = out;
    size_t outleft = sizeof out;
    // errno is cleared first, so EBADF can only come from this call.
    errno = 0;
    EXPECT_EQ(m.iconv(nullptr, &in, &inleft, &op, &outleft), static_cast<size_t>(-1));
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(inleft, input.size());
    EXPECT_EQ(outleft, sizeof out);
}

TEST_F(Loop, TextSplitBetweenCharactersConvertsAsInOneCall) {
    // Eight units give 16 bytes. They mix characters of one and two output bytes, one the target
    // lacks, a mark and a NUL, so each kind ends up next to a split.
    const bytes whole = ucs2le({'A', 0xAC00, 0x00E9, 0x3000, 0xFEFF, 0, 'z', 0xD7A3});
    const call_result once = convert(m, cd, whole, 64);
    ASSERT_EQ(once.consumed, whole.size());
    // Starting at 2 and stopping before the end keeps both halves non-empty, and the step of 2
    // never cuts a unit in half.
    for (long split = 2; split < static_cast<long>(whole.size()); split += 2) {
        SCOPED_TRACE(split);
        const call_result first = convert(m, cd, bytes(whole.begin(), whole.begin() + split), 64);
        const call_result second = convert(m, cd, bytes(whole.begin() + split, whole.end()), 64);
        EXPECT_EQ(concat(first.output, second.output), once.output);
        // Each call returns the count for its own text only, so the two halves have to add up to
        // the single call.
        EXPECT_EQ(first.result + second.result, once.result);
    }
}

}  // namespace
