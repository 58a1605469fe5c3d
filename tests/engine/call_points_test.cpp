// Where the loop calls the codecs: the order of the pipeline, the marks and
// returns of the private data, and the wide operations.
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/engine_harness.h"

using namespace icv::test;

namespace {

// Opens one conversion per test and compares the calls it makes with an expected list, in order
// and with the private data each was given.
class CallPoints : public ::testing::Test {
  protected:
    engine_conversion conv;
    void SetUp() override {
        // A fatal failure here keeps the test body from running on a conversion that did not open.
        ASSERT_EQ(conv.opened, 1);
        // Drops whatever opening recorded, so that the expected lists start at the first
        // conversion call.
        clear_calls();
    }
    std::vector<recorded_call> calls() const {
        return {recorded_calls().begin(), recorded_calls().end()};
    }
    // Pairs a call with its own side's private data, so handing a codec the other side's data
    // fails the comparison.
    recorded_call source(call c) const { return {c, conv.st.from_enc_udata}; }
    recorded_call target(call c) const { return {c, conv.st.to_enc_udata}; }
    // For the calls that are recorded without private data.
    static recorded_call plain(call c) { return {c, nullptr}; }
};

TEST_F(CallPoints, EachCharacterMarksTheSourceFirstAndTheTargetJustBeforeItsOutput) {
    const call_result r = conv.convert(text("ab"), 10);
    EXPECT_EQ(r.output, text("ab"));
    // The source is marked before the read, so a failure at any later step can return to it. The
    // target is marked only once the mapping has succeeded, since nothing can have been written
    // before that.
    std::vector<recorded_call> one_character = {
        source(call::src_save),     plain(call::src_read),  plain(call::src_to_ucs4),
        plain(call::dst_from_ucs4), target(call::dst_save), plain(call::dst_output)};
    std::vector<recorded_call> expected = one_character;
    expected.insert(expected.end(), one_character.begin(), one_character.end());
    EXPECT_EQ(calls(), expected);
}

TEST_F(CallPoints, AWriteThatFailsPartWayReturnsTheTargetAndThenTheSource) {
    // The byte stands for two output values and there is room for one. The first write succeeds
    // and the second fails, yet the caller sees no output, all the room and nothing consumed.
    const call_result r = conv.convert({fake_byte::two_incs}, 1);
    EXPECT_EQ(r.error, E2BIG);
    EXPECT_EQ(r.output, bytes{});
    EXPECT_EQ(r.room_left, 1u);
    EXPECT_EQ(r.consumed, 0u);
    // The two returns come in the reverse order of the marks.
    const std::vector<recorded_call> expected = {
        source(call::src_save),     plain(call::src_read),     plain(call::src_to_ucs4),
        plain(call::dst_from_ucs4), target(call::dst_save),    plain(call::dst_output),
        plain(call::dst_output),    target(call::dst_restore), source(call::src_restore)};
    EXPECT_EQ(calls(), expected);
}

TEST_F(CallPoints, TheSourceIsReturnedOnlyWhenTheCallEndsWithAStatus) {
    struct ending {
        const char *what;
        bytes input;
        size_t room;
        int error;
        bool source_restored;
    };
    // In the fourth row, a takes one of the 2 bytes and the next character needs both, so it fails
    // after its source was marked. In the fifth, the room runs out exactly at the end of a
    // character.
    const ending endings[] = {
        {"illegal input", {'a', fake_byte::illegal}, 10, EILSEQ, true},
        {"a status of the codec's own", {'a', fake_byte::odd_status}, 10, EBADMSG, true},
        {"incomplete last character", {'a', fake_byte::lead}, 10, EINVAL, true},
        {"no room for the next character", {'a', 0xC2, 'x'}, 2, E2BIG, true},
        // The last character written was committed; nothing to return to.
        {"output used up exactly", text("ab"), 1, E2BIG, false},
        {"success", text("ab"), 10, 0, false},
    };
    for (const ending &e : endings) {
        SCOPED_TRACE(e.what);
        // The cases share one conversion, so calls recorded for the previous one must go first.
        clear_calls();
        const call_result r = conv.convert(e.input, e.room);
        EXPECT_EQ(r.error, e.error);
        // The state keeps the same code that the caller gets in errno, and 0 after a success.
        EXPECT_EQ(conv.st.status, e.error);
        EXPECT_EQ(count_calls(call::src_restore), e.source_restored ? 1u : 0u);
        if (e.source_restored) {
            // Together with the count of one, this shows that the return is the last thing the
            // call does.
            EXPECT_EQ(recorded_calls().back(), source(call::src_restore));
        }
    }
}

TEST_F(CallPoints, ACharacterWithoutOutputNeverReachesTheTarget) {
    // Both bytes count as consumed although nothing is mapped or written, and the result is still
    // a success.
    const call_result r = conv.convert({fake_byte::no_output, fake_byte::no_output}, 10);
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(r.consumed, 2u);
    const std::vector<recorded_call> expected = {source(call::src_save), plain(call::src_read),
                                                 source(call::src_save), plain(call::src_read)};
    EXPECT_EQ(calls(), expected);
}

TEST_F(CallPoints, ANulOfAnOrdinaryCallIsWrittenWithoutMapping) {
    const call_result r = conv.convert({'a', 0, 'b'}, 10);
    EXPECT_EQ(r.output, (bytes{'a', 0, 'b'}));
    EXPECT_EQ(r.result, 0u);
    // Three characters are written but only a and b are mapped; the nul goes straight from the
    // read to the output.
    EXPECT_EQ(count_calls(call::src_to_ucs4), 2u);
    EXPECT_EQ(count_calls(call::dst_from_ucs4), 2u);
    EXPECT_EQ(count_calls(call::dst_output), 3u);
}

TEST(WideModes, AWideSideIsReadOrWrittenOnlyThroughItsWideOperation) {
    for (const wide_side wide : {wide_side::source, wide_side::target}) {
        const bool wide_source = wide == wide_side::source;
        SCOPED_TRACE(wide_source ? "wide source" : "wide target");
        // Built anew for each side, because the wide mode is set on the state before it is opened.
        engine_conversion conv(fake_source, fake_target, 0, wide);
        ASSERT_EQ(conv.opened, 1);
        clear_calls();
        EXPECT_EQ(conv.convert(text("ab"), 4).output, text("ab"));
        // Two characters give two calls on the side's selected operation and none on its
        // counterpart, while the other side keeps to its ordinary one.
        EXPECT_EQ(count_calls(call::src_read_wide), wide_source ? 2u : 0u);
        EXPECT_EQ(count_calls(call::src_read), wide_source ? 0u : 2u);
        EXPECT_EQ(count_calls(call::dst_output_wide), wide_source ? 0u : 2u);
        EXPECT_EQ(count_calls(call::dst_output), wide_source ? 2u : 0u);
    }
}

}  // namespace
