// Every internal invariant, broken on purpose in a child process: the
// report names the expression, the source by its base name, and the
// function the check belongs to.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "encodings/JOHAP92.h"
#include "encodings/UCS-2.h"
#include "encodings/encoding_common.h"
#include "tests/engine/engine_harness.h"
#include "tests/support/death_test_style.h"

using namespace icv::test;

namespace {

// A digit reader that changes its mind after two digits: the restorer
// checks each digit when it reads it and again when it restores.
int digit_answers = 0;
// Says yes twice and no from then on, whatever the character. For IL--41 the digits 4 and 1 pass
// while being read, and the second look at them in toDecml fails. The counter must be 0 at the
// start.
int digits_then_none(uint32_t) {
    return ++digit_answers <= 2 ? 1 : -1;
}

// A reader that claims two bytes for a final "L" it was given one byte of.
int overlong_final_l(generic_iconv_state *st, const unsigned char *in, size_t left, uint32_t *inc) {
    // All other input goes to the ordinary fake reader, so only the last byte of the input is
    // misreported.
    if (left == 1 && in[0] == 'L') {
        *inc = 'L';
        return 2;
    }
    return fake_source.read_char(st, in, left, inc);
}

// Claims two incs for one value (and stores the one there is room for).
int claims_two(uint32_t *incs, const uint32_t *ucs4, size_t) {
    incs[0] = ucs4[0];
    // Lengths are in bytes: 8 means two values, where the caller insists on the 4 bytes of one.
    return 8;
}

// A result of 0 means that the target has no such character; the rest of the alphabet still maps
// normally.
int lacks_l(uint32_t *incs, const uint32_t *ucs4, size_t len) {
    return ucs4[0] == 'L' ? 0 : fake_target.ucs4_to_inc(incs, ucs4, len);
}

// Clears the one-shot mark from inside the running call, so the engine finds it gone when it
// checks again after the write.
int leaves_one_shot(generic_iconv_state *st, uint32_t inc, unsigned char *out, size_t left) {
    st->via_iconvstr = 0;
    return fake_target.output_char(st, inc, out, left);
}

// Works on a copy, so the shared fake descriptors stay intact for the other cases.
encoding_desc with(encoding_desc d, const std::function<void(encoding_desc &)> &change) {
    change(d);
    return d;
}

// For cases in which opening itself must die, which is why nothing closes the state.
void open_state(const encoding_desc &from, const encoding_desc &to, int from_wchar, int to_wchar) {
    generic_iconv_state st{};
    st.from_enc = &from;
    st.to_enc = &to;
    st.from_wchar = from_wchar;
    st.to_wchar = to_wchar;
    _generic_iconv_open(&st);
}

// Sets the one-shot mark by hand after opening. The room of 100 is ample, so no case ends early
// for lack of space.
void convert_once(const encoding_desc &from, const encoding_desc &to, uint32_t flags,
                  const bytes &input, bool one_shot = false) {
    engine_conversion conv(from, to, flags);
    conv.st.via_iconvstr = one_shot;
    conv.convert(input, 100);
}

// The first three fields are what the report must contain; the last provokes it and runs only
// inside the child process.
struct assertion_case {
    std::string expression;
    std::string source;
    std::string function;
    std::function<void()> break_it;
};

TEST(AssertionReports, NameExpressionSourceAndFunction) {
    // Called before the first EXPECT_DEATH so that it applies to every child in the table.
    use_clean_death_test_children();
    // These two live outside the table because their lambdas capture by reference and run later,
    // in the loop below. The other altered descriptors are built inside their lambdas, ahead of
    // the conversion that keeps a pointer to them.
    const encoding_desc no_wide_read = with(fake_source, [](auto &d) { d.read_wchar = nullptr; });
    const encoding_desc no_wide_write =
        with(fake_target, [](auto &d) { d.output_wchar = nullptr; });
    const assertion_case cases[] = {
        {"st != NULL && st->from_enc_udata == NULL && st->to_enc_udata == NULL", "generic_iconv",
         "_generic_iconv_open", [] { _generic_iconv_open(nullptr); }},
        {"!st->from_wchar || !st->to_wchar", "generic_iconv", "_generic_iconv_open",
         [] { open_state(fake_source, fake_target, 1, 1); }},
        {"st->from_wchar? (NULL != st->from_enc->read_wchar): 1", "generic_iconv",
         "_generic_iconv_open", [&] { open_state(no_wide_read, fake_target, 1, 0); }},
        {"st->to_wchar? (NULL != st->to_enc->output_wchar): 1", "generic_iconv",
         "_generic_iconv_open", [&] { open_state(fake_source, no_wide_write, 0, 1); }},
        {"st->via_iconvstr", "generic_iconv", "_generic_iconv",
         [] {
             // The input is a lone lead byte, so the engine has to write a replacement for an
             // incomplete character, and that write calls the altered output function.
             const auto target =
                 with(fake_target, [](auto &d) { d.output_char = leaves_one_shot; });
             convert_once(fake_source, target, ICV_REPLACE_INVALID, {fake_byte::lead}, true);
         }},
        {"src_len == 0", "generic_iconv", "_generic_iconv",
         [] {
             const auto source = with(fake_source, [](auto &d) { d.read_char = overlong_final_l; });
             convert_once(source, fake_target, ICV_ILLEGAL_RESTORE_HEX, {'I', 'L'});
         }},
        {"len == sizeof(unsigned)", "generic_iconv", "replace_with_hex_string",
         [] {
             // An illegal byte makes the engine spell out its hex replacement, whose characters
             // each go through the altered mapping.
             const auto target = with(fake_target, [](auto &d) { d.ucs4_to_inc = claims_two; });
             convert_once(fake_source, target, ICV_ILLEGAL_REPLACE_HEX, {fake_byte::illegal});
         }},
        {"i0 != -1 && i1 != -1", "generic_iconv", "toDecml",
         [] {
             const auto source =
                 with(fake_source, [](auto &d) { d.hex_to_int = digits_then_none; });
             // Restarts the count of answers, so that exactly the two digits of this input are
             // accepted.
             digit_answers = 0;
             convert_once(source, fake_target, ICV_ILLEGAL_RESTORE_HEX, text("IL--41"));
         }},
        {"ret_len > 0", "generic_iconv", "incs_to_incs",
         [] {
             const auto target = with(fake_target, [](auto &d) { d.ucs4_to_inc = lacks_l; });
             // IL may be the start of a restorable sequence, so it stays pending after the first
             // call. The second call has null input, which flushes the pending text, and mapping
             // its L then yields 0.
             engine_conversion conv(fake_source, target, ICV_ILLEGAL_RESTORE_HEX);
             conv.convert(text("IL"), 100);
             char out[8];
             char *op = out;
             size_t left = sizeof out;
             _generic_iconv(&conv.st, nullptr, nullptr, &op, &left);
         }},
        {"st != NULL && inbuf != NULL && inbytesleft != 0", "UCS-2", "read_ucs2_char",
         [] {
             // Only the state is null; the buffer and length are valid, so the first condition
             // alone fails.
             uint32_t inc = 0;
             icv::ucs2::read_ucs2_char(nullptr, text("A").data(), 1, &inc);
         }},
        {"ucs4_len == sizeof(unsigned)", "UCS-2", "ucs4_to_ucs2_inc",
         [] {
             // Passes 8 bytes where the function accepts exactly one 4-byte value.
             const uint32_t two[2] = {'A', 'B'};
             uint32_t inc = 0;
             icv::ucs2::ucs4_to_ucs2_inc(&inc, two, sizeof two);
         }},
        {"st != NULL && inbuf != NULL && inbytesleft != 0", "JOHAP92", "read_johap92_char",
         [] {
             // Here the state and buffer are valid and the zero length is what fails.
             generic_iconv_state st{};
             uint32_t inc = 0;
             icv::johap92::read_johap92_char(&st, text("A").data(), 0, &inc);
         }},
        {"len <= 4", "encoding_common", "mb_to_inc",
         [] {
             // One byte more than a 32-bit value can hold.
             const unsigned char five[5] = {1, 2, 3, 4, 5};
             uint32_t inc = 0;
             icv::mb_to_inc(five, sizeof five, &inc);
         }},
        // "ret_len != 0" in read_johap92_char guards a length the reader
        // itself sets to 1 or 2: nothing from outside can break it.
    };
    for (const assertion_case &c : cases) {
        SCOPED_TRACE(c.function + ": " + c.expression);
        // The child's changes, such as the advanced digit counter, never reach this process. The
        // expression is escaped on its way into the pattern, because characters like the bars and
        // parentheses in it would otherwise act as regex operators.
        EXPECT_DEATH(c.break_it(), assertion_report(c.expression, c.source, c.function));
    }
}

}  // namespace
