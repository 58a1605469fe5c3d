// The fast paths of the UTF pairs (at each level) against the copies of the
// same modules that convert character by character: every call must give
// the same result, errno, consumed input, output bytes and room.
#include <gtest/gtest.h>

#include <cctype>
#include <deque>
#include <ostream>
#include <random>
#include <string>

#include "encodings/JOHAP92.h"
#include "generic_iconv/generic_iconv.h"
#include "tests/fastpath/call_comparison.h"
#include "tests/fastpath/call_script.h"
#include "tests/fastpath/capped_modules.h"
#include "tests/fastpath/lane_sweep.h"
#include "tests/support/loaded_module.h"

using namespace icv::test;

namespace {

enum class form { utf8, utf16le, utf16, johap92 };

struct pair_copies {
    const char *module;  // file name in each level's folder
    form source;
};

constexpr pair_copies pairs[] = {
    {"UTF-8%JOHAP92.so", form::utf8},       {"UTF-16LE%JOHAP92.so", form::utf16le},
    {"UTF-16%JOHAP92.so", form::utf16},     {"JOHAP92%UTF-8.so", form::johap92},
    {"JOHAP92%UTF-16LE.so", form::johap92}, {"JOHAP92%UTF-16.so", form::johap92},
};

// Characters on both sides of every class the fast paths and the loop tell
// apart: ASCII, the hex-string letters, NUL, the mark, syllables, table
// characters of two and three UTF-8 bytes, the user-defined area, what
// JOHAP92 lacks (beyond U+FFFF too).
constexpr uint32_t pool[] = {'a',    'z',    ' ',    '.',    'I',    'L',     '-',      'N',
                             '0',    '9',    'A',    'F',    'f',    0,       0x7F,     0x80,
                             0x7FF,  0x800,  0xFEFF, 0xAC00, 0xD7A3, 0xB098,  0xD7A4,   0xABFF,
                             0x00A1, 0x3000, 0x3131, 0x3400, 0x4E00, 0xFF5E,  0xF700,   0xF7BB,
                             0xF7BC, 0x30FB, 0x00E9, 0x20AC, 0xFFFD, 0x1F600, 0x10FFFF, 0xE000};

// JOHAP92 pieces: ASCII, the hex-string letters, NUL, syllables, the
// compatibility jamo, symbols, Hanja, the user-defined area.
const std::vector<bytes> johap92_pieces = {
    {'a'},        {' '},        {'I'},        {'L'},        {'-'},        {'N'},
    {'4'},        {'f'},        {0},          {0x88, 0x61}, {0xD3, 0xBD}, {0xD0, 0x65},
    {0x88, 0x41}, {0x84, 0x61}, {0x84, 0x44}, {0xDA, 0xA1}, {0xD9, 0xAE}, {0xF1, 0x79},
    {0xD8, 0x31}, {0xD8, 0xFE}, {0xD9, 0x34}, {0xE0, 0xD0}, {0xD9, 0x31}};

void append(bytes &b, uint32_t u, form f) {
    if (f == form::johap92) {
        // Syllables by their code, everything else as an ASCII letter.
        const uint32_t code =
            u >= 0xAC00 && u <= 0xD7A3 ? icv::johap92::syllable_code(u) : 'a' + u % 26;
        if (code > 0x7F)
            b.push_back(static_cast<unsigned char>(code >> 8));
        b.push_back(static_cast<unsigned char>(code));
        return;
    }
    if (f == form::utf8) {
        if (u < 0x80) {
            b.push_back(static_cast<unsigned char>(u));
        } else if (u < 0x800) {
            b.push_back(static_cast<unsigned char>(0xC0 | u >> 6));
            b.push_back(static_cast<unsigned char>(0x80 | (u & 0x3F)));
        } else if (u < 0x10000) {
            b.push_back(static_cast<unsigned char>(0xE0 | u >> 12));
            b.push_back(static_cast<unsigned char>(0x80 | (u >> 6 & 0x3F)));
            b.push_back(static_cast<unsigned char>(0x80 | (u & 0x3F)));
        } else {
            b.push_back(static_cast<unsigned char>(0xF0 | u >> 18));
            b.push_back(static_cast<unsigned char>(0x80 | (u >> 12 & 0x3F)));
            b.push_back(static_cast<unsigned char>(0x80 | (u >> 6 & 0x3F)));
            b.push_back(static_cast<unsigned char>(0x80 | (u & 0x3F)));
        }
        return;
    }
    const auto unit = [&](uint32_t x) {
        b.push_back(static_cast<unsigned char>(x & 0xFF));
        b.push_back(static_cast<unsigned char>(x >> 8));
    };
    if (u < 0x10000) {
        unit(u);
    } else {
        unit(0xD800 + ((u - 0x10000) >> 10));
        unit(0xDC00 + ((u - 0x10000) & 0x3FF));
    }
}

// Ill-formed pieces of each form.
const std::vector<bytes> &illegal_pieces(form f) {
    static const std::vector<bytes> utf8 = {{0xE1, 0x80},
                                            {0xC0},
                                            {0x80},
                                            {0xED, 0xA0, 0x80},
                                            {0xF4, 0x90, 0x80, 0x80},
                                            {0xFF},
                                            {0xE0, 0x80, 0x80},
                                            {0xEF, 0xBB},
                                            {0xF0, 0x8F, 0xBF, 0xBF},
                                            {0xF5, 0x80, 0x80, 0x80}};
    static const std::vector<bytes> utf16 = {
        {0x00, 0xD8}, {0x00, 0xDC}, {0xFF, 0xFF}, {0xFE, 0xFF}};
    return f == form::utf8 ? utf8 : utf16;
}

// The behaviour bits, rooms and steps of these pairs' scripts.
const script_shape shape{
    .behaviour_bits = {ICV_IGNORE_NULL, ICV_REPLACE_INVALID, ICV_ILLEGAL_DISCARD,
                       ICV_ILLEGAL_REPLACE_HEX, ICV_ILLEGAL_RESTORE_HEX, ICV_NON_ID_DISCARD,
                       ICV_NON_ID_REPLACE_HEX, ICV_NON_ID_RESTORE_HEX, ICV_NON_ID_TRANSLITERATE},
    .rooms = {{0, 1, 0, 0, 3}, {0, 1, 0, 1, 1}, {1, 2, 0, 0, 4}, {12, 1, 16, 0, 1}},
    .steps = 30,
    .reset_room = 8,
    .new_behaviour = true,
};

struct generator : random_source {
    using random_source::random_source;

    bytes input(form f) {
        bytes b;
        if (f == form::utf16 && below(4) != 0)
            b = {0xFF, 0xFE};  // mostly little-endian, which the fast path takes
        const size_t length = below(4) == 0 ? below(300) : below(30);
        for (size_t n = 0; n < length; ++n) {
            const size_t kind = below(12);
            if (kind == 0) {
                const auto &pieces = illegal_pieces(f);
                const bytes &p = pieces[below(pieces.size())];
                b.insert(b.end(), p.begin(), p.end());
            } else if (kind <= 2) {
                // Stretches long enough for whole blocks.
                const bool hangul = below(2) == 0;
                for (size_t k = below(70); k > 0; --k)
                    append(b,
                           hangul ? 0xAC00 + static_cast<uint32_t>(below(11172))
                                  : 'a' + static_cast<uint32_t>(below(26)),
                           f);
            } else if (f == form::johap92) {
                const bytes &p = johap92_pieces[below(johap92_pieces.size())];
                b.insert(b.end(), p.begin(), p.end());
            } else {
                append(b, pool[below(std::size(pool))], f);
            }
        }
        if (below(8) == 0 && !b.empty())
            b.pop_back();  // a cut last character
        return b;
    }
};

// The copy that converts character by character, then the built module at
// every level.
struct copies {
    loaded_module reference;
    capped_modules fast;
    std::vector<const loaded_module *> levels;  // [0] the reference
    std::vector<std::string> names;             // of each in levels
    std::vector<level_copy> level_copies;       // the levels alone
    explicit copies(const pair_copies &p)
        : reference(std::string(ICV_UTF_REFERENCE_DIR) + "/" + p.module),
          fast(std::string(ICV_MODULE_DIR) + "/" + p.module) {
        levels.push_back(&reference);
        names.push_back("loop");
        for (const capped_module &m : fast.levels()) {
            levels.push_back(m.module.get());
            names.push_back(m.level);
            level_copies.push_back({m.level, m.module.get()});
        }
    }
};

void run_script(const copies &c, form f, unsigned seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    generator gen(seed);
    const uint32_t word = gen.behaviour(shape);
    const bytes input = gen.input(f);
    run_script(gen, shape, input, word, c.reference, c.level_copies);
}

void PrintTo(const pair_copies &p, std::ostream *os) {
    *os << p.module;
}

// One test per pair, each within the time limit of one test.
class UtfFastPathScripts : public ::testing::TestWithParam<pair_copies> {};

TEST_P(UtfFastPathScripts, MatchesTheCharacterLoopOnRandomCallSequences) {
    const copies c(GetParam());
    for (unsigned seed = 1; seed <= 10000 && !HasFatalFailure(); ++seed)
        run_script(c, GetParam().source, seed);
}

// The module's file name as a test's name: "UTF_8_JOHAP92".
std::string pair_name(const ::testing::TestParamInfo<pair_copies> &info) {
    std::string name = info.param.module;
    name.erase(name.rfind(".so"));
    for (char &ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Pairs, UtfFastPathScripts, ::testing::ValuesIn(pairs), pair_name);

// One call on a fresh conversion of each copy, all as the loop's.
::testing::AssertionResult every_level_converts_alike(const copies &c, const bytes &input,
                                                      size_t room, uint32_t word) {
    std::vector<call_result> got;
    for (const loaded_module *m : c.levels) {
        conversion s(*m, word);
        got.push_back(convert(s.m, s.cd, input, room));
    }
    for (size_t k = 1; k < got.size(); ++k)
        if (!same(got[0], got[k]))
            return ::testing::AssertionFailure()
                   << c.names[k] << ": " << describe(got[k]) << "\nloop " << describe(got[0]);
    return ::testing::AssertionSuccess();
}

// Every character of the pool and every ill-formed piece inside a run of
// ASCII or Hangul, at rooms around its output.
TEST(UtfFastPath, MatchesTheCharacterLoopForEveryCharacterAtEveryRoom) {
    for (const pair_copies &p : pairs) {
        const copies c(p);
        std::vector<bytes> middles = illegal_pieces(p.source);
        if (p.source == form::johap92) {
            middles.insert(middles.end(), johap92_pieces.begin(), johap92_pieces.end());
        } else {
            for (uint32_t u : pool) {
                bytes b;
                append(b, u, p.source);
                middles.push_back(b);
            }
        }
        for (const bytes &middle : middles) {
            for (const uint32_t around : {uint32_t{'a'}, uint32_t{0xD55C}}) {
                bytes input = p.source == form::utf16 ? bytes{0xFF, 0xFE} : bytes{};
                for (int k = 0; k < 40; ++k)
                    append(input, around, p.source);
                // Rooms from just before the middle's output to past it.
                conversion prefix(c.reference, 0);
                const size_t before = convert(prefix.m, prefix.cd, input, 1024).output.size();
                input.insert(input.end(), middle.begin(), middle.end());
                for (int k = 0; k < 40; ++k)
                    append(input, around, p.source);
                for (const uint32_t word :
                     {0u, uint32_t{ICV_NON_ID_REPLACE_HEX | ICV_ILLEGAL_DISCARD}}) {
                    for (size_t room = before - 2; room <= before + 30; ++room)
                        ASSERT_TRUE(every_level_converts_alike(c, input, room, word))
                            << p.module << " room " << room;
                }
            }
        }
    }
}

// Each of `pieces` at every place of the first windows, between repeats of
// each filler, at every level, the scalar one included.
void pieces_at_every_place(const std::vector<bytes> &pieces,
                           const std::vector<std::vector<uint32_t>> &fillers) {
    const copies c(pairs[0]);
    ASSERT_EQ(c.names.size(), 1 + c.fast.levels().size());
    for (const bytes &piece : pieces) {
        for (const std::vector<uint32_t> &characters : fillers) {
            bytes filler;
            for (const uint32_t u : characters)
                append(filler, u, form::utf8);
            for (size_t at = 0; at < 80; ++at) {
                bytes input;
                for (size_t k = 0; k < at; ++k)
                    input.insert(input.end(), filler.begin(), filler.end());
                input.insert(input.end(), piece.begin(), piece.end());
                for (size_t k = 0; k < 80; ++k)
                    input.insert(input.end(), filler.begin(), filler.end());
                for (const uint32_t word :
                     {0u, uint32_t{ICV_ILLEGAL_REPLACE_HEX | ICV_NON_ID_REPLACE_HEX}})
                    ASSERT_TRUE(every_level_converts_alike(c, input, 4 * input.size(), word))
                        << "piece " << std::hex << int{piece[0]} << " " << int{piece[1]} << " "
                        << int{piece[2]} << " of " << std::dec << piece.size() << " after " << at
                        << " of U+" << std::hex << characters[0];
            }
        }
    }
}

// Four-byte sequences at every place of the first windows, among ASCII and
// among Hangul: those of U+10000 to U+10FFFF (which JOHAP92 lacks), and the
// overlong, out-of-range and cut ones that are illegal.
TEST(UtfFastPath, FourByteSequencesAtEveryPlaceAsTheCharacterLoopDoes) {
    pieces_at_every_place(
        {
            {0xF0, 0x90, 0x80, 0x80},
            {0xF4, 0x8F, 0xBF, 0xBF},  // U+10000, U+10FFFF
            {0xF0, 0x80, 0x80, 0x80},
            {0xF0, 0x8F, 0xBF, 0xBF},  // overlong
            {0xF0, 0x80, 0x80, 0xAF},  // overlong '/'
            {0xF4, 0x90, 0x80, 0x80},
            {0xF4, 0xBF, 0xBF, 0xBF},  // past U+10FFFF
            {0xF5, 0x80, 0x80, 0x80},
            {0xF7, 0xBF, 0xBF, 0xBF},  // no such lead
            {0xF8, 0x88, 0x80, 0x80},
            {0xF0, 0x90, 0x80},  // five-byte lead, cut
        },
        {{'a'}, {0xD55C}});
}

// Table characters (one, and more in a row than a window writes one by
// one), three-byte characters the windows leave, and bytes that end a
// character too early, at every place among ASCII, Hangul, and Hangul
// between ASCII, whose five bytes put the syllables at every place of a
// window and either byte of a lane.
TEST(UtfFastPath, TableCharactersAndMisfitsAtEveryPlaceAsTheCharacterLoopDoes) {
    std::vector<bytes> pieces;
    for (const std::vector<uint32_t> &characters :
         std::vector<std::vector<uint32_t>>{{0x3000, 'a'},
                                            {0x4E00, 0x3131},
                                            {0xFF5E, 0xFF5E, 0xFF5E, 0xFF5E, 0xFF5E, 0xFF5E},
                                            {0x00B7, 'a'},
                                            {0xFEFF, 'a'},
                                            {0xE000, 'a'}}) {
        bytes piece;
        for (const uint32_t u : characters)
            append(piece, u, form::utf8);
        pieces.push_back(piece);
    }
    for (const bytes &misfit : std::vector<bytes>{{0xEA, 0xB0, 'a'},
                                                  {0x80, 'a', 'a'},
                                                  {0xED, 0xA0, 0x80},
                                                  {0xE0, 0x80, 0x80},
                                                  {0xFF, 'a', 'a'}})
        pieces.push_back(misfit);
    pieces_at_every_place(pieces, {{'a'}, {0xD55C}, {0xD55C, ' ', 'a'}});
}

// Korean prose: words of ASCII or Hangul a few characters long, with now
// and then a table character, another class from the pool or an ill-formed
// piece, so that every kind of character stands at every place of a block
// and across block ends. Converted from each of the first 40 bytes, whole
// and with the room cut short, both with and without a policy for what
// JOHAP92 lacks.
bytes korean_prose(form f, unsigned seed) {
    generator gen(seed);
    constexpr uint32_t table_characters[] = {0x4E00, 0x9FA5, 0x3000, 0x3131, 0x00B7,
                                             0x2500, 0x3400, 0xFF5E, 0xF700, 0x00A1};
    bytes b;
    while (b.size() < 600) {
        const bool hangul = gen.below(2) == 0;
        for (size_t k = 2 + gen.below(6); k > 0; --k) {
            const size_t kind = gen.below(40);
            if (kind == 0) {
                append(b, pool[gen.below(std::size(pool))], f);
            } else if (kind == 1 && f != form::johap92) {
                const bytes &p = illegal_pieces(f)[gen.below(illegal_pieces(f).size())];
                b.insert(b.end(), p.begin(), p.end());
            } else if (kind <= 4) {
                append(b, table_characters[gen.below(std::size(table_characters))], f);
            } else {
                append(b,
                       hangul ? 0xAC00 + static_cast<uint32_t>(gen.below(11172))
                              : 'a' + static_cast<uint32_t>(gen.below(26)),
                       f);
            }
        }
        append(b, gen.below(8) == 0 ? '.' : ' ', f);
    }
    return b;
}

TEST(UtfFastPath, MatchesTheCharacterLoopOnKoreanProseFromEveryStart) {
    for (const pair_copies &p : pairs) {
        if (p.source == form::utf16)
            continue;  // its mark makes every start but the first another text
        const copies c(p);
        for (unsigned seed = 1; seed <= 20; ++seed) {
            const bytes text = korean_prose(p.source, seed);
            for (size_t start = 0; start < 40; ++start) {
                const bytes input(text.begin() + static_cast<long>(start), text.end());
                for (const uint32_t word : {0u, uint32_t{ICV_NON_ID_REPLACE_HEX}}) {
                    for (const size_t room : {input.size() * 3, input.size() / 2 + start})
                        ASSERT_TRUE(every_level_converts_alike(c, input, room, word))
                            << p.module << " seed " << seed << " start " << start << " room "
                            << room;
                }
            }
        }
    }
}

// JOHAP92 to UTF-8 packs a block's characters eight positions at a time by
// where syllables lead, and stores the units of a block with a table
// character or a stop first: every piece, and codes without a character, at
// every lane of each level's first block and on both sides of it, among
// ASCII, syllables, symbols of two bytes of UTF-8 and Hanja of three, with
// and without hex strings to restore (whose first letters stop the blocks).
TEST(UtfFastPath, JohapPiecesAtEveryLaneToUtf8) {
    const copies c(pairs[3]);
    ASSERT_STREQ(pairs[3].module, "JOHAP92%UTF-8.so");
    std::vector<bytes> pieces = johap92_pieces;
    pieces.insert(pieces.end(), {{0x88, 0x01}, {0x88, 0x7F}, {0xD4, 0x61}, {0x80}, {0xFF}});
    for (const uint32_t word : {0u, uint32_t{ICV_ILLEGAL_RESTORE_HEX}}) {
        for (const bytes &filler :
             {bytes{'a'}, bytes{0xB0, 0x98}, bytes{0xD9, 0xAE}, bytes{0xF1, 0x79}}) {
            // The loop converts the first character, then blocks start.
            std::vector<level_copy> levels;
            for (const auto &[name, block] : {std::pair{"ssse3", 16}, {"avx2", 64}, {"avx512", 64}})
                if (const loaded_module *m = c.fast.at(name))
                    levels.push_back({name, m, 1, block / filler.size()});
            const lane_sweep sweep(c.reference, levels, filler, word);
            for (const bytes &piece : pieces)
                EXPECT_EQ(sweep.difference(piece), "")
                    << "piece " << int{piece[0]} << " among " << int{filler[0]} << " word " << word;
        }
    }
}

TEST(UtfFastPath, MatchesTheCharacterLoopInOneShotCalls) {
    for (const pair_copies &p : pairs) {
        const copies c(p);
        generator gen(11);
        for (int i = 0; i < 3000; ++i) {
            const bytes input = gen.input(p.source);
            const size_t room = gen.room(shape, input.size());
            const int flags = static_cast<int>(gen.behaviour(shape));
            ASSERT_TRUE(one_shot_alike(input, room, flags, c.reference, c.level_copies))
                << p.module << " case " << i;
        }
    }
}

}  // namespace
