// What the policies put in place of a character, on fake codecs: the bytes
// a hex string shows, replacement text the target cannot map, and the
// engine's broken-invariant checks on the way.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "tests/engine/engine_harness.h"
#include "tests/support/death_test_style.h"

using namespace icv::test;

namespace {

constexpr uint32_t illegal_hex = ICV_ILLEGAL_REPLACE_HEX;

// Writes one group of the prefix and two uppercase digits per value, so "IL--" with 0xAB and 0xCD
// gives "IL--ABIL--CD". Values must lie in 0 to 255, because the upper part of a larger one would
// index beyond the sixteen digits.
std::string hex_groups(const std::string &prefix, std::initializer_list<int> shown) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string s;
    for (const int b : shown)
        s += prefix + digits[b >> 4] + digits[b & 0xF];
    return s;
}

TEST(HexString, NamesTheBytesTheCodecLeftInCharBytesAndClearsThemOnCommit) {
    engine_conversion conv(fake_source, fake_target, illegal_hex);
    const call_result r = conv.convert({fake_byte::shows_3, 'a'}, 100);
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(r.consumed, 2u);
    EXPECT_EQ(r.output, text(hex_groups("IL--", {0xAB, 0xCD, 0xEF}) + "a"));
    // A count left standing here would carry the three bytes over into a later hex string.
    EXPECT_EQ(conv.st.char_bytes_len, 0u);
}

TEST(HexString, ShowsAtMostTheTwentyOneBytesTheOutputListHolds) {
    engine_conversion conv(fake_source, fake_target, illegal_hex);
    // All 24 groups would take 24 * 6 = 144 bytes, so with a room of 200 it is the list's limit,
    // not the buffer, that cuts the string at 21 groups.
    const call_result r = conv.convert({fake_byte::shows_24}, 200);
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(r.output, text(hex_groups("IL--", {0,  1,  2,  3,  4,  5,  6,  7,  8,  9, 10,
                                                 11, 12, 13, 14, 15, 16, 17, 18, 19, 20})));
}

TEST(HexString, MapsThePrefixOncePerStringAndTheDigitsPerByte) {
    engine_conversion conv(fake_source, fake_target, illegal_hex);
    // Forgets the calls recorded so far, so that the count below covers the conversion alone.
    clear_calls();
    conv.convert({fake_byte::shows_3}, 100);
    // Four calls for "IL--" and two digits for each of three bytes make 10; mapping the prefix
    // again for each byte would make 18.
    EXPECT_EQ(count_calls(call::dst_from_ucs4), 4u + 3 * 2);
}

// A target without the prefix characters cannot host hex strings.
int lacks_everything(uint32_t *, const uint32_t *, size_t) {
    // Zero tells the engine that nothing was mapped, and the output list stays untouched.
    return 0;
}

TEST(HexString, ATargetThatCannotMapTheStringsCharactersStopsTheProcess) {
    use_clean_death_test_children();
    // Changed on a copy, so that the shared fake keeps its mapping for the other tests.
    encoding_desc target = fake_target;
    target.ucs4_to_inc = lacks_everything;
    const std::string report =
        assertion_report("len == sizeof(unsigned)", "generic_iconv", "replace_with_hex_string");
    engine_conversion conv(fake_source, target, illegal_hex);
    // The statement dies in a child process, so the parent's conversion is still usable for the
    // second check.
    EXPECT_DEATH(conv.convert({fake_byte::illegal}, 100), report);
    // The prefix is mapped even when there is no byte to show.
    conv.st.via_iconvstr = 1;
    // A lead byte alone is an incomplete character; with via_iconvstr set the engine replaces it
    // within the call, which brings it to the same assertion.
    EXPECT_DEATH(conv.convert({fake_byte::lead}, 100), report);
}

// The length is in bytes, not characters, hence the sizeof at the callers: two characters give 8.
// Only the pointer is stored, so the array must outlive the descriptor and its copies; the callers
// use static arrays.
encoding_desc with_replacement(encoding_desc d, const uint32_t *chars, size_t len) {
    d.non_id_chars = chars;
    d.non_id_chars_len = len;
    return d;
}

TEST(Replacement, IllegalInputTakesTheTargetsCharactersMappedOneByOne) {
    static constexpr uint32_t two[] = {'?', '!'};
    const encoding_desc target = with_replacement(fake_target, two, sizeof two);
    engine_conversion conv(fake_source, target, ICV_REPLACE_INVALID);
    clear_calls();
    const call_result r = conv.convert({fake_byte::illegal}, 10);
    EXPECT_EQ(r.output, text("?!"));
    EXPECT_EQ(count_calls(call::dst_from_ucs4), 2u);
}

TEST(Replacement, AReplacementCharacterTheTargetCannotMapIsWrittenAsItsOwnValue) {
    // For replacement text a failed mapping is tolerated, whereas the characters of a hex string
    // stop the process when they cannot be mapped.
    static constexpr uint32_t unmappable[] = {fake_byte::missing};
    const encoding_desc target = with_replacement(fake_target, unmappable, sizeof unmappable);
    engine_conversion conv(fake_source, target, ICV_REPLACE_INVALID);
    const call_result r = conv.convert({fake_byte::illegal}, 10);
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(r.output, bytes{fake_byte::missing});
}

TEST(Replacement, ACharacterTheTargetLacksGetsTheReplacementCopiedUnmapped) {
    // These are target values rather than UCS-4: 0xC2AB goes out as the two bytes C2 AB, and '!'
    // as one.
    static constexpr uint32_t two_byte[] = {0xC2AB, '!'};
    const encoding_desc target = with_replacement(fake_target, two_byte, sizeof two_byte);
    engine_conversion conv(fake_source, target);
    clear_calls();
    const call_result r = conv.convert({fake_byte::missing}, 10);
    // A character the target lacks counts as one non-identical conversion; replaced illegal input,
    // as in the test above, leaves the result at 0.
    EXPECT_EQ(r.result, 1u);
    EXPECT_EQ(r.output, (bytes{0xC2, 0xAB, '!'}));
    EXPECT_EQ(count_calls(call::dst_from_ucs4), 1u) << "only the failed mapping itself";
}

// Looks the counter up through the handle the conversion itself holds, so it reads the count of
// the very plugin that the engine calls.
size_t plugin_calls(const generic_iconv_state &st) {
    const auto calls =
        reinterpret_cast<size_t (*)()>(dlsym(st.translit_lib, "test_transliterate_calls"));
    // Without the symbol the count is the largest size_t; adding 1 to that wraps to 0, so the
    // caller's "one more call" check fails instead of passing by accident.
    return calls ? calls() : static_cast<size_t>(-1);
}

TEST(Transliteration, IsNotAskedForACharacterWithoutUcs4Values) {
    engine_conversion conv(fake_source, fake_target, ICV_NON_ID_TRANSLITERATE);
    ASSERT_NE(conv.st.transliterate, nullptr);
    const size_t before = plugin_calls(conv.st);
    const call_result none = conv.convert({fake_byte::empty_ucs4}, 10);
    EXPECT_EQ(none.result, 1u);
    EXPECT_EQ(none.output, text("?"));
    EXPECT_EQ(plugin_calls(conv.st), before);
    // The counterpart that shows the counter does move when the plugin is asked, which gives the
    // unchanged count above its meaning.
    const call_result asked = conv.convert({fake_byte::missing}, 10);
    EXPECT_EQ(asked.output, text("e"));
    EXPECT_EQ(plugin_calls(conv.st), before + 1);
}

// Broken invariants that only a misbehaving codec can reach.
int write_and_leave_one_shot(generic_iconv_state *st, uint32_t inc, unsigned char *out,
                             size_t left) {
    // Cleared in the middle of writing: the engine has already chosen to replace the incomplete
    // character, but has not yet committed it.
    st->via_iconvstr = 0;
    // The real write must succeed, or the engine would not get as far as the commit.
    return fake_target.output_char(st, inc, out, left);
}

TEST(Invariants, AnIncompleteCharacterCommittedOutsideAOneShotConversionStopsTheProcess) {
    use_clean_death_test_children();
    encoding_desc target = fake_target;
    target.output_char = write_and_leave_one_shot;
    engine_conversion conv(fake_source, target, ICV_REPLACE_INVALID);
    // Needed at the start so that the lone lead byte is replaced rather than left as incomplete
    // input; the codec above then takes the flag away.
    conv.st.via_iconvstr = 1;
    EXPECT_DEATH(conv.convert({fake_byte::lead}, 10),
                 assertion_report("st->via_iconvstr", "generic_iconv", "_generic_iconv"));
}

int lacks_l(uint32_t *incs, const uint32_t *ucs4, size_t len) {
    // Looks at the first value only and passes everything else on, so 'I' still maps and the
    // failure comes at the second held character.
    return ucs4[0] == 'L' ? 0 : fake_target.ucs4_to_inc(incs, ucs4, len);
}

TEST(Invariants, AHeldCharacterTheTargetCannotMapStopsTheProcessAtTheFlush) {
    use_clean_death_test_children();
    encoding_desc target = fake_target;
    target.ucs4_to_inc = lacks_l;
    engine_conversion conv(fake_source, target, ICV_ILLEGAL_RESTORE_HEX);
    // "IL" may be the start of a string such as "IL--41", so both characters are held back instead
    // of written.
    const call_result held = conv.convert(text("IL"), 10);
    ASSERT_EQ(held.result, 0u);
    // Makes sure the flush below has something to write.
    ASSERT_EQ(conv.st.pending_count, 2u);
    char out[8];
    char *op = out;
    size_t left = sizeof out;
    // A call without input flushes what is held. Eight bytes are ample for two characters, so a
    // lack of room cannot end the call before the mapping is tried.
    EXPECT_DEATH(_generic_iconv(&conv.st, nullptr, nullptr, &op, &left),
                 assertion_report("ret_len > 0", "generic_iconv", "incs_to_incs"));
}

}  // namespace
