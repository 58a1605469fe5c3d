// icvconv --detect, -f auto, detection without -f, the locale's set as the
// output of JOHAP92 input, and --check.
#include <gtest/gtest.h>

#include "tests/cli/cli_support.h"

using namespace icv::test;
using namespace std::string_literals;

namespace {

// 한국어 문서 (Korean text) in three sets, and French in Latin-1.
const std::string johab_text = "\xD0\x65\x8A\x82\xB4\xE1 \xA2\x85\xAC\xE1";
// The same five syllables and space as in the two neighbours, two bytes a syllable here and three
// in UTF-8, so the tests can compare one set's output with another's constant byte for byte.
const std::string euc_kr_text = "\xC7\xD1\xB1\xB9\xBE\xEE \xB9\xAE\xBC\xAD";
const std::string utf8_text = "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xEB\xAC\xB8\xEC\x84\x9C";
// The literal is split after \xC7 because a hex escape takes in every hex digit that follows:
// joined to the next piece it would be read as \xC7a, which does not fit a char. The other escapes
// are followed by a letter that is no hex digit, or by a space.
const std::string latin1_text =
    "\xC7"
    "a va tr\xE8s bien, merci. D\xE9j\xE0 vu.";

// LC_ALL overrides LANG and the single LC_ variables, so the result does not hang on the
// environment of whoever runs the tests. The input stays empty for runs that name their files.
run_options in_locale(const std::string &locale, std::string input = {}) {
    run_options o;
    o.env["LC_ALL"] = locale;
    o.input = std::move(input);
    return o;
}

// Pins the three exit codes: 0 when each file's set is known, 1 when one is unknown, 2 when a file
// cannot be opened or the options do not go together.
TEST(Detect, OneLinePerFileAndExitOneForAnUnknownSet) {
    scratch_dir dir;
    const std::string johab = dir.file("a.johap92", johab_text);
    const std::string euc = dir.file("b.txt", euc_kr_text);
    const std::string western = dir.file("c.txt", latin1_text);
    const program_result r = icvconv({"--detect", johab, euc});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, johab + ": JOHAP92 (confidence 99%)\n" + euc + ": EUC-KR (confidence 99%)\n");
    // The missing file stands between two readable ones: the line for the last file shows that the
    // run goes on past the error, and the 2 shows that the error outranks the 1 an unknown set
    // gives.
    const program_result v = icvconv({"--detect", "-v", western, dir.path() + "/none", euc});
    EXPECT_EQ(v.exit_code, 2);
    EXPECT_NE(v.out.find(western + ": unknown (confidence 0%): no set fits: as UTF-8"),
              std::string::npos)
        << v.out;
    EXPECT_NE(v.out.find(euc + ": EUC-KR (confidence 99%): every two-byte code is in KS X 1001"),
              std::string::npos)
        << v.out;
    EXPECT_NE(v.err.find("none"), std::string::npos);
    EXPECT_EQ(icvconv({"--detect", western}).exit_code, 1);
    const program_result in = icvconv_stdin({"--detect"}, utf8_text);
    EXPECT_EQ(in.out, "standard input: UTF-8 (confidence 99%)\n");
    // The file alone gives 0 above, so the 2 comes from joining --detect with -t.
    EXPECT_EQ(icvconv({"--detect", "-t", "UTF-8", johab}).exit_code, 2);
}

TEST(Detect, AutoAndNoSetConvertWhatAModuleReads) {
    struct {
        const char *name;
        std::vector<std::string> args;
        std::string input;
        int status;
        // Compared whole, also for runs that fail: what was converted before the error is still
        // expected, as "hi" before a lone C3. An expected text with NUL bytes needs the s suffix,
        // or it would end at the first of them.
        std::string output;
        std::string message;  // a part of standard error
    } const cases[] = {
        {"UTF-8 to JOHAP92", {"-f", "auto"}, utf8_text, 0, johab_text, ""},
        {"UTF-8 without -f, said with -v",
         {"-v"},
         utf8_text,
         0,
         johab_text,
         "standard input: UTF-8 (confidence 99%), valid UTF-8 with 5 multibyte characters, 5 "
         "Hangul syllables: reading it as UTF-8"},
        {"Johab to the set asked for", {"-f", "auto", "-t", "UTF-8"}, johab_text, 0, utf8_text, ""},
        {"ASCII stays ASCII", {}, "hello\n", 0, "hello\n", ""},
        {"ASCII to UTF-16LE", {"-t", "UTF-16LE"}, "hi", 0, "h\0i\0"s, ""},
        {"UCS-2LE without a mark, as before", {}, u("ab"), 0, "ab", ""},
        {"16-bit text of no set still reads as UCS-2LE",
         {},
         u({0xAC00, 0xFFFE}),
         1,
         "\x88\x61",
         "illegal input at byte offset 2"},
        {"EUC-KR is refused with the command that converts it",
         {"-f", "auto"},
         euc_kr_text,
         1,
         "",
         "standard input: EUC-KR text, which icvconv does not read (every two-byte code is in KS "
         "X 1001 (CP949 reads it too)"},
        {"the command to JOHAP92",
         {},
         euc_kr_text,
         1,
         "",
         "convert it with iconv -f CP949 -t UTF-8 | icvconv -f UTF-8 -t JOHAP92"},
        {"Western text is refused",
         {"-f", "auto"},
         latin1_text,
         1,
         "",
         "standard input: cannot tell which set this is in (no set fits"},
        {"an explicit set is not detected",
         {"-f", "UTF-8", "-t", "JOHAP92"},
         "hi\xC3",
         1,
         "hi",
         "incomplete character"},
    };
    for (const auto &c : cases) {
        const program_result r = icvconv(c.args, in_locale("C.UTF-8", c.input));
        EXPECT_EQ(r.exit_code, c.status) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, c.output) << c.name;
        // An empty message is a demand too: nothing at all may be said on standard error.
        if (c.message.empty())
            EXPECT_EQ(r.err, "") << c.name;
        else
            EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    }
}

// A named file that is not converted stops the run before anything of the
// files before it is written.
TEST(Detect, AnEucKrFileStopsTheRunBeforeAnythingIsWritten) {
    scratch_dir dir;
    const std::string first = dir.file("first.txt", utf8_text);
    const std::string legacy = dir.file("legacy.txt", euc_kr_text);
    const program_result r = icvconv({"-f", "auto", first, legacy}, in_locale("C.UTF-8"));
    EXPECT_EQ(r.exit_code, 1);
    // The first file converts without trouble by itself, so an empty output shows that the second
    // was looked at before the first was written.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(legacy + ": EUC-KR text"), std::string::npos) << r.err;
    // The counterpart without the refused file: both inputs are written, one after the other, and
    // no -f is needed.
    EXPECT_EQ(icvconv({first, first}, in_locale("C.UTF-8")).out, johab_text + johab_text);
    // A pipe is read once, in its turn: nothing of it is lost to the look.
    const program_result piped = icvconv_stdin({"/dev/stdin", first}, utf8_text);
    EXPECT_EQ(piped.out, johab_text + johab_text);
}

// Without -t, JOHAP92 input is written in the locale's set, as iconv(1)
// does; a message naming a set the user did not give says it is a default.
TEST(Detect, JohabInputWritesTheLocalesSet) {
    scratch_dir dir;
    const std::string file = dir.file("legacy.johap92", johab_text);
    const program_result utf8 = icvconv({"-f", "JOHAP92", file}, in_locale("C.UTF-8"));
    EXPECT_EQ(utf8.exit_code, 0) << utf8.err;
    EXPECT_EQ(utf8.out, utf8_text);
    // Without -f the set is detected, and the same default output follows from it.
    EXPECT_EQ(icvconv({file}, in_locale("C.UTF-8")).out, utf8_text);
    // The C locale's character set is called ANSI_X3.4-1968 by glibc; the user never typed that
    // name, so the message has to say where it came from.
    const program_result c = icvconv({"-f", "JOHAP92", file}, in_locale("C"));
    EXPECT_EQ(c.exit_code, 2);
    EXPECT_NE(c.err.find("no module for JOHAP92 to ANSI_X3.4-1968"), std::string::npos) << c.err;
    EXPECT_NE(c.err.find("ANSI_X3.4-1968 is the locale's character set, the default output for "
                         "JOHAP92 input: choose another with -t"),
              std::string::npos)
        << c.err;
    // The reverse case: here the target was given and the source was detected, so the advice must
    // point to -f and not to -t.
    const program_result detected = icvconv_stdin({"-t", "UTF-8"}, u("ab"));
    EXPECT_EQ(detected.exit_code, 2);
    EXPECT_NE(detected.err.find("no module for UCS-2LE to UTF-8"), std::string::npos);
    EXPECT_NE(detected.err.find("UCS-2LE is what the input was detected as: name its set with -f"),
              std::string::npos)
        << detected.err;
}

// The detector reads 64 KiB and one byte more tells it the input goes on: a
// character cut there is converted whole, not refused as cut.
TEST(Detect, ACharacterCutAtTheEndOfTheLookAheadIsReadWhole) {
    const std::string syllable = "\xED\x95\x9C";  // 한 in UTF-8
    // `cut` is how many of the syllable's three bytes lie within the limit: with 1, ED is the last
    // byte inside and 95 9C follow; with 2, only 9C is outside. At 3 nothing would be cut.
    for (size_t cut = 1; cut < syllable.size(); ++cut) {
        std::string text(ICV_HOST_DETECT_LIMIT - cut, 'a');
        text += syllable + " more";
        const program_result r = icvconv_stdin({"-v"}, text);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both very long strings on a
        // failure.
        EXPECT_TRUE(r.out == std::string(ICV_HOST_DETECT_LIMIT - cut, 'a') + "\xD0\x65 more");
        EXPECT_NE(r.err.find("reading it as UTF-8"), std::string::npos) << r.err;
    }
}

TEST(Check, ListsWhatWouldBeLostAndConvertsNothing) {
    scratch_dir dir;
    // é twice, U+3400 (written as Hangul), then an illegal byte.
    const std::string text = "caf\xC3\xA9 \xC3\xA9t\xC3\xA9 \xE3\x90\x80 \xFF end";
    const std::string file = dir.file("notes.txt", text);
    const std::string clean = dir.file("clean.txt", utf8_text);
    const program_result r = icvconv({"--check", "-f", "UTF-8", file, clean});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    // Offsets count bytes, not characters: "caf" fills 0 to 2, so the first é is at 3; U+3400 is
    // at 12 and FF at 16. Findings are listed by kind and not by place, which is why FF comes
    // before U+3400.
    EXPECT_EQ(r.out, file + ": U+00E9 é  3 times, first at byte offset 3\n" + file +
                         ": illegal bytes FF  1 time, first at byte offset 16\n" + file +
                         ": written as Hangul: U+3400 㐀  1 time, first at byte offset 12\n" +
                         file +
                         ": UTF-8 to JOHAP92: 3 characters the target lacks (1 distinct), 1 "
                         "illegal sequence, 1 character of the U+3400 block written as Hangul "
                         "syllables\n" +
                         clean + ": UTF-8 to JOHAP92: converts without loss\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(icvconv({"--check", clean}).exit_code, 0);
    // The input ends two bytes into a three-byte character. "ab" takes offsets 0 and 1, so the cut
    // character is reported at 2, and it counts as a loss.
    const program_result cut = icvconv_stdin({"--check", "-f", "UTF-8"}, "ab\xED\x95");
    EXPECT_EQ(cut.exit_code, 1);
    EXPECT_NE(cut.out.find("incomplete character ED 95  1 time, first at byte offset 2"),
              std::string::npos)
        << cut.out;
}

// The same findings whatever the reads and pieces: counts across pieces of
// 4 KiB, characters cut by a read, and a file larger than any buffer.
TEST(Check, FindsTheSameAcrossReadsOfAnySize) {
    std::string text;
    // é falls on i = 7, 507, ... 2507, six times, and FF on 3, 703, ... 2803, five times, never on
    // the same i. Three syllables with their spaces take 12 bytes, so the first FF is at 12; three
    // more after it put é at 13 + 12 = 25. In all 2989 * 4 + 6 * 2 + 5 = 11973 bytes, which spans
    // three pieces of 4 KiB.
    for (int i = 0; i < 3000; ++i)
        text += i % 500 == 7 ? "\xC3\xA9" : i % 700 == 3 ? "\xFF" : "\xED\x95\x9C ";
    const program_result whole = icvconv_stdin({"--check", "-f", "UTF-8"}, text);
    EXPECT_EQ(whole.exit_code, 1);
    EXPECT_NE(whole.out.find("U+00E9 é  6 times, first at byte offset 25"), std::string::npos)
        << whole.out;
    EXPECT_NE(whole.out.find("illegal bytes FF  5 times, first at byte offset 12"),
              std::string::npos)
        << whole.out;
    // A size of 1 parts the bytes of each multibyte character, 7 moves the cut through the
    // four-byte pattern, 4095 falls just short of a 4 KiB piece, and 65536 has room for the whole
    // text.
    for (const char *size : {"1", "7", "4095", "65536"}) {
        const program_result r =
            icvconv_stdin({"--check", "-f", "UTF-8", std::string("--buffer-size=") + size}, text);
        // The whole report is compared, offsets and summary included, with the run whose numbers
        // were checked above.
        EXPECT_EQ(r.out, whole.out) << size;
    }
}

}  // namespace
