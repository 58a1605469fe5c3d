// The conversion loop on fake codecs: what it does with each kind of result
// a codec can give, including those the real codecs never give.
#include <gtest/gtest.h>

#include "tests/engine/engine_harness.h"
#include "tests/engine/expected_call.h"

using namespace icv::test;

namespace {

constexpr size_t failed = call_failed;
constexpr uint32_t illegal_bits =
    ICV_ILLEGAL_DISCARD | ICV_REPLACE_INVALID | ICV_ILLEGAL_REPLACE_HEX;

// What one call under one behavior word gives.
struct outcome {
    uint32_t flags;
    expected_call want;
};

TEST(Loop, NullStateIsEbadfAndTouchesNothing) {
    const char input[] = "ab";
    const char *in = input;
    size_t inleft = 2;
    char out[4];
    char *op = out;
    size_t outleft = sizeof out;
    errno = 0;
    EXPECT_EQ(_generic_iconv(nullptr, &in, &inleft, &op, &outleft), failed);
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(in, input);
    EXPECT_EQ(inleft, 2u);
    EXPECT_EQ(op, out);
    EXPECT_EQ(outleft, sizeof out);
}

TEST(Loop, AWriterThatFailsWithoutSayingWhyIsTakenAsLackOfRoom) {
    engine_conversion conv;
    expect_call(conv.convert({'a', fake_byte::unwritable, 'b'}, 10), {failed, E2BIG, 1, text("a")},
                10);
    EXPECT_EQ(conv.st.status, E2BIG);
}

TEST(Loop, AStatusOfTheCodecsOwnEndsTheCallWhateverThePolicy) {
    for (const uint32_t flags : {0u, illegal_bits}) {
        SCOPED_TRACE(flags);
        engine_conversion conv(fake_source, fake_target, flags);
        expect_call(conv.convert({'a', fake_byte::odd_status, 'b'}, 10),
                    {failed, EBADMSG, 1, text("a")}, 10);
        EXPECT_EQ(conv.st.status, EBADMSG);
    }
}

TEST(Loop, ACharacterOfSeveralIncsIsWrittenWholeOrNotAtAll) {
    engine_conversion conv;
    const bytes input = {'a', fake_byte::two_incs};
    const call_result partial = conv.convert(input, 2);
    EXPECT_EQ(partial.error, E2BIG);
    EXPECT_EQ(partial.output, text("a"));
    EXPECT_EQ(partial.room_left, 1u);
    EXPECT_EQ(partial.consumed, 1u);
    const call_result retry = conv.convert({fake_byte::two_incs}, 2);
    EXPECT_EQ(retry.result, 0u);
    EXPECT_EQ(retry.output, text("Ww"));
}

TEST(Loop, AFullOutputStopsTheCallBeforeACharacterThatWouldWriteNothing) {
    engine_conversion conv(fake_source, fake_target, ICV_ILLEGAL_DISCARD);
    const call_result r = conv.convert({'a', fake_byte::illegal}, 1);
    EXPECT_EQ(r.error, E2BIG);
    EXPECT_EQ(r.consumed, 1u);
    EXPECT_EQ(r.output, text("a"));
}

// A source inc without a UCS-4 value goes to the illegal-input policy after
// the mapping, where a status of 0 is handed over.
TEST(Loop, AnIncWithoutUcs4ValueIsIllegalInputUnderEveryPolicy) {
    const outcome outcomes[] = {
        {0, {failed, EILSEQ, 1, text("a")}},
        {ICV_ILLEGAL_DISCARD, {0, 0, 3, text("ab")}},
        {ICV_REPLACE_INVALID, {0, 0, 3, text("a?b")}},
        {ICV_ILLEGAL_REPLACE_HEX, {0, 0, 3, text("aIL--DDb")}},
        {illegal_bits, {0, 0, 3, text("ab")}},
        {ICV_REPLACE_INVALID | ICV_ILLEGAL_REPLACE_HEX, {0, 0, 3, text("a?b")}},
        // The policies for characters the target lacks do not apply.
        {ICV_NON_ID_DISCARD | ICV_NON_ID_REPLACE_HEX, {failed, EILSEQ, 1, text("a")}},
    };
    for (const outcome &o : outcomes) {
        SCOPED_TRACE(o.flags);
        engine_conversion conv(fake_source, fake_target, o.flags);
        expect_call(conv.convert({'a', fake_byte::no_ucs4, 'b'}, 20), o.want, 20);
        EXPECT_EQ(conv.st.status, o.want.error);
    }
}

// In a one-shot conversion a NUL ends the text and an incomplete last
// character is illegal input; outside one, neither holds.
TEST(Loop, OneShotConversionsStopAtANulUnlessItIsIgnored) {
    for (const uint32_t flags : {0u, uint32_t{ICV_IGNORE_NULL}}) {
        SCOPED_TRACE(flags);
        engine_conversion conv(fake_source, fake_target, flags);
        conv.st.via_iconvstr = 1;
        const expected_call want =
            flags ? expected_call{0, 0, 3, text("ab")} : expected_call{0, 0, 1, text("a")};
        expect_call(conv.convert({'a', 0, 'b'}, 10), want, 10);
    }
}

TEST(Loop, AnIncompleteLastCharacterOfAOneShotConversionGoesToTheIllegalInputPolicy) {
    // Handled, it takes all the input that is left; a hex string has no
    // bytes to show for it.
    const outcome outcomes[] = {
        {0, {failed, EINVAL, 1, text("a")}},
        {ICV_ILLEGAL_DISCARD, {0, 0, 2, text("a")}},
        {ICV_REPLACE_INVALID, {0, 0, 2, text("a?")}},
        {ICV_ILLEGAL_REPLACE_HEX, {0, 0, 2, text("a")}},
    };
    for (const outcome &o : outcomes) {
        SCOPED_TRACE(o.flags);
        engine_conversion one_shot(fake_source, fake_target, o.flags);
        one_shot.st.via_iconvstr = 1;
        expect_call(one_shot.convert({'a', fake_byte::lead}, 10), o.want, 10);

        engine_conversion ordinary(fake_source, fake_target, o.flags);
        expect_call(ordinary.convert({'a', fake_byte::lead}, 10), {failed, EINVAL, 1, text("a")},
                    10);
    }
}

}  // namespace
