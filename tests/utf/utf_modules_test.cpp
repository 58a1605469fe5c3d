// The UTF-8 and UTF-16 modules as a host sees them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "generic_iconv/generic_iconv.h"
#include "tests/support/loaded_module.h"

namespace {

using namespace icv::test;

// Opens in binary so that no byte is translated on the way in, and throws when the file can't be
// opened. An empty result therefore can't hide a wrong path, while an existing empty file still
// gives empty bytes.
bytes file_bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    // Stream-buffer iterators deliver raw characters; formatted reading with >> would skip the
    // whitespace in the sample.
    return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string module_path(const std::string &from) {
    // ICV_MODULE_DIR must be a string literal, since it joins the "/" beside it at compile time.
    // For "UTF-8" the path ends in /UTF-8%JOHAP92.so.
    return ICV_MODULE_DIR "/" + from + "%JOHAP92.so";
}

// Turns little-endian units into big-endian ones and back by swapping neighbours in its own copy,
// so 3D D8 becomes D8 3D.
bytes swapped_units(bytes b) {
    // Comparing i + 1 with the size keeps empty input out of the loop and leaves an odd last byte
    // where it is; size() - 1 would wrap around at zero.
    for (size_t i = 0; i + 1 < b.size(); i += 2)
        std::swap(b[i], b[i + 1]);
    return b;
}

bytes operator+(bytes a, const bytes &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One whole conversion on a fresh handle opened with `flags`.
call_result convert_once(const std::string &from, const bytes &input, uint32_t flags = 0,
                         size_t room = 4096) {
    loaded_module m(module_path(from));
    void *cd = m.open_attr(static_cast<int>(flags), nullptr);
    // Opening reports failure as the pointer value -1, as iconv_open does, so a test against null
    // would miss it.
    if (cd == reinterpret_cast<void *>(-1))
        throw std::runtime_error("cannot open " + from);
    // A conversion that fails is not thrown: its error, consumed count and partial output come
    // back in the result for the caller to check.
    call_result r = convert(m, cd, input, room);
    m.close(cd);
    return r;
}

// The same text in each source set the modules read.
struct encoded_text {
    const char *set;
    bytes input;
};

// Derives each variant from two sample files. Plain "UTF-16" gets big-endian bytes because that is
// its order without a mark; the FF FE entry shows the mark overriding that default.
std::vector<encoded_text> sample_in_every_set() {
    const bytes utf8 = file_bytes(ICV_EXAMPLES_DIR "/sample.txt");
    const bytes le = file_bytes(ICV_EXAMPLES_DIR "/sample.ucs2le");
    return {
        {"UTF-8", utf8},
        {"UTF-8", bytes{0xEF, 0xBB, 0xBF} + utf8},
        {"UTF-16LE", le},
        {"UTF-16BE", swapped_units(le)},
        {"UTF-16", swapped_units(le)},
        {"UTF-16", bytes{0xFE, 0xFF} + swapped_units(le)},
        {"UTF-16", bytes{0xFF, 0xFE} + le},
    };
}

TEST(UtfModules, TheSampleConvertsAsTheUcs2leModuleConvertsIt) {
    const bytes expected = file_bytes(ICV_EXAMPLES_DIR "/sample.johap92");
    loaded_module ucs2(ICV_TEST_MODULE_PATH);
    void *cd = ucs2.open();
    const call_result reference =
        convert(ucs2, cd, file_bytes(ICV_EXAMPLES_DIR "/sample.ucs2le"), 4096);
    // Closed before the assertion because ASSERT_EQ returns from the test when it fails and would
    // leave the handle open.
    ucs2.close(cd);
    // Ties the reference to the stored file first, so a mismatch in the loop below points at the
    // UTF module and not at the UCS-2LE one.
    ASSERT_EQ(reference.output, expected);
    for (const encoded_text &t : sample_in_every_set()) {
        const call_result r = convert_once(t.set, t.input);
        EXPECT_EQ(r.result, 0u) << t.set;
        // A leading mark counts as consumed although it writes nothing: the marked UTF-8 input
        // consumes three bytes more than the plain one for the same output.
        EXPECT_EQ(r.consumed, t.input.size()) << t.set;
        // The length tells apart entries that share a set name, such as "UTF-16" with and without
        // a mark.
        EXPECT_EQ(r.output, reference.output) << t.set << ", " << t.input.size() << " bytes";
    }
}

// "A", U+1F600, "B" in each set, with the bytes of U+1F600 as written there.
struct beyond_bmp_case {
    const char *set;
    bytes input;
    // One NI--XX group for each source byte, in source order, so the two byte orders give
    // different strings. The mark of the "UTF-16" case is not part of the character and does not
    // appear.
    std::string hex;
};

TEST(UtfModules, CharactersBeyondU_FFFFAreNonIdentical) {
    const beyond_bmp_case cases[] = {
        {"UTF-8", {'A', 0xF0, 0x9F, 0x98, 0x80, 'B'}, "NI--F0NI--9FNI--98NI--80"},
        {"UTF-16LE", {'A', 0, 0x3D, 0xD8, 0x00, 0xDE, 'B', 0}, "NI--3DNI--D8NI--00NI--DE"},
        {"UTF-16BE", {0, 'A', 0xD8, 0x3D, 0xDE, 0x00, 0, 'B'}, "NI--D8NI--3DNI--DENI--00"},
        {"UTF-16",
         {0xFF, 0xFE, 'A', 0, 0x3D, 0xD8, 0x00, 0xDE, 'B', 0},
         "NI--3DNI--D8NI--00NI--DE"},
    };
    for (const beyond_bmp_case &c : cases) {
        // Built anew for each set because the hex row depends on c.hex.
        const struct {
            uint32_t flags;
            std::string output;
        } policies[] = {
            {0, "A?B"},
            {ICV_NON_ID_DISCARD, "AB"},
            {ICV_NON_ID_REPLACE_HEX, "A" + c.hex + "B"},
            {ICV_NON_ID_TRANSLITERATE, "A?B"},  // the plug-in of this copy is never there
        };
        for (const auto &p : policies) {
            const call_result r = convert_once(c.set, c.input, p.flags);
            // The count is of characters, not bytes or units: four UTF-8 bytes or a surrogate pair
            // add one, and a discarded character is counted too.
            EXPECT_EQ(r.result, 1u) << c.set << " " << p.flags;
            EXPECT_EQ(r.output, text(p.output)) << c.set << " " << p.flags;
        }
    }
}

// Ill-formed UTF-8, one maximal subpart at a time.
TEST(UtfModules, IllFormedUtf8IsHandledOneSubpartAtATime) {
    // E1 80 is a valid start cut short by 'b', so it is one subpart and gives one "?". C0 can't
    // start a character, A0 can't follow ED (a surrogate) and 90 can't follow F4 (above U+10FFFF),
    // so in those runs each byte stands alone, giving two, three and two marks.
    const bytes input = {'a',  0xE1, 0x80, 'b', 0xC0, 0xAF, 'c',
                         0xED, 0xA0, 0x80, 'd', 0xF4, 0x90, 'e'};
    const struct {
        uint32_t flags;
        std::string output;
    } cases[] = {
        {ICV_REPLACE_INVALID, "a?b??c???d??e"},
        {ICV_ILLEGAL_DISCARD, "abcde"},
        {ICV_ILLEGAL_REPLACE_HEX, "aIL--E1IL--80bIL--C0IL--AFcIL--EDIL--A0IL--80dIL--F4IL--90e"},
    };
    for (const auto &c : cases) {
        const call_result r = convert_once("UTF-8", input, c.flags);
        EXPECT_EQ(r.result, 0u) << "illegal input is not counted";
        EXPECT_EQ(r.output, text(c.output)) << c.flags;
    }
}

// With no flags set, the call fails with EILSEQ, keeps the output of the characters before the bad
// one and leaves the input position on the bad one's first byte.
TEST(UtfModules, IllegalInputStopsAtItsFirstByte) {
    const struct {
        const char *set;
        bytes input;
        // Offset in bytes from the start of the input, a mark included: FE FF and 'x' put the last
        // case at 4.
        size_t stop;
        // Bytes written, not characters: in the first case U+D55C takes two and 'x' one, which
        // makes 3.
        size_t written;
    } cases[] = {
        {"UTF-8", {0xED, 0x95, 0x9C, 'x', 0xE1, 0x80, 'b'}, 4, 3},
        {"UTF-8", {'x', 0xEF, 0xBB, 0xBF, 0xBF}, 4, 2},  // U+FEFF inside: "?"
        {"UTF-16LE", {'x', 0, 0x00, 0xD8, 'y', 0}, 2, 1},
        {"UTF-16LE", {'x', 0, 0x00, 0xDC, 0x00, 0xD8}, 2, 1},
        {"UTF-16BE", {0, 'x', 0xFF, 0xFE}, 2, 1},
        {"UTF-16", {0xFE, 0xFF, 0, 'x', 0xFF, 0xFE}, 4, 1},
    };
    for (const auto &c : cases) {
        const call_result r = convert_once(c.set, c.input);
        EXPECT_TRUE(r.failed()) << c.set;
        EXPECT_EQ(r.error, EILSEQ) << c.set;
        EXPECT_EQ(r.consumed, c.stop) << c.set;
        EXPECT_EQ(r.output.size(), c.written) << c.set;
    }
}

// A character split between two calls waits for the rest, at every split.
TEST(UtfModules, ACharacterSplitBetweenCallsWaits) {
    const struct {
        const char *set;
        bytes before;  // "<" in the set
        bytes character;
        bytes johap92;
    } cases[] = {
        {"UTF-8", {'<'}, {0xED, 0x95, 0x9C}, {0xD0, 0x65}},
        {"UTF-8", {'<'}, {0xF0, 0x9F, 0x98, 0x80}, {'?'}},
        {"UTF-16LE", {'<', 0}, {0x5C, 0xD5}, {0xD0, 0x65}},
        {"UTF-16LE", {'<', 0}, {0x3D, 0xD8, 0x00, 0xDE}, {'?'}},
        {"UTF-16BE", {0, '<'}, {0xD8, 0x3D, 0xDE, 0x00}, {'?'}},
        {"UTF-16", {0xFF, 0xFE, '<', 0}, {0x3D, 0xD8, 0x00, 0xDE}, {'?'}},
    };
    for (const auto &c : cases) {
        const bytes input = c.before + c.character;
        // Cuts inside the character only, so both calls get a part of it. Cut 2 of a surrogate
        // pair leaves a whole high surrogate, which must wait and not be taken for an unpaired
        // one.
        for (size_t cut = 1; cut < c.character.size(); ++cut) {
            loaded_module m(module_path(c.set));
            void *cd = m.open();
            const bytes head(input.begin(),
                             input.begin() + static_cast<long>(c.before.size() + cut));
            const call_result first = convert(m, cd, head, 64);
            EXPECT_TRUE(first.failed()) << c.set << " cut " << cut;
            EXPECT_EQ(first.error, EINVAL) << c.set << " cut " << cut;
            // The incomplete bytes are not consumed, though "<" before them is, together with the
            // mark in the "UTF-16" case.
            EXPECT_EQ(first.consumed, c.before.size()) << c.set << " cut " << cut;
            // Starts at the consumed count, not at the cut, so the second call sees the character
            // from its first byte. It must use the same handle: the "UTF-16" rest has no mark and
            // relies on the order found in the first call.
            const bytes rest(input.begin() + static_cast<long>(first.consumed), input.end());
            const call_result second = convert(m, cd, rest, 64);
            m.close(cd);
            EXPECT_EQ(first.output + second.output, bytes{'<'} + c.johap92)
                << c.set << " cut " << cut;
            EXPECT_EQ(second.consumed, rest.size()) << c.set << " cut " << cut;
        }
    }
}

TEST(UtfModules, AnIncompleteLastCharacterInAOneShotCall) {
    loaded_module m(module_path("UTF-8"));
    bytes input = {'a', 0xED, 0x95};
    const auto one_shot = [&](int flags) {
        std::vector<char> out(16);
        size_t inlen = input.size(), outlen = out.size();
        // Cleared so that the EINVAL checked below can't be left over from an earlier call.
        errno = 0;
        const size_t r =
            m.iconvstr(reinterpret_cast<char *>(input.data()), &inlen, out.data(), &outlen, flags);
        // On return outlen holds the room left, so the text written is the 16 bytes less that.
        return std::pair{r, std::string(out.data(), out.size() - outlen)};
    };
    const auto [stopped, before] = one_shot(0);
    EXPECT_EQ(stopped, static_cast<size_t>(-1));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(before, "a");
    // No later call can bring the missing byte here, so under this flag ED 95 is replaced as one
    // unit and gives a single "?".
    EXPECT_EQ(one_shot(ICV_REPLACE_INVALID).second, "a?");
}

// U+FEFF is a byte-order mark only before the text's first character (and
// again after a reset); between characters it is a character JOHAP92
// lacks, counted and handled by the policy, so that "ad", U+FEFF, "min"
// cannot pass as "admin".
TEST(UtfModules, U_FEFFInsideTheTextIsACharacter) {
    // Encodes the units by hand and adds no mark of its own, so U+FEFF appears only where the text
    // has it. U+FEFF becomes EF BB BF in UTF-8. There is no two-byte branch, so texts must keep to
    // ASCII or to units from U+0800 up, surrogates excepted.
    const auto in_set = [](const std::string &set, std::u16string units) {
        bytes b;
        for (const char16_t unit : units) {
            if (set == "UTF-8") {
                const uint32_t u = unit;
                if (u < 0x80)
                    b.push_back(static_cast<unsigned char>(u));
                else  // the units used here are all below U+10000
                    b = b + bytes{static_cast<unsigned char>(0xE0 | u >> 12),
                                  static_cast<unsigned char>(0x80 | (u >> 6 & 0x3F)),
                                  static_cast<unsigned char>(0x80 | (u & 0x3F))};
            } else {
                const auto hi = static_cast<unsigned char>(unit >> 8);
                const auto lo = static_cast<unsigned char>(unit & 0xFF);
                // Plain "UTF-16" takes the big-endian branch, which the module assumes without a
                // mark.
                b = b + (set == "UTF-16LE" ? bytes{lo, hi} : bytes{hi, lo});
            }
        }
        return b;
    };
    const struct {
        std::u16string text;
        uint32_t flags;
        std::string written;
        size_t counted;
    } cases[] = {
        {u"ad\uFEFFmin", 0, "ad?min", 1},
        {u"ad\uFEFFmin", ICV_NON_ID_DISCARD, "admin", 1},
        {u"ad\uFEFFmin", ICV_NON_ID_REPLACE_HEX, "", 1},  // the hex string checked below
        {u"\uFEFFadmin", 0, "admin", 0},
        {u"admin\uFEFF", 0, "admin?", 1},
        {u"a\uFEFF\uFEFFb", 0, "a??b", 2},
    };
    for (const char *set : {"UTF-8", "UTF-16LE", "UTF-16BE", "UTF-16"}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(set) + " flags " + std::to_string(c.flags));
            const call_result r = convert_once(set, in_set(set, c.text), c.flags);
            ASSERT_FALSE(r.failed());
            EXPECT_EQ(r.result, c.counted);
            // The hex text differs by set, so only the property that matters is checked: something
            // still stands between "ad" and "min".
            if (c.flags == ICV_NON_ID_REPLACE_HEX)
                EXPECT_EQ(std::string(r.output.begin(), r.output.end()).find("admin"),
                          std::string::npos);
            else
                EXPECT_EQ(r.output, text(c.written));
        }
        // After a reset the next text may begin with its own mark again.
        loaded_module m(module_path(set));
        void *cd = m.open();
        const bytes marked = in_set(set, u"\uFEFFab");
        EXPECT_EQ(convert(m, cd, marked, 16).output, text("ab")) << set;
        // Same bytes and same handle as the call before: what changed is that text has already
        // passed, so the mark now converts to "?".
        EXPECT_EQ(convert(m, cd, marked, 16).output, text("?ab")) << set << ": inside the text";
        EXPECT_EQ(reset(m, cd, 16).result, 0u);
        EXPECT_EQ(convert(m, cd, marked, 16).output, text("ab")) << set << ": after a reset";
        m.close(cd);
    }
}

// A UTF-16 byte-order mark is decided on both of its bytes: FF or FE
// followed by anything else is text in the default order (big-endian),
// and a mark split between calls waits for its second byte.
TEST(UtfModules, AUtf16MarkIsDecidedOnBothOfItsBytes) {
    // The same characters through the UCS-2LE module, for what JOHAP92 makes of them.
    const auto johap92_of = [](const bytes &ucs2le) {
        // Takes the expected bytes from another module, so the table below needs no JOHAP92 codes
        // written out.
        loaded_module m(ICV_MODULE_DIR "/UCS-2LE%JOHAP92.so");
        void *cd = m.open();
        const call_result r = convert(m, cd, ucs2le, 64);
        m.close(cd);
        return r.output;
    };
    const struct {
        bytes input;
        bytes as_ucs2le;
    } whole[] = {
        {{0xFF, 0x41, 0x00, 0x42}, {0x41, 0xFF, 0x42, 0x00}},  // U+FF41, "B"
        {{0xFE, 0x41, 0x00, 0x42}, {0x41, 0xFE, 0x42, 0x00}},  // U+FE41, "B"
        {{0xFF, 0xFE, 0x41, 0x00}, {0x41, 0x00}},
        {{0xFE, 0xFF, 0x00, 0x41}, {0x41, 0x00}},
    };
    for (const auto &c : whole) {
        const bytes want = johap92_of(c.as_ucs2le);
        EXPECT_EQ(convert_once("UTF-16", c.input).output, want);
        // Split after the first byte: that call waits, the next decides.
        loaded_module m(module_path("UTF-16"));
        void *cd = m.open();
        const call_result first = convert(m, cd, {c.input[0]}, 16);
        EXPECT_TRUE(first.failed());
        EXPECT_EQ(first.error, EINVAL);
        EXPECT_EQ(first.consumed, 0u);
        // The first call consumed nothing, so the whole input is given again, first byte included.
        const call_result second = convert(m, cd, c.input, 16);
        EXPECT_FALSE(second.failed());
        EXPECT_EQ(second.output, want);
        m.close(cd);
    }
}

TEST(UtfModules, AResetLetsTheNextTextCarryItsOwnMark) {
    loaded_module m(module_path("UTF-16"));
    void *cd = m.open();
    EXPECT_EQ(convert(m, cd, {0xFF, 0xFE, 'a', 0}, 16).output, text("a"));
    // Read in the default order these bytes would be U+6200, so getting "b" shows that the handle
    // keeps the order from the mark.
    EXPECT_EQ(convert(m, cd, {'b', 0}, 16).output, text("b")) << "the order holds";
    EXPECT_EQ(reset(m, cd, 16).result, 0u);
    // If little-endian had outlived the reset, 00 63 would be read as U+6300 and not "c".
    EXPECT_EQ(convert(m, cd, {0, 'c'}, 16).output, text("c")) << "big-endian without a mark";
    m.close(cd);
}

}  // namespace
