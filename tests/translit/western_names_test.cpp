// How much of a text of Western European names and typographic punctuation
// survives into JOHAP92: of the characters JOHAP92 lacks, the share that
// still becomes "?" once the plug-in transliterates.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/translit/translit_plugin.h"

using namespace icv::test;

namespace {

// The fixture's UTF-8 as UCS-2LE; it holds BMP characters only.
bytes ucs2le_of_utf8(const std::string &utf8) {
    std::vector<unsigned> units;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the sequence length. Four bytes would mean a character beyond the
        // BMP, which one UCS-2 unit cannot hold, so that is refused along with a sequence cut off
        // by the end of the text.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (length == 4 || i + length > utf8.size())
            throw std::runtime_error("the fixture must hold whole BMP characters");
        // The mask keeps the lead byte's payload bits, and each following byte adds six. For 0xE2
        // 0x82 0xAC the mask is 0x0F, and u goes from 0x2 to 0x82 to 0x20AC.
        unsigned u = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k)
            u = (u << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        units.push_back(u);
        i += length;
    }
    bytes b;
    for (unsigned u : units) {
        b.push_back(static_cast<unsigned char>(u & 0xFF));
        b.push_back(static_cast<unsigned char>(u >> 8));
    }
    return b;
}

std::string read_fixture() {
    std::ifstream in(ICV_WESTERN_NAMES, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " ICV_WESTERN_NAMES);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// "?" characters of JOHAP92 text: 0x3F is also a trail byte of two-byte
// codes, so the count walks whole characters.
std::size_t question_marks(const bytes &johap92) {
    std::size_t count = 0;
    // A byte from 0x80 on takes its trail byte with it, so 0xD9 0x3F 0x3F counts one question
    // mark, not two.
    for (std::size_t i = 0; i < johap92.size(); i += johap92[i] < 0x80 ? 1 : 2)
        count += johap92[i] == '?';
    return count;
}

TEST(WesternNames, UnderOnePercentOfTheLackingCharactersStayQuestionMarks) {
    const std::string utf8 = read_fixture();
    // Every "?" in the output must stand for a character that was replaced, which holds only if
    // the input has none.
    ASSERT_EQ(utf8.find('?'), std::string::npos) << "the fixture must not hold \"?\" itself";
    const bytes input = ucs2le_of_utf8(utf8);

    // With flags 0 the plug-in is not asked, so this run gives the baseline: its result is the
    // number of lacking characters, and each must appear as exactly one "?".
    translit_conversion plain(0);
    const call_result without = plain.convert(input, input.size() * 4);
    ASSERT_FALSE(without.failed());
    const std::size_t lacking = without.result;
    ASSERT_EQ(question_marks(without.output), lacking);
    // Besides keeping the sample meaningful, this rules out a division by zero in the percentage
    // below.
    ASSERT_GT(lacking, 500u) << "the fixture should lack plenty for JOHAP92";

    translit_conversion transliterating;
    // The room is 8 bytes for each two-byte input character, because a transliteration can be
    // longer than what it replaces.
    const call_result with = transliterating.convert(input, input.size() * 4);
    ASSERT_FALSE(with.failed());
    EXPECT_EQ(with.result, lacking) << "each lacking character counts once either way";
    EXPECT_EQ(with.consumed, input.size());
    const std::size_t left = question_marks(with.output);
    const double percent = 100.0 * static_cast<double>(left) / static_cast<double>(lacking);

    std::cout << "[ figure   ] " << input.size() / 2 << " characters, " << lacking
              << " lacking in JOHAP92, " << left << " still \"?\" with the plug-in (" << percent
              << " %)\n";
    RecordProperty("characters", static_cast<int>(input.size() / 2));
    RecordProperty("lacking", static_cast<int>(lacking));
    RecordProperty("question_marks", static_cast<int>(left));
    // The bound is strict: of 501 lacking characters 5 may stay (0.998 %), but 6 (1.2 %) fail.
    EXPECT_LT(percent, 1.0);
}

}  // namespace
