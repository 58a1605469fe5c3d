// The JOHAP92 to UCS-2LE module as a host sees it: illegal input under every
// policy, a character split between calls, the one-shot call.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "generic_iconv/generic_iconv.h"
#include "tests/support/loaded_module.h"

namespace {

using namespace icv::test;

// Loads the module on first use and shares it between the tests below, which each open and close
// their own descriptor or use the one-shot call. The table of cases drives one test body over the
// policies, while the split-character tests look at what a lead byte at the end of a call does.
const loaded_module &reverse_module() {
    static const loaded_module m{ICV_REVERSE_MODULE_PATH};
    return m;
}

// UCS-2LE of ASCII text, with "%" standing for the syllable U+AC00.
bytes units(const std::string &s) {
    bytes b;
    for (const char c : s) {
        // The cast to unsigned char keeps a byte such as \xA1 at 0x00A1 instead of letting a
        // signed char extend it. The low byte goes first, so "%" becomes 00 AC.
        const unsigned u = c == '%' ? 0xAC00u : static_cast<unsigned char>(c);
        b.push_back(static_cast<unsigned char>(u));
        b.push_back(static_cast<unsigned char>(u >> 8));
    }
    return b;
}

struct policy_case {
    const char *name;
    bytes input;
    int flags;
    bytes output;
    int error;  // 0 for success
    size_t consumed;
};
// GoogleTest finds this by its name and uses it to show a parameter, which then prints as the case
// name.
void PrintTo(const policy_case &c, std::ostream *os) {
    *os << c.name;
}

class ReverseIllegalInput : public ::testing::TestWithParam<policy_case> {};

TEST_P(ReverseIllegalInput, GoesToThePolicies) {
    const policy_case &c = GetParam();
    void *cd = reverse_module().open_attr(c.flags, nullptr);
    ASSERT_NE(cd, reinterpret_cast<void *>(-1));
    const call_result r = convert(reverse_module(), cd, c.input, 256);
    EXPECT_EQ(r.output, c.output);
    EXPECT_EQ(r.failed(), c.error != 0);
    // The error number means something only after a failed call, so successful cases do not
    // compare it.
    if (c.error != 0) {
        EXPECT_EQ(r.error, c.error);
    }
    EXPECT_EQ(r.consumed, c.consumed);
    reverse_module().close(cd);
}

const bytes a_ff_b = {'A', 0xFF, 'B'};          // a byte that starts nothing
const bytes a_d9e6_b = {'A', 0xD9, 0xE6, 'B'};  // row 2 cell 70, not in the 1992 set
const bytes a_d930_b = {'A', 0xD9, 0x30, 'B'};  // a trail byte the symbols never use
// In binary 0x8441 is a top bit, then 00001, 00010 and 00001, the fill values of the initial,
// vowel and final.
const bytes a_8441_b = {'A', 0x84, 0x41, 'B'};  // three fill fields
const bytes a_8801_b = {'A', 0x88, 0x01, 'B'};  // a final field that names nothing

// When a case stops with EILSEQ, the consumed count covers only the 'A', leaving the input at the
// illegal byte. Replacing writes one "?" for a two-byte sequence, while the hexadecimal policy
// writes a string for each of its bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReverseIllegalInput,
    ::testing::Values(
        policy_case{"Plain", {'A', 0x88, 0x61, 'B', 0xD9, 0xAE}, 0, units("A%B\xA1"), 0, 6},
        policy_case{"StopAtByte", a_ff_b, 0, units("A"), EILSEQ, 1},
        policy_case{"StopAtUnassigned", a_d9e6_b, 0, units("A"), EILSEQ, 1},
        policy_case{"DiscardByte", a_ff_b, ICV_ILLEGAL_DISCARD, units("AB"), 0, 3},
        policy_case{"DiscardBothBytes", a_d9e6_b, ICV_ILLEGAL_DISCARD, units("AB"), 0, 4},
        policy_case{"ReplaceByte", a_ff_b, ICV_REPLACE_INVALID, units("A?B"), 0, 3},
        policy_case{"ReplaceBadTrail", a_d930_b, ICV_REPLACE_INVALID, units("A?B"), 0, 4},
        policy_case{"HexOneByte", a_ff_b, ICV_ILLEGAL_REPLACE_HEX, units("AIL--FFB"), 0, 3},
        policy_case{"HexEachByte", a_d9e6_b, ICV_ILLEGAL_REPLACE_HEX, units("AIL--D9IL--E6B"), 0,
                    4},
        policy_case{"HexAllFill", a_8441_b, ICV_ILLEGAL_REPLACE_HEX, units("AIL--84IL--41B"), 0, 4},
        policy_case{"HexBadField", a_8801_b, ICV_ILLEGAL_REPLACE_HEX, units("AIL--88IL--01B"), 0,
                    4}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReverseSplitCharacter, ALeadByteAtTheEndWaitsForTheNextCall) {
    void *cd = reverse_module().open();
    const call_result first = convert(reverse_module(), cd, {'A', 0x88}, 16);
    EXPECT_TRUE(first.failed());
    EXPECT_EQ(first.error, EINVAL);
    EXPECT_EQ(first.consumed, 1u);
    EXPECT_EQ(first.output, units("A"));
    // The first call did not consume the lead byte, so the caller must pass 0x88 again together
    // with its trail byte.
    const call_result second = convert(reverse_module(), cd, {0x88, 0x61}, 16);
    EXPECT_EQ(second.result, 0u);
    EXPECT_EQ(second.output, units("%"));
    reverse_module().close(cd);
}

TEST(ReverseSplitCharacter, ALeadByteThatStartsNothingIsIllegalAtOnce) {
    void *cd = reverse_module().open();
    const call_result r = convert(reverse_module(), cd, {'A', 0xDF}, 16);
    // 0xDF can begin no character, so more input would not help and the error is EILSEQ, not
    // EINVAL.
    EXPECT_EQ(r.error, EILSEQ);
    EXPECT_EQ(r.consumed, 1u);
    reverse_module().close(cd);
}

TEST(ReverseOneShot, AnIncompleteLastCharacterIsReplacedUnderReplaceInvalid) {
    char in[] = {'A', '\x88'};
    char out[16];
    size_t inlen = sizeof in, outlen = sizeof out;
    EXPECT_EQ(reverse_module().iconvstr(in, &inlen, out, &outlen, ICV_REPLACE_INVALID), 0u);
    EXPECT_EQ(bytes(out, out + sizeof out - outlen), units("A?"));
    // The call updates both lengths, so they are set again before the same input is converted
    // without the flag.
    inlen = sizeof in;
    outlen = sizeof out;
    errno = 0;
    EXPECT_EQ(reverse_module().iconvstr(in, &inlen, out, &outlen, 0), static_cast<size_t>(-1));
    EXPECT_EQ(errno, EINVAL);
}

}  // namespace
