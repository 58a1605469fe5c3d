// A call without input ends a stretch of text: it writes the held
// characters once, all or nothing, and puts the codecs back to their start.
#include <gtest/gtest.h>

#include "tests/restore/conversion.h"

namespace icv::test {
namespace {

constexpr int untouched_errno = -1;  // what the helpers preset errno to

struct reset_case {
    const char *name;
    int flags;
    bytes before;  // converted first, with `before_room`
    size_t before_room;
    size_t room;  // of the reset
    bytes output;
    bool fails = false;     // with E2BIG
    bytes still_held = {};  // what a further reset with room writes
};

void PrintTo(const reset_case &k, std::ostream *os) {
    *os << k.name;
}

class ResetWithOutput : public testing::TestWithParam<reset_case> {};

TEST_P(ResetWithOutput, WritesHeldCharactersAllOrNothing) {
    const reset_case &k = GetParam();
    const conversion c(k.flags);
    c.feed(k.before, k.before_room);
    const call_result r = c.flush(k.room);
    EXPECT_EQ(r.output, k.output);
    EXPECT_EQ(r.result, k.fails ? failed : 0u);
    EXPECT_EQ(r.error, k.fails ? E2BIG : untouched_errno);
    EXPECT_EQ(r.room_left, k.room - r.output.size());
    EXPECT_EQ(c.byte_order_word(), k.fails ? fixed_little_endian : 0u)
        << "the codecs are reset only by a reset that succeeds";
    EXPECT_EQ(c.flush(64).output, k.still_held);
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ResetWithOutput,
    testing::Values(
        reset_case{"NothingHeld", il, le(u"ab"), 64, 64, {}},
        reset_case{"NothingHeldNoRoom", il, le(u"ab"), 64, 0, {}},
        reset_case{"ThreeHeldExactRoom", il, le(u"IL-"), 64, 3, text("IL-")},
        reset_case{"ThreeHeldTooLittleRoom", il, le(u"IL-"), 64, 2, {}, true, text("IL-")},
        reset_case{"ThreeHeldNoRoom", il, le(u"IL-"), 64, 0, {}, true, text("IL-")},
        reset_case{"FiveHeld", ni, le(u"xNI--f"), 64, 5, text("NI--f")},
        reset_case{"FiveHeldOneShort", ni, le(u"xNI--f"), 64, 4, {}, true, text("NI--f")},
        reset_case{"AfterIllegalUnit", 0, le(u"\xD800"), 64, 64, {}},
        reset_case{"AfterOddByte", 0, bytes{0x41}, 64, 64, {}},
        reset_case{"AfterNoRoom", 0, le(u"ab"), 1, 64, {}},
        reset_case{"AfterRestoreFailedForRoom", il, le(u"IL-") + le(u"\uAC00"), 1, 64, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ResetWithOutput, RepeatedResetsWriteHeldCharactersOnce) {
    const conversion c(il);
    c.feed(le(u"xIL-"));
    bytes written;
    for (const size_t room : {0u, 1u, 2u, 3u, 3u, 64u, 64u}) {
        const call_result r = c.flush(room);
        EXPECT_EQ(r.failed(), room < 3) << "room " << room;
        written = written + r.output;
    }
    EXPECT_EQ(written, text("IL-"));
}

// Both ways of passing no input reset, and neither touches the input.
TEST(ResetWithOutput, NullInputPointerLeavesInputAlone) {
    const conversion c(il);
    c.feed(le(u"IL-"));
    const char *in = nullptr;
    size_t inleft = 7;
    char out[8];
    char *op = out;
    size_t outleft = sizeof out;
    EXPECT_EQ(c.module().iconv(c.cd(), &in, &inleft, &op, &outleft), 0u);
    EXPECT_EQ(in, nullptr);
    EXPECT_EQ(inleft, 7u);
    EXPECT_EQ(bytes(out, op), text("IL-"));
}

TEST(ResetWithOutput, LeavesCountAndBehaviorAlone) {
    const conversion c(il);
    EXPECT_EQ(c.feed(le(u"\uFFFDIL-")).result, 1u);
    c.flush();
    EXPECT_EQ(c.state().non_id_count, 1u);
    EXPECT_EQ(c.behavior(), il);
}

// Each way of giving no output: nothing written, held characters kept,
// the codecs reset, errno left as it was.
TEST(ResetWithoutOutput, KeepsHeldCharacters) {
    const conversion c(il);
    char *no_output = nullptr;
    size_t room = 5;
    struct form {
        const char *name;
        char **outbuf;
        size_t *outbytesleft;
    };
    for (const form &f :
         {form{"outbuf NULL", nullptr, &room}, form{"*outbuf NULL", &no_output, &room},
          form{"both NULL", nullptr, nullptr}}) {
        SCOPED_TRACE(f.name);
        c.feed(le(u"IL-"));
        ASSERT_EQ(c.byte_order_word(), fixed_little_endian);
        const char *in = nullptr;
        for (size_t *inbytesleft : {static_cast<size_t *>(nullptr), &room}) {
            errno = untouched_errno;
            EXPECT_EQ(c.module().iconv(c.cd(), &in, inbytesleft, f.outbuf, f.outbytesleft), 0u);
            EXPECT_EQ(errno, untouched_errno);
            EXPECT_EQ(room, 5u);
        }
        errno = untouched_errno;
        EXPECT_EQ(c.module().iconv(c.cd(), nullptr, nullptr, f.outbuf, f.outbytesleft), 0u);
        EXPECT_EQ(errno, untouched_errno);
        EXPECT_EQ(c.byte_order_word(), 0u);
        EXPECT_EQ(c.flush().output, text("IL-"));
    }
}

// Output given but not its room: refused only when there is something to
// write, and then nothing changes.
TEST(ResetWithoutRoomCount, RefusedOnlyWhenSomethingIsHeld) {
    struct row {
        std::u16string before;
        size_t result;
        int error;
        uint32_t byte_order_after;
        bytes later_reset;
    };
    for (const row &k : {row{u"IL-", failed, EINVAL, fixed_little_endian, text("IL-")},
                         row{u"ab", 0, untouched_errno, 0, {}}}) {
        const conversion c(il);
        c.feed(le(k.before));
        char out[8];
        char *op = out;
        errno = untouched_errno;
        EXPECT_EQ(c.module().iconv(c.cd(), nullptr, nullptr, &op, nullptr), k.result);
        EXPECT_EQ(errno, k.error);
        EXPECT_EQ(op, out);
        EXPECT_EQ(c.byte_order_word(), k.byte_order_after);
        EXPECT_EQ(c.flush().output, k.later_reset);
    }
}

TEST(Reset, NullHandleIsRejected) {
    char out[4];
    char *op = out;
    size_t room = sizeof out;
    EXPECT_EQ(the_module().iconv(nullptr, nullptr, nullptr, &op, &room), failed);
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(op, out);
}

// The reader forgets its byte order at a reset and fixes the same one again
// at the next character, with or without a leading mark.
TEST(Reset, ByteOrderIsFixedAnew) {
    const std::string long_run = "a run of plain text, longer than one block of units";
    for (const bytes &input : {le(u"A\uAC00"), ucs2le(long_run) + le(u"\uAC00")}) {
        const conversion c(0);
        const bytes first = c.feed(input).output;
        EXPECT_EQ(c.byte_order_word(), fixed_little_endian);
        for (const bytes &again : {input, le(u"\uFEFF") + input}) {
            c.flush();
            EXPECT_EQ(c.byte_order_word(), 0u);
            EXPECT_EQ(c.feed(again).output, first);
            EXPECT_EQ(c.byte_order_word(), fixed_little_endian);
        }
    }
}

// A single byte does not fix the byte order, not even after a reset.
TEST(Reset, OddByteDoesNotFixByteOrder) {
    const conversion c(0);
    c.flush();
    EXPECT_EQ(c.feed(bytes{0x41}).error, EINVAL);
    EXPECT_EQ(c.byte_order_word(), 0u);
}

}  // namespace
}  // namespace icv::test
