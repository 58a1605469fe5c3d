// Generates the transliteration plug-in's table: for every character that
// JOHAP92 lacks, the closest text that it has. The text comes from the
// hand-kept list in data/ and from the Unicode decompositions that ICU
// carries (NFKD with the combining marks taken off); JOHAP92's own mapping
// function decides what it has.
//
//   gen_translit_table DATA SOURCE
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "encodings/JOHAP92.h"
#include "plugins/translit/translit_table.h"

namespace {

using text = std::vector<uint32_t>;
using text_map = std::map<uint32_t, text>;

constexpr uint32_t last_code_point = 0x10FFFF;

[[noreturn]] void fail(const std::string &message) {
    std::cerr << "gen_translit_table: " << message << '\n';
    std::exit(1);
}

std::string code_name(uint32_t u) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(u));
    return name;
}

bool is_surrogate(uint32_t u) {
    return u >= 0xD800 && u <= 0xDFFF;
}

bool representable(uint32_t u) {
    uint32_t inc = 0;
    return icv::johap92::ucs4_to_johap92_inc(&inc, &u, sizeof u) > 0;
}

bool all_representable(const text &t) {
    return std::all_of(t.begin(), t.end(), representable);
}

// ---- The hand-kept list ----

// One line's result: U+XXXX values and "quoted ASCII" (no escapes), up to
// a # outside quotes.
std::optional<text> parse_result(std::istringstream &in) {
    text result;
    char ch;
    while (in >> ch && ch != '#') {
        if (ch == '"') {
            std::string ascii;
            // Without its closing quote the string runs into the line's end.
            if (!std::getline(in, ascii, '"') || in.eof())
                return std::nullopt;
            for (unsigned char c : ascii)
                if (c < 0x20 || c > 0x7E)
                    return std::nullopt;
            result.insert(result.end(), ascii.begin(), ascii.end());
        } else {
            in.putback(ch);
            std::string token;
            in >> token;
            if (token.size() < 6 || token.size() > 8 || token.compare(0, 2, "U+") != 0 ||
                token.find_first_not_of("0123456789ABCDEF", 2) != std::string::npos)
                return std::nullopt;
            result.push_back(static_cast<uint32_t>(std::stoul(token.substr(2), nullptr, 16)));
        }
    }
    return result;
}

void check_curated(const std::string &where, uint32_t key, const text &result) {
    if (key > last_code_point || is_surrogate(key))
        fail(where + ": " + code_name(key) + " is no character");
    if (representable(key))
        fail(where + ": JOHAP92 has " + code_name(key) + " itself");
    if (result.size() > icv::translit::max_result_values)
        fail(where + ": more than 8 values");
    for (uint32_t v : result)
        if (!representable(v))
            fail(where + ": JOHAP92 lacks " + code_name(v) + " of the result");
}

text_map read_curated(const char *path) {
    std::ifstream in(path);
    if (!in)
        fail(std::string("cannot read ") + path);
    text_map curated;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = std::string(path) + ":" + std::to_string(number);
        std::istringstream fields(line);
        std::string key_token;
        if (!(fields >> key_token) || key_token[0] == '#')
            continue;
        std::istringstream key_field(key_token);
        std::optional<text> key = parse_result(key_field);
        std::optional<text> result = parse_result(fields);
        if (!key || key->size() != 1 || !result)
            fail(where + ": expected a U+XXXX character, then U+XXXX values or \"text\"");
        check_curated(where, key->front(), *result);
        if (!curated.emplace(key->front(), *result).second)
            fail(where + ": " + code_name(key->front()) + " is listed twice");
    }
    return curated;
}

// ---- Unicode decompositions ----

text nfkd(const UNormalizer2 *normalizer, uint32_t u) {
    UChar source[2];
    int32_t length = 0;
    U16_APPEND_UNSAFE(source, length, u);
    UChar target[64];
    UErrorCode error = U_ZERO_ERROR;
    const int32_t target_length =
        unorm2_normalize(normalizer, source, length, target, std::size(target), &error);
    if (U_FAILURE(error))
        fail("cannot decompose " + code_name(u) + ": " + u_errorName(error));
    text result;
    for (int32_t i = 0; i < target_length;) {
        UChar32 c;
        U16_NEXT_UNSAFE(target, i, c);
        result.push_back(static_cast<uint32_t>(c));
    }
    return result;
}

bool is_nonspacing_mark(uint32_t u) {
    return u_charType(static_cast<UChar32>(u)) == U_NON_SPACING_MARK;
}

// Overlays (combining class 1) negate or strike what they cover: taking
// them off would turn "not less-than" into "less-than".
bool is_overlay(uint32_t u) {
    return u_getCombiningClass(static_cast<UChar32>(u)) == 1;
}

// Marks of no script of their own (accents, variation selectors) may go on
// their own, as in decomposed text; a script's own marks are parts of its
// letters and stay unmapped.
bool is_inherited_mark(uint32_t u) {
    UErrorCode error = U_ZERO_ERROR;
    return is_nonspacing_mark(u) &&
           uscript_getScript(static_cast<UChar32>(u), &error) == USCRIPT_INHERITED &&
           U_SUCCESS(error);
}

// The decomposition without its combining marks; nothing when a mark that
// carries meaning would go, or when only spaces would remain of a spacing
// accent.
std::optional<text> base_letters(uint32_t u, const text &decomposed) {
    if (std::any_of(decomposed.begin(), decomposed.end(), is_overlay))
        return std::nullopt;
    text bases;
    std::copy_if(decomposed.begin(), decomposed.end(), std::back_inserter(bases),
                 [](uint32_t v) { return !is_nonspacing_mark(v); });
    const bool stripped = bases.size() != decomposed.size();
    if (bases.empty() && !is_inherited_mark(u))
        return std::nullopt;
    if (stripped && !bases.empty() &&
        std::all_of(bases.begin(), bases.end(), [](uint32_t v) { return v == ' '; }))
        return std::nullopt;
    return bases;
}

// The compatibility letter of a conjoining Hangul letter, which its name
// tells: HANGUL CHOSEONG, JUNGSEONG or JONGSEONG X beside HANGUL LETTER X.
std::optional<uint32_t> compatibility_letter(uint32_t jamo) {
    char name[128];
    UErrorCode error = U_ZERO_ERROR;
    u_charName(static_cast<UChar32>(jamo), U_UNICODE_CHAR_NAME, name, sizeof name, &error);
    if (U_FAILURE(error))
        return std::nullopt;
    const std::string full = name;
    for (const std::string position :
         {"HANGUL CHOSEONG ", "HANGUL JUNGSEONG ", "HANGUL JONGSEONG "}) {
        if (full.compare(0, position.size(), position) != 0)
            continue;
        const std::string letter_name = "HANGUL LETTER " + full.substr(position.size());
        const UChar32 letter = u_charFromName(U_UNICODE_CHAR_NAME, letter_name.c_str(), &error);
        if (U_SUCCESS(error) && representable(static_cast<uint32_t>(letter)))
            return static_cast<uint32_t>(letter);
    }
    return std::nullopt;
}

struct code_range {
    uint32_t first, last;
};

constexpr code_range conjoining_jamo_blocks[] = {
    {0x1100, 0x11FF}, {0xA960, 0xA97F}, {0xD7B0, 0xD7FF}};

// Values that decompositions produce but JOHAP92 lacks, with what stands in
// for them: the one-value results of the hand-kept list, and for each
// conjoining Hangul letter the compatibility letter that decomposes to it or
// bears its name (decomposed syllables arrive as conjoining letters).
std::map<uint32_t, text> stand_ins(const UNormalizer2 *normalizer, const text_map &curated) {
    std::map<uint32_t, text> result = curated;
    for (uint32_t letter = 0x3131; letter <= 0x318E; ++letter) {
        const text decomposed = nfkd(normalizer, letter);
        if (decomposed.size() == 1 && decomposed.front() != letter && representable(letter))
            result.emplace(decomposed.front(), text{letter});
    }
    for (const code_range block : conjoining_jamo_blocks)
        for (uint32_t jamo = block.first; jamo <= block.last; ++jamo)
            if (const std::optional<uint32_t> letter = compatibility_letter(jamo))
                result.emplace(jamo, text{*letter});
    return result;
}

text with_stand_ins(const text &t, const std::map<uint32_t, text> &stand_in) {
    text result;
    for (uint32_t v : t) {
        const auto found = representable(v) ? stand_in.end() : stand_in.find(v);
        if (found == stand_in.end())
            result.push_back(v);
        else
            result.insert(result.end(), found->second.begin(), found->second.end());
    }
    return result;
}

// ---- The table ----

text_map build_table(const text_map &curated) {
    UErrorCode error = U_ZERO_ERROR;
    const UNormalizer2 *normalizer = unorm2_getNFKDInstance(&error);
    if (U_FAILURE(error))
        fail(std::string("no NFKD data: ") + u_errorName(error));
    const std::map<uint32_t, text> stand_in = stand_ins(normalizer, curated);
    text_map table;
    for (uint32_t u = 0x80; u <= last_code_point; ++u) {
        if (is_surrogate(u) || representable(u))
            continue;
        if (const auto listed = curated.find(u); listed != curated.end()) {
            table.emplace(u, listed->second);
            continue;
        }
        const std::optional<text> bases = base_letters(u, nfkd(normalizer, u));
        if (!bases)
            continue;
        const text result = with_stand_ins(*bases, stand_in);
        if (result.size() <= icv::translit::max_result_values && all_representable(result))
            table.emplace(u, result);
    }
    return table;
}

std::string hex(uint32_t v) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "0x%04X", static_cast<unsigned>(v));
    return digits;
}

// The two-level index: for each page, the number of its slots (0 for a page
// without entries), and the slots of the pages that have entries, each the
// entry's index plus one or 0.
struct page_index {
    std::vector<uint16_t> pages;
    std::vector<uint16_t> slots;
};

page_index index_of(const text_map &table) {
    using icv::translit::page_size;
    if (table.size() >= UINT16_MAX)
        fail("the entries no longer fit 16-bit slots");
    page_index index{std::vector<uint16_t>(icv::translit::page_count, 0),
                     std::vector<uint16_t>(page_size, 0)};
    uint16_t entry = 0;
    for (const auto &[key, result] : table) {
        uint16_t &page = index.pages[key >> icv::translit::page_bits];
        if (page == 0) {
            if (index.slots.size() / page_size > UINT16_MAX)
                fail("the pages no longer fit 16-bit numbers");
            page = static_cast<uint16_t>(index.slots.size() / page_size);
            index.slots.resize(index.slots.size() + page_size, 0);
        }
        index.slots[page * page_size + (key & (page_size - 1))] = ++entry;
    }
    return index;
}

std::string decimal_list(const std::vector<uint16_t> &numbers) {
    std::ostringstream out;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        out << (i % 16 == 0 ? "\n    " : " ") << numbers[i] << ',';
    return out.str();
}

std::string source_text(const text_map &table) {
    std::ostringstream values, entries;
    std::size_t first = 0;
    for (const auto &[key, result] : table) {
        if (first + result.size() > UINT16_MAX)
            fail("the results no longer fit 16-bit offsets");
        entries << "    {" << hex(key) << ", " << first << ", " << result.size() << "},\n";
        for (uint32_t v : result)
            values << (first++ % 12 == 0 ? "\n    " : " ") << hex(v) << ',';
    }
    const page_index index = index_of(table);
    std::ostringstream out;
    out << "// Generated by gen_translit_table from data/translit.txt and the Unicode data\n"
        << "// of ICU " << U_ICU_VERSION << ". Do not edit.\n"
        << "#include \"plugins/translit/translit_table.h\"\n\n"
        << "namespace icv::translit {\nnamespace {\n\n"
        << "constexpr uint16_t values[] = {" << (first == 0 ? "0," : values.str()) << "\n};\n\n"
        << "constexpr translit_entry entries[] = {\n"
        << entries.str() << "};\n\n"
        << "constexpr uint16_t pages[] = {" << decimal_list(index.pages) << "\n};\n\n"
        << "constexpr uint16_t slots[] = {" << decimal_list(index.slots) << "\n};\n\n"
        << "}  // namespace\n\n"
        << "constinit const translit_table table{entries, std::span(values, " << first
        << "), pages, slots};\n\n}  // namespace icv::translit\n";
    return out.str();
}

void write_file(const char *path, const std::string &contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    out.close();
    if (!out) {
        std::remove(path);
        fail(std::string("cannot write ") + path);
    }
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3)
        fail("usage: gen_translit_table DATA SOURCE");
    const text_map table = build_table(read_curated(argv[1]));
    write_file(argv[2], source_text(table));
    std::cout << "gen_translit_table: " << table.size() << " characters\n";
    return 0;
}
