// The detector on small fixtures: marks, each set's telling codes, what is
// no Korean text, prefixes cut inside a character, and the C interface.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "johap92conv/icv_host.hpp"
#include "tests/detect/corpus.h"

namespace {

using namespace icv::test;
using namespace std::string_literals;

template <typename Encode>
std::string encoded(const std::u32string &text, Encode encode) {
    std::string bytes;
    for (const char32_t c : text)
        bytes += encode(static_cast<uint32_t>(c));
    return bytes;
}

std::string euc_kr(const std::u32string &text) {
    return encoded(text, [](uint32_t u) { return ksx1001_data::get().euc_kr(u); });
}
std::string cp949(const std::u32string &text) {
    return encoded(text, [](uint32_t u) { return ksx1001_data::get().cp949(u); });
}
std::string johab_text(const std::u32string &text) {
    return encoded(text, johab);
}

TEST(Detect, NamesTheSetOfEachKindOfText) {
    struct {
        const char *name;
        std::string bytes;
        const char *set;
        const char *in_reason;
    } const cases[] = {
        {"UTF-8 mark before Johab bytes", "\xEF\xBB\xBF" + johab_text(U"한국어"), "UTF-8",
         "byte-order mark EF BB BF"},
        {"little-endian mark", "\xFF\xFE\x00\xAC"s, "UTF-16LE", "FF FE"},
        {"big-endian mark", "\xFE\xFF\xAC\x00"s, "UTF-16BE", "FE FF"},
        {"no bytes", "", "ASCII", "no bytes"},
        {"ASCII", "hello, world\n", "ASCII", "every byte is ASCII"},
        {"EUC-KR", euc_kr(U"한국어 문서입니다."), "EUC-KR", "CP949 reads it too"},
        {"CP949 extension code", cp949(U"똠방각하 만세"), "CP949",
         "outside KS X 1001 (the first at offset 0)"},
        {"Johab", johab_text(U"한국어 문서입니다."), "JOHAP92", "valid Johab"},
        {"Johab of syllables outside the 2350", johab_text(U"똠똥 뷁"), "JOHAP92", "valid Johab"},
        {"UTF-8 Korean", encoded(U"한국어", utf8), "UTF-8", "3 Hangul syllables"},
        {"UTF-8 Western", encoded(U"café crème", utf8), "UTF-8", "2 multibyte"},
        {"UTF-16LE without a mark",
         encoded(U"한국어 text", [](uint32_t u) { return utf16(u, false); }), "UTF-16LE",
         "read little-endian"},
        {"UTF-16BE without a mark",
         encoded(U"한국어 text", [](uint32_t u) { return utf16(u, true); }), "UTF-16BE",
         "read big-endian"},
        {"Latin-1", "Ça va très bien, merci. D\xE9j\xE0 vu.", "unknown", "no set fits"},
        {"CP1252", "\x93Voil\xE0\x94 \x96 l\x92\xE9t\xE9 est fini\x85", "unknown", "no set fits"},
        {"binary",
         "\x7F"
         "ELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x03\x00\x3E\x00"s,
         "unknown", "no set fits"},
        {"a lone FF is no mark",
         "\xFF"
         "abc",
         "unknown", "no set fits"},
        // Korean beside Latin letters is still Korean; Hanja in runs too.
        {"English words beside Hangul, Johab", johab_text(U"어제 TV를 보다가 CD를 샀다."),
         "JOHAP92", "valid Johab"},
        {"markup, EUC-KR", euc_kr(U"<p>안녕하세요</p><a href=\"index.html\">홈</a>"), "EUC-KR",
         "in KS X 1001"},
        {"Hanja, EUC-KR", euc_kr(U"大韓民國 憲法 第1條 大韓民國은 民主共和國이다."), "EUC-KR",
         "Hanja"},
    };
    for (const auto &c : cases) {
        const icv::detection d = icv::detect(c.bytes);
        EXPECT_EQ(d.set, c.set) << c.name << ": " << d.reason;
        EXPECT_NE(d.reason.find(c.in_reason), std::string::npos) << c.name << ": " << d.reason;
        EXPECT_GE(d.confidence, d.known() ? 50 : 0) << c.name;
        EXPECT_LE(d.confidence, 100) << c.name;
    }
}

TEST(Detect, SaysWhereTheOtherReadingFails) {
    // 국 is 0xB1B9 in EUC-KR; as Johab, B1 B9 has no vowel.
    const icv::detection d = icv::detect(euc_kr(U"가 한국"));
    EXPECT_EQ(d.set, "EUC-KR");
    EXPECT_NE(d.reason.find("as Johab the first illegal byte would be at offset"),
              std::string::npos)
        << d.reason;
    const icv::detection j = icv::detect(johab_text(U"한국어 문서"));
    EXPECT_NE(j.reason.find("among the 2350 of KS X 1001; as CP949"), std::string::npos)
        << j.reason;
}

// The detector reads a window past the first byte that is not ASCII text,
// and at most a limit; a character cut where it stops reading is no fault
// then, but it is at the true end of a text.
TEST(Detect, ACharacterCutAtTheEndOfWhatIsReadIsNoFault) {
    const size_t window = ICV_HOST_DETECT_WINDOW, limit = ICV_HOST_DETECT_LIMIT;
    struct {
        const char *name;
        std::string character;
        const char *set;
    } const cases[] = {
        {"UTF-8 syllable", encoded(U"한", utf8), "UTF-8"},
        {"Johab syllable", johab(U'한'), "JOHAP92"},
        {"EUC-KR syllable", euc_kr(U"한"), "EUC-KR"},
    };
    for (const auto &c : cases) {
        // At the end of the window, and at the limit after ASCII.
        for (const size_t ascii : {size_t{0}, limit - window}) {
            const std::string word = c.character + c.character + " ";
            std::string text(ascii, 'a');
            while (text.size() < ascii + window - 1)
                text += word.size() <= ascii + window - 1 - text.size() ? word : " ";
            for (size_t keep = 1; keep < c.character.size(); ++keep) {
                const std::string cut = text + c.character.substr(0, keep) + "more";
                const icv::detection d = icv::detect(cut);
                EXPECT_EQ(d.set, c.set) << c.name << " after " << ascii << ": " << d.reason;
                // EUC-KR is read on to the limit, for CP949's extension codes.
                const size_t read =
                    d.set == "EUC-KR" ? std::min(cut.size(), limit) : ascii + window;
                EXPECT_EQ(d.examined, read) << c.name;
                EXPECT_EQ(d.reason.find("the rest was not read") != std::string::npos,
                          cut.size() > read)
                    << d.reason;
            }
        }
        const std::string short_text = c.character + c.character + " " + c.character + " ";
        const icv::detection whole = icv::detect(short_text + c.character.substr(0, 1));
        EXPECT_NE(whole.set, c.set) << c.name << " cut at the true end: " << whole.reason;
    }
}

// Past the window the detector still looks for the codes that make EUC-KR
// text CP949, so that the name fits the whole prefix.
TEST(Detect, ACP949CodePastTheWindowMakesItCP949) {
    std::string text;
    while (text.size() < 2 * ICV_HOST_DETECT_WINDOW)
        text += euc_kr(U"한국어 문서입니다. ");
    EXPECT_EQ(icv::detect(text).set, "EUC-KR");
    const icv::detection d = icv::detect(text + cp949(U"똠방각하"));
    EXPECT_EQ(d.set, "CP949");
    EXPECT_NE(d.reason.find("is a CP949 extension code"), std::string::npos) << d.reason;
}

TEST(Detect, CInterfaceRefusesMissingPlaces) {
    icv_host_detection d{};
    errno = 0;
    EXPECT_EQ(icv_host_detect("x", 1, nullptr), -1);
    EXPECT_EQ(errno, EINVAL);
    errno = 0;
    EXPECT_EQ(icv_host_detect(nullptr, 3, &d), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(icv_host_detect(nullptr, 0, &d), 0);
    EXPECT_STREQ(d.set, "ASCII");
}

// The tests' CP949 writer follows the Unified Hangul Code's layout; where
// the C library has a CP949 converter, it must agree on every syllable.
TEST(DetectCorpus, CP949WriterAgreesWithTheCLibrary) {
    iconv_t cd = iconv_open("CP949", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        GTEST_SKIP() << "the C library has no CP949 converter";
    for (uint32_t u = 0xAC00; u <= 0xD7A3; ++u) {
        std::string in = utf8(u);
        char out[8];
        char *inp = in.data(), *outp = out;
        size_t inleft = in.size(), outleft = sizeof out;
        ASSERT_NE(iconv(cd, &inp, &inleft, &outp, &outleft), static_cast<size_t>(-1)) << u;
        ASSERT_EQ(std::string(out, outp), ksx1001_data::get().cp949(u)) << std::hex << u;
    }
    iconv_close(cd);
}

}  // namespace
