// The one-shot conversion of a whole string: its outcomes row by row.
#include <gtest/gtest.h>

#include <vector>

#include "tests/control/failing_calloc.h"
#include "tests/restore/conversion.h"

namespace icv::test {
namespace {

// Fills the output array before the call, so that a byte changed past the room stands out.
constexpr char poison = '\x7f';

// One row of the table. The trailing defaults describe a clean success, so such a row can end
// after its output: nothing counted, no error, no input left.
struct one_shot_case {
    const char *name;
    bytes input;
    size_t room;
    int flags;
    bytes output;
    size_t result = 0;
    int error = 0;  // checked only when the call fails
    // Counted in bytes, not characters: a nul and one letter left unread make 4.
    size_t input_left = 0;
};

// GoogleTest finds this by argument lookup and prints the row's name in place of a raw dump of the
// struct.
void PrintTo(const one_shot_case &k, std::ostream *os) {
    *os << k.name;
}

struct one_shot_result {
    size_t result;
    int error;
    size_t input_left;
    size_t room_left;
    bytes output;  // from the start of the output array, as much as it reports
};

// One call with arrays of exactly the given sizes, checking what the call
// must never do: write into the input, or past the room it was given.
one_shot_result one_shot(const bytes &input, size_t room, int flags) {
    // A writable copy, because the call takes a non-const pointer and the caller's bytes are
    // needed afterwards to compare with.
    std::vector<char> in(input.begin(), input.end());
    in.push_back(poison);  // a real array even for empty input
    // The 8 spare bytes catch an overrun, and they keep the array real when the room is 0.
    std::vector<char> out(room + 8, poison);
    size_t inlen = input.size();
    size_t outlen = room;
    // Cleared so that a value from an earlier call is not taken for this one's.
    errno = 0;
    const size_t r = the_module().iconvstr(in.data(), &inlen, out.data(), &outlen, flags);
    // Saved at once, before the expectations below run library code that may set errno.
    const int error = errno;
    EXPECT_EQ(bytes(in.begin(), in.end() - 1), input) << "input array changed";
    EXPECT_LE(outlen, room);
    for (size_t i = room; i < out.size(); ++i)
        EXPECT_EQ(out[i], poison) << "written past the room at " << i;
    // The expectation on outlen does not stop the function, so the minimum keeps this subtraction
    // from wrapping if the length ever grew; written is then 0.
    const size_t written = room - std::min(outlen, room);
    return {r, error, inlen, outlen, bytes(out.begin(), out.begin() + static_cast<long>(written))};
}

class OneShot : public testing::TestWithParam<one_shot_case> {};

TEST_P(OneShot, ReportsTheOutcomeInBothLengths) {
    const one_shot_case &k = GetParam();
    const one_shot_result r = one_shot(k.input, k.room, k.flags);
    EXPECT_EQ(r.output, k.output);
    EXPECT_EQ(r.result, k.result);
    // errno means something only after a failure, so a successful row leaves it unchecked.
    if (k.result == failed) {
        EXPECT_EQ(r.error, k.error);
    }
    EXPECT_EQ(r.input_left, k.input_left);
    // Holds for failures as well: text written before the stop stays and is charged to the room.
    // StopsAtNul has 16 - 2 = 14 bytes left, TooSmall 2 - 2 = 0.
    EXPECT_EQ(r.room_left, k.room - k.output.size());
}

// Eight bytes, two for each unit. A stop at the nul leaves the nul itself and the C unread, which
// is 4.
const bytes nul_text = le(u"AB") + le(std::u16string(1, u'\0')) + le(u"C");
// Three bytes: a whole unit and half of one. The lone byte is either left over with EINVAL or
// replaced by a question mark.
const bytes odd_length = le(u"A") + bytes{0x42};
// The literal is split because a hex escape takes every hex digit that follows; unsplit, the B
// would become part of the escape.
const bytes surrogate_text =
    le(u"A\xD800"
       u"B");
const bytes hangul_ga{0x88, 0x61};  // U+AC00
// Long enough for a converter that takes runs of plain text at once.
const std::string long_run = "a run of plain text, longer than one block of units";
// The run has 51 characters, so stopping at the middle unit leaves 2 + 2 * 51 = 104 bytes, and the
// room of 256 holds both runs.
const bytes long_nul_text = ucs2le(long_run) + le(std::u16string(1, u'\0')) + ucs2le(long_run);
const bytes long_surrogate_text = ucs2le(long_run) + le(u"\xD800") + ucs2le(long_run);

// Neighbouring rows differ in one condition. With nul_text, 3 bytes of room let the call reach the
// nul and succeed, while 2 are used up by AB first and give E2BIG; with the nul ignored, 3 bytes
// are enough because input and room end together. TooSmallForWideCharacter has one byte free after
// A, but the Hangul syllable needs two. A question mark written for U+FFFD adds to the result,
// while one that replaces invalid input does not, so AllBits still expects 0.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, OneShot,
    testing::Values(
        one_shot_case{"AllConverted", le(u"A\uAC00"), 16, 0, text("A") + hangul_ga},
        one_shot_case{"NonIdenticalCounted", le(u"A\uFFFD\uFFFD"), 16, 0, text("A??"), 2},
        one_shot_case{"LeadingMarkDropped", le(u"\uFEFFA"), 16, 0, text("A")},
        one_shot_case{"StopsAtNul", nul_text, 16, 0, text("AB"), 0, 0, 4},
        one_shot_case{"StopsAtNulRoomForText", nul_text, 3, 0, text("AB"), 0, 0, 4},
        one_shot_case{"StopsAtNulExactRoom", nul_text, 2, 0, text("AB"), failed, E2BIG, 4},
        one_shot_case{"NulIgnored", nul_text, 16, ICV_IGNORE_NULL, text("ABC")},
        one_shot_case{"NulIgnoredExactRoom", nul_text, 3, ICV_IGNORE_NULL, text("ABC")},
        one_shot_case{"StopsAtNulInLongText", long_nul_text, 256, 0, text(long_run), 0, 0,
                      2 + 2 * long_run.size()},
        one_shot_case{"NulIgnoredInLongText", long_nul_text, 256, ICV_IGNORE_NULL,
                      text(long_run + long_run)},
        one_shot_case{"SurrogateInLongText", long_surrogate_text, 256, 0, text(long_run), failed,
                      EILSEQ, 2 + 2 * long_run.size()},
        one_shot_case{"OddLength", odd_length, 16, 0, text("A"), failed, EINVAL, 1},
        one_shot_case{"OddLengthReplaced", odd_length, 16, ICV_REPLACE_INVALID, text("A?")},
        one_shot_case{"Surrogate", surrogate_text, 16, 0, text("A"), failed, EILSEQ, 4},
        one_shot_case{"SurrogateReplaced", surrogate_text, 16, ICV_REPLACE_INVALID, text("A?B")},
        one_shot_case{"TooSmall", le(u"ABCD"), 2, 0, text("AB"), failed, E2BIG, 4},
        one_shot_case{"TooSmallForWideCharacter", le(u"A\uAC00B"), 2, 0, text("A"), failed, E2BIG,
                      4},
        one_shot_case{"ZeroLength", {}, 8, 0, {}}, one_shot_case{"ZeroLengthNoRoom", {}, 0, 0, {}},
        // Bits outside ICV_IGNORE_NULL and ICV_REPLACE_INVALID are dropped.
        one_shot_case{"RestoreBitDropped", le(u"IL--41"), 16, 0x402, text("IL--41")},
        one_shot_case{"BothRestoreBitsDropped", le(u"NI--41"), 16, 0x2400, text("NI--41")},
        one_shot_case{"DiscardDroppedReplaceKept", surrogate_text, 16, 0x102, text("A?B")},
        one_shot_case{"DiscardDropped", surrogate_text, 16, ICV_ILLEGAL_DISCARD, text("A"), failed,
                      EILSEQ, 4},
        one_shot_case{"HexDropped", le(u"\uFFFD"), 16, ICV_NON_ID_REPLACE_HEX, text("?"), 1},
        one_shot_case{"NonIdDiscardDropped", le(u"\uFFFD"), 16, ICV_NON_ID_DISCARD, text("?"), 1},
        one_shot_case{"AllBits", nul_text + le(u"\xD800"), 16, -1, text("ABC?")}),
    [](const auto &info) { return std::string(info.param.name); });

// Runs of NULs of every length around the width a run is dropped at, with
// what follows them: text, a unit whose low byte is 0 (U+0100), a lone last
// byte that is 0. The NULs go, nothing else does.
TEST(OneShot, RunsOfNulsAreIgnoredWholeAndNoFurther) {
    for (size_t k : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 33, 1000}) {
        SCOPED_TRACE(testing::Message() << k << " NULs");
        const bytes nuls = le(std::u16string(k, u'\0'));
        const struct {
            bytes input;
            int flags;
            bytes output;
            size_t result;
            size_t input_left;
        } cases[] = {
            {le(u"A") + nuls + le(u"B"), ICV_IGNORE_NULL, text("AB"), 0, 0},
            {nuls, ICV_IGNORE_NULL, {}, 0, 0},
            {le(u"A") + nuls + le(u"\u0100"), ICV_IGNORE_NULL, text("A?"), 1, 0},
            {le(u"A") + nuls + bytes{0}, ICV_IGNORE_NULL, text("A"), failed, 1},
            {le(u"A") + nuls + bytes{0}, ICV_IGNORE_NULL | ICV_REPLACE_INVALID, text("A?"), 0, 0},
            {le(u"A") + nuls + le(u"B"), 0, text("A"), 0, nuls.size() + 2},
        };
        for (const auto &c : cases) {
            const one_shot_result r = one_shot(c.input, 16, c.flags);
            EXPECT_EQ(r.output, c.output);
            EXPECT_EQ(r.result, c.result);
            EXPECT_EQ(r.input_left, c.input_left);
        }
    }
}

// A failed open must report ENOMEM and leave both lengths and the output array as they were.
TEST(OneShot, OpenThatCannotAllocateChangesNothing) {
    if (!calloc_failure_available())
        GTEST_SKIP() << calloc_failure_unavailable;
    char in[] = {'A', 0, 'B', 0};
    // Zeroed so that the comparison after the call can detect a single written byte.
    char out[8] = {};
    size_t inlen = sizeof in;
    size_t outlen = sizeof out;
    const loaded_module &m = the_module();  // loading allocates too
    // Armed directly before the call, since a calloc in between would use up the failure.
    fail_next_calloc();
    EXPECT_EQ(m.iconvstr(in, &inlen, out, &outlen, 0), failed);
    EXPECT_EQ(errno, ENOMEM);
    EXPECT_EQ(inlen, sizeof in);
    EXPECT_EQ(outlen, sizeof out);
    EXPECT_EQ(bytes(out, out + sizeof out), bytes(sizeof out, 0));
    EXPECT_EQ(one_shot(le(u"AB"), 8, 0).output, text("AB")) << "the next call opens again";
}

// The lengths are untouched by an empty conversion even with no arrays.
TEST(OneShot, NoArraysAndNoInput) {
    size_t inlen = 0;
    size_t outlen = 0;
    EXPECT_EQ(the_module().iconvstr(nullptr, &inlen, nullptr, &outlen, 0), 0u);
    EXPECT_EQ(inlen, 0u);
    EXPECT_EQ(outlen, 0u);
}

// Each call has its own conversion: nothing of one call reaches the next.
TEST(OneShot, CallsAreIndependent) {
    // The text IL--41 is split over two calls. Were the first half remembered, the second could
    // complete a restorable sequence; instead each half comes out as plain text.
    EXPECT_EQ(one_shot(le(u"IL-"), 16, 0x402).output, text("IL-"));
    EXPECT_EQ(one_shot(le(u"-41"), 16, 0x402).output, text("-41"));
    // An incomplete unit ends this call, and its leftover byte must not join the input of the
    // next.
    EXPECT_EQ(one_shot(odd_length, 16, 0).error, EINVAL);
    EXPECT_EQ(one_shot(le(u"A"), 16, 0).result, 0u);
}

}  // namespace
}  // namespace icv::test
