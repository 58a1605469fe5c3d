// Every combination of the illegal-input and non-identical bits, for each
// kind of character that the policies deal with: what is written, what the
// call returns, errno, and how far both pointers move.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "generic_iconv/generic_iconv.h"
#include "tests/policies/policy_support.h"

using namespace icv::test;

namespace {

constexpr uint32_t policy_bits[] = {ICV_REPLACE_INVALID,     ICV_ILLEGAL_DISCARD,
                                    ICV_ILLEGAL_REPLACE_HEX, ICV_NON_ID_DISCARD,
                                    ICV_NON_ID_REPLACE_HEX,  ICV_NON_ID_TRANSLITERATE};

// Every word made of the policy bits: 64 of them.
std::vector<uint32_t> every_policy_word() {
    std::vector<uint32_t> words;
    for (unsigned pick = 0; pick < 1u << std::size(policy_bits); ++pick) {
        uint32_t word = 0;
        for (size_t i = 0; i < std::size(policy_bits); ++i)
            if (pick & (1u << i))
                word |= policy_bits[i];
        words.push_back(word);
    }
    return words;
}

// The bit of `order` that decides: the first one the word holds, or 0.
uint32_t deciding_bit(uint32_t word, std::initializer_list<uint32_t> order) {
    for (const uint32_t bit : order)
        if (word & bit)
            return bit;
    return 0;
}

struct character {
    unsigned unit;
    std::string hex;  // the string that names its two input bytes
};

const character illegal_characters[] = {
    {0xD800, "IL--00IL--D8"}, {0xFFFE, "IL--FEIL--FF"}, {0xFFFF, "IL--FFIL--FF"}};
const character non_identical_characters[] = {
    {0x00E9, "NI--E9NI--00"}, {0x20AC, "NI--ACNI--20"}, {0xFFFD, "NI--FDNI--FF"}};

// "A", then what stands for the character, then "B": all 6 bytes consumed.
expected_call handled(const std::string &replacement, size_t result) {
    return {result, 0, 6, text("A" + replacement + "B")};
}

expected_call illegal_outcome(uint32_t word, const character &c) {
    switch (
        deciding_bit(word, {ICV_ILLEGAL_DISCARD, ICV_REPLACE_INVALID, ICV_ILLEGAL_REPLACE_HEX})) {
        case ICV_ILLEGAL_DISCARD:
            return handled("", 0);
        case ICV_REPLACE_INVALID:
            return handled("?", 0);
        case ICV_ILLEGAL_REPLACE_HEX:
            return handled(c.hex, 0);
        default:
            return {call_failed, EILSEQ, 2, text("A")};
    }
}

// Without the plug-in installed, transliteration falls back to "?".
expected_call non_identical_outcome(uint32_t word, const character &c) {
    switch (deciding_bit(word, {ICV_NON_ID_DISCARD, ICV_NON_ID_REPLACE_HEX})) {
        case ICV_NON_ID_DISCARD:
            return handled("", 1);
        case ICV_NON_ID_REPLACE_HEX:
            return handled(c.hex, 1);
        default:
            return handled("?", 1);
    }
}

class PolicyMatrix : public ::testing::Test {
  protected:
    loaded_module m{ICV_NOPLUGIN_MODULE_PATH};  // its plug-in path never holds one

    call_result convert_with(uint32_t word, const bytes &input) {
        void *cd = m.open_attr(static_cast<int>(word), nullptr);
        EXPECT_NE(cd, reinterpret_cast<void *>(-1));
        const call_result r = convert(m, cd, input, policy_room);
        m.close(cd);
        return r;
    }
};

TEST_F(PolicyMatrix, IllegalCharactersFollowTheIllegalBitsAlone) {
    for (const uint32_t word : every_policy_word())
        for (const character &c : illegal_characters) {
            SCOPED_TRACE(testing::Message() << "word 0x" << std::hex << word << ", U+" << c.unit);
            expect_call(convert_with(word, between_neighbours(c.unit)), illegal_outcome(word, c),
                        policy_room);
        }
}

TEST_F(PolicyMatrix, NonIdenticalCharactersFollowTheNonIdenticalBitsAloneAndAlwaysCount) {
    for (const uint32_t word : every_policy_word())
        for (const character &c : non_identical_characters) {
            SCOPED_TRACE(testing::Message() << "word 0x" << std::hex << word << ", U+" << c.unit);
            expect_call(convert_with(word, between_neighbours(c.unit)),
                        non_identical_outcome(word, c), policy_room);
        }
}

TEST_F(PolicyMatrix, AnOddLastByteOfAnOrdinaryCallIsEinvalUnderEveryWord) {
    const bytes input = {'A', 0, 0x42};
    for (const uint32_t word : every_policy_word()) {
        SCOPED_TRACE(testing::Message() << "word 0x" << std::hex << word);
        expect_call(convert_with(word, input), {call_failed, EINVAL, 2, text("A")}, policy_room);
    }
}

// A one-shot conversion keeps only ICV_IGNORE_NULL and ICV_REPLACE_INVALID of
// its flag word, so every other policy bit is as if not given.
TEST_F(PolicyMatrix, OneShotConversionsHonourOnlyReplaceInvalid) {
    const bytes odd_end = {'A', 0, 0x42};
    for (const uint32_t word : every_policy_word()) {
        SCOPED_TRACE(testing::Message() << "word 0x" << std::hex << word);
        const int flags = static_cast<int>(word);
        const bool replaces = word & ICV_REPLACE_INVALID;
        expect_call(one_shot(m, odd_end, policy_room, flags),
                    replaces ? expected_call{0, 0, 3, text("A?")}
                             : expected_call{call_failed, EINVAL, 2, text("A")},
                    policy_room);
        for (const character &c : illegal_characters)
            expect_call(
                one_shot(m, between_neighbours(c.unit), policy_room, flags),
                replaces ? handled("?", 0) : expected_call{call_failed, EILSEQ, 2, text("A")},
                policy_room);
        for (const character &c : non_identical_characters)
            expect_call(one_shot(m, between_neighbours(c.unit), policy_room, flags),
                        handled("?", 1), policy_room);
    }
}

}  // namespace
