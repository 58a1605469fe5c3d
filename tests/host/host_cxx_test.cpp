// The C++ owners over the real module: converting, resetting with and
// without output, control requests, the one-shot call and lifetimes.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "johap92conv/icv_host.hpp"
#include "tests/support/loaded_module.h"

using icv::host::conversion;
using icv::host::module;
using icv::host::step;
using icv::test::ucs2le;

namespace {

// Copies the bytes into a vector of char, the element type the tests here hand to convert and
// convert_string.
std::vector<char> chars(const icv::test::bytes &b) {
    return {b.begin(), b.end()};
}

// A failed load gives an empty owner and no exception, so the first test asserts on the result
// before using it.
module load_real() {
    return module::load("UCS-2LE", "JOHAP92", ICV_TEST_MODULE_DIR);
}

TEST(HostConversion, ConvertsTheRoadOfOneRequest) {
    const module m = load_real();
    ASSERT_TRUE(m);
    conversion conv = m.open();
    ASSERT_TRUE(conv);
    // In little-endian order this is 00 AC 41 00, hence 4 bytes read; the syllable becomes two
    // bytes and the letter one, hence 3 written.
    const auto in = chars(ucs2le({0xAC00, 0x41}));
    char out[10];
    const step s = conv.convert(in, out);
    EXPECT_TRUE(s.ok());
    EXPECT_EQ(s.result, 0u);
    EXPECT_EQ(s.read, 4u);
    // Asserted, because the next line reads three bytes of a buffer that nothing else has
    // initialised.
    ASSERT_EQ(s.written, 3u);
    EXPECT_EQ(std::string(out, 3), "\x88\x61\x41");
}

TEST(HostConversion, FailuresComeBackWithTheirErrorAndProgress) {
    const module m = load_real();
    conversion conv = m.open();
    // The letter converts before the lone surrogate stops the call, so progress is 2 bytes read
    // and 1 written, with the surrogate left unread.
    const auto in = chars(ucs2le({0x41, 0xD800}));
    char out[10];
    const step s = conv.convert(in, out);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.error, EILSEQ);
    EXPECT_EQ(s.read, 2u);
    EXPECT_EQ(s.written, 1u);
}

// Three characters of a possible hex string stay held until a reset with
// output writes them; a reset without output keeps them.
TEST(HostConversion, ResetWithoutOutputKeepsHeldCharactersAndFlushWritesThem) {
    const module m = load_real();
    conversion conv = m.open(ICV_ILLEGAL_RESTORE_HEX);
    const auto in = chars(ucs2le("IL-"));
    char out[8];
    EXPECT_EQ(conv.convert(in, out).written, 0u);
    EXPECT_TRUE(conv.reset().ok());

    // Two bytes cannot take the three held characters. Nothing is written in part, so the full
    // flush below still finds all three.
    const step too_small = conv.flush(std::span(out, 2));
    EXPECT_EQ(too_small.error, E2BIG);
    EXPECT_EQ(too_small.written, 0u);

    const step flushed = conv.flush(out);
    EXPECT_TRUE(flushed.ok());
    ASSERT_EQ(flushed.written, 3u);
    EXPECT_EQ(std::string(out, 3), "IL-");
    // The successful flush gave up the held characters, so a second one has nothing to write.
    EXPECT_EQ(conv.flush(out).written, 0u);
}

TEST(HostConversion, ControlRequestsReachTheModule) {
    const module m = load_real();
    conversion conv = m.open(ICV_NON_ID_DISCARD);
    // Serves both directions: the get request stores the current behavior here, and the set
    // request reads the new one from it.
    int arg = 0;
    EXPECT_EQ(conv.control(ICV_GET_BEHAVIOR, arg), 0);
    EXPECT_EQ(arg, ICV_NON_ID_DISCARD);
    arg = ICV_NON_ID_REPLACE_HEX;
    EXPECT_EQ(conv.control(ICV_SET_BEHAVIOR, arg), 0);
    // The unit's bytes E9 and 00 are each written as a six-character hex string, 12 bytes in all,
    // yet the result counts one character.
    const auto in = chars(ucs2le({0xE9}));
    char out[16];
    const step s = conv.convert(in, out);
    EXPECT_EQ(s.result, 1u);
    EXPECT_EQ(std::string(out, s.written), "NI--E9NI--00");
    // An unknown request gives its error as the return value.
    EXPECT_EQ(conv.control(99, arg), ENOTSUP);
}

TEST(HostModule, ConvertsAWholeStringInOneCall) {
    const module m = load_real();
    // Without a flag the call succeeds but stops before the zero unit, after 2 units or 4 bytes.
    // With ICV_IGNORE_NULL it goes on to the last letter, and no zero byte reaches the output.
    const auto in = chars(ucs2le({0x41, 0x42, 0, 0x43}));
    char out[8];
    const step stopped = m.convert_string(in, out, 0);
    EXPECT_TRUE(stopped.ok());
    EXPECT_EQ(stopped.read, 4u);
    const step whole = m.convert_string(in, out, ICV_IGNORE_NULL);
    EXPECT_EQ(std::string(out, whole.written), "ABC");
}

TEST(HostModule, AConversionKeepsItsModuleLoadedAfterTheModuleIsReleased) {
    // Declared outside the block so that it outlives the module owner. The convert call below runs
    // module code, which must still be mapped by then.
    conversion conv;
    {
        const module m = load_real();
        conv = m.open();
    }
    const auto in = chars(ucs2le("ok"));
    char out[4];
    EXPECT_EQ(conv.convert(in, out).written, 2u);
}

TEST(HostOwners, MovesLeaveTheSourceEmptyAndAssignmentClosesTheOldOne) {
    module m = load_real();
    module moved = std::move(m);
    // Reading a moved-from owner is intended here: the move must leave it empty, or two owners
    // would hold the same module.
    EXPECT_FALSE(m);
    EXPECT_TRUE(moved);
    conversion a = moved.open();
    conversion b = moved.open();
    a = std::move(b);  // the first conversion is closed here
    EXPECT_FALSE(b);
    EXPECT_TRUE(a);
    // Moving onto itself must not close the handle, which an assignment that closes its target
    // first would do.
    a = std::move(a);
    EXPECT_TRUE(a);
    a.close();
    EXPECT_FALSE(a);
}

TEST(HostOwners, EmptyOwnersFailQuietly) {
    const module none = module::load("UCS-2LE", "NOPE", "/nonexistent");
    EXPECT_FALSE(none);
    icv_host_error err{};
    // Opening from an empty module gives an empty conversion and reports EBADF; converting with an
    // empty one puts the same code in its step.
    EXPECT_FALSE(none.open(&err));
    EXPECT_EQ(err.code, EBADF);
    conversion empty;
    char out[2];
    EXPECT_EQ(empty.convert({}, out).error, EBADF);
}

}  // namespace
