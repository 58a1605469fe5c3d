// Generates the JOHAP92 mapping tables from the KS X 1001 to Unicode mapping
// in data/: the rules that pick and code the 1992 characters live here, the
// data file holds the standard mapping only.
//
//   gen_johap92_tables DATA HEADER SOURCE [--reverse=placeholder|full] [--pages=PREFIX]
//                      [--code-pages=PREFIX] [--ksx1001=PREFIX]
//
// --pages also writes PREFIX.h and PREFIX.cpp: the code of every UCS-2 unit
// in 256-unit pages, for the run converter's one-step lookups. --code-pages
// writes the other direction: the character of every two-byte code, one
// page for each lead byte from 0x80 on, for the fast path that reads JOHAP92.
// --ksx1001 writes what the detector knows of KS X 1001 itself: the character
// at every row and cell (the data as it stands, later additions included, as
// EUC-KR files hold them) and which Hangul syllables the set has.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "encodings/JOHAP92.h"
#include "encodings/johap92_reading.h"

namespace {

struct position {
    int row, cell;
    auto operator<=>(const position &) const = default;
};

struct entry {
    uint32_t key, value;
};

// Positions that later editions added (the euro sign, the registered sign
// and U+327E): not part of the 1992 character set.
constexpr position later_additions[] = {{2, 70}, {2, 71}, {2, 72}};

// Where this codec's key differs from the standard Unicode value.
constexpr std::pair<position, uint32_t> substituted_keys[] = {
    {{1, 4}, 0x30FB},  {{1, 9}, 0x2013},  {{1, 10}, 0x2014}, {{1, 11}, 0x2016}, {{1, 13}, 0xFF5E},
    {{1, 76}, 0x00AB}, {{1, 77}, 0x00BB}, {{2, 6}, 0x02DC},  {{2, 16}, 0x2236}, {{2, 33}, 0x25C9},
};

constexpr int symbol_count = 986, hangul_count = 2350, hanja_count = 4888;

bool is_symbol_row(int row) {
    return row >= 1 && row <= 12;
}
bool is_hangul_row(int row) {
    return row >= 16 && row <= 40;
}
bool is_hanja_row(int row) {
    return row >= 42 && row <= 93;
}

// KS X 1001 annex 3: two rows share a lead byte.
uint32_t annex3_code(position p) {
    const bool symbol = is_symbol_row(p.row);
    const uint32_t lead = symbol ? 0xD9 + (p.row - 1) / 2 : 0xE0 + (p.row - 42) / 2;
    const bool first_of_pair = symbol ? p.row % 2 == 1 : p.row % 2 == 0;
    const uint32_t trail = first_of_pair ? p.cell + (p.cell <= 78 ? 0x30 : 0x42) : p.cell + 0xA0;
    return lead << 8 | trail;
}

uint32_t key_of(position p, uint32_t standard) {
    for (const auto &[where, key] : substituted_keys)
        if (where == p)
            return key;
    return standard;
}

[[noreturn]] void fail(const std::string &message) {
    std::cerr << "gen_johap92_tables: " << message << '\n';
    std::exit(1);
}

std::map<position, uint32_t> read_mapping(const char *path) {
    std::ifstream in(path);
    if (!in)
        fail(std::string("cannot read ") + path);
    std::map<position, uint32_t> mapping;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        position p{};
        unsigned value = 0;
        if (std::sscanf(line.c_str(), "%d-%d U+%x", &p.row, &p.cell, &value) != 3 || p.cell < 1 ||
            p.cell > 94)
            fail(std::string(path) + ":" + std::to_string(number) + ": not \"RR-CC U+XXXX\"");
        if (!mapping.emplace(p, value).second)
            fail(std::string(path) + ":" + std::to_string(number) + ": position given twice");
    }
    return mapping;
}

std::vector<entry> forward_table(const std::map<position, uint32_t> &mapping) {
    std::vector<entry> table;
    int symbols = 0, hangul = 0, hanja = 0;
    for (const auto &[p, standard] : mapping) {
        if (std::ranges::find(later_additions, p) != std::end(later_additions))
            continue;
        if (is_hangul_row(p.row)) {
            const auto index = static_cast<uint32_t>((p.row - 16) * 94 + (p.cell - 1));
            table.push_back({0x3400 + index, icv::johap92::syllable_code(standard)});
            ++hangul;
        } else if (is_symbol_row(p.row) || is_hanja_row(p.row)) {
            table.push_back({key_of(p, standard), annex3_code(p)});
            ++(is_symbol_row(p.row) ? symbols : hanja);
        }
    }
    if (symbols != symbol_count || hangul != hangul_count || hanja != hanja_count)
        fail("expected 986 symbols, 2350 Hangul and 4888 Hanja, found " + std::to_string(symbols) +
             ", " + std::to_string(hangul) + " and " + std::to_string(hanja));
    std::ranges::sort(table, {}, &entry::key);
    return table;
}

void require_strictly_ascending(const std::vector<entry> &table, const char *what) {
    for (size_t i = 1; i < table.size(); ++i)
        if (table[i - 1].key >= table[i].key) {
            char key[16];
            std::snprintf(key, sizeof key, "0x%04X", table[i].key);
            fail(std::string(what) + ": key " + key + " repeats");
        }
}

// Symbols and Hanja only: Hangul codes decode by arithmetic.
std::vector<entry> reverse_table(const std::vector<entry> &forward) {
    std::vector<entry> table;
    for (const entry &e : forward)
        if (e.value > 0xD3FE)
            table.push_back({e.value, e.key});
    std::ranges::sort(table, {}, &entry::key);
    return table;
}

void write_table(std::ostream &out, const char *name, const std::vector<entry> &table) {
    out << "extern \"C\" constinit const icv_map_entry " << name << '[' << table.size()
        << "] = {\n";
    char line[40];
    for (const entry &e : table) {
        std::snprintf(line, sizeof line, "    {0x%04X, 0x%04X},\n", e.key, e.value);
        out << line;
    }
    out << "};\n";
}

// The code of every unit 0..0xFFFF as the codec computes it, 0 for none.
std::vector<uint16_t> unit_codes(const std::vector<entry> &forward) {
    const auto in_table = [&](uint32_t u, uint32_t *code) {
        const auto it = std::ranges::lower_bound(forward, u, {}, &entry::key);
        if (it == forward.end() || it->key != u)
            return false;
        *code = it->value;
        return true;
    };
    std::vector<uint16_t> codes(0x10000, 0);
    for (uint32_t u = 0; u < 0x10000; ++u) {
        uint32_t code = 0;
        if (icv::johap92::code_of(u, &code, in_table))
            codes[u] = static_cast<uint16_t>(code);
    }
    return codes;
}

// The character of every two-byte code as the checking reader decodes it, 0
// for none; index (lead - 0x80) * 256 + trail.
std::vector<uint16_t> code_values(const std::vector<entry> &reverse) {
    using namespace icv::johap92;
    std::vector<uint16_t> values(0x8000, 0);
    for (uint32_t code = 0x8000; code <= 0xFFFF; ++code) {
        const uint32_t lead = code >> 8, trail = code & 0xFF;
        const lead_kind kind = kind_of_lead(lead);
        if (kind == lead_kind::none || !is_valid_trail(kind, trail))
            continue;
        uint32_t value = 0;
        if (kind == lead_kind::hangul) {
            value = hangul_code_value(code);
        } else if (kind == lead_kind::user_defined) {
            value = user_defined_value(trail);
        } else {
            const auto it = std::ranges::lower_bound(reverse, code, {}, &entry::key);
            if (it != reverse.end() && it->key == code)
                value = it->value;
        }
        values[code - 0x8000] = static_cast<uint16_t>(value);
    }
    return values;
}

// A lookup in pages of 256 values: `page_of` names the page of each of the
// `count` pages of `values`, page 0 is all zero and stands for every empty
// one, so that the lookup needs no test.
struct paged_lookup {
    const char *index_name, *pages_name, *comment;
};

// The array `name` of `pages`, a null page written as zeros; closes the
// namespace.
void write_pages(std::ostream &source, const char *name,
                 const std::vector<const uint16_t *> &pages) {
    source << "constinit const uint16_t " << name << '[' << pages.size() << "][256] = {\n";
    for (const uint16_t *page : pages) {
        source << "    {";
        for (int i = 0; i < 256; ++i)
            source << (i % 16 ? " " : "\n        ") << (page ? page[i] : 0) << ',';
        source << "\n    },\n";
    }
    source << "};\n}  // namespace icv::johap92\n";
}

void write_paged(std::ostream &header, std::ostream &source, const std::vector<uint16_t> &values,
                 const paged_lookup &names) {
    const size_t count = values.size() / 256;
    std::vector<int> page_of(count, 0);
    std::vector<const uint16_t *> pages{nullptr};
    for (size_t p = 0; p < count; ++p) {
        const uint16_t *page = &values[p * 256];
        if (std::any_of(page, page + 256, [](uint16_t c) { return c != 0; })) {
            page_of[p] = static_cast<int>(pages.size());
            pages.push_back(page);
        }
    }
    header << "#pragma once\n\n#include <cstdint>\n\nnamespace icv::johap92 {\n"
           << "// " << names.comment << "\n"
           << "extern const uint8_t " << names.index_name << '[' << count << "];\n"
           << "extern const uint16_t " << names.pages_name << '[' << pages.size() << "][256];\n"
           << "}  // namespace icv::johap92\n";
    source << "namespace icv::johap92 {\nconstinit const uint8_t " << names.index_name << '['
           << count << "] = {";
    for (size_t p = 0; p < count; ++p)
        source << (p % 16 ? " " : "\n    ") << page_of[p] << ',';
    source << "\n};\n";
    write_pages(source, names.pages_name, pages);
}

// Every page of `values` in place, the empty ones too: one load per lookup,
// for the reader's fast path, where the index step was a second load in a
// chain.
void write_direct(std::ostream &header, std::ostream &source, const std::vector<uint16_t> &values,
                  const char *name, const char *comment) {
    std::vector<const uint16_t *> pages;
    for (size_t p = 0; p < values.size() / 256; ++p)
        pages.push_back(&values[p * 256]);
    header << "#pragma once\n\n#include <cstdint>\n\nnamespace icv::johap92 {\n"
           << "// " << comment << "\n"
           << "extern const uint16_t " << name << '[' << pages.size() << "][256];\n"
           << "}  // namespace icv::johap92\n";
    source << "namespace icv::johap92 {\n";
    write_pages(source, name, pages);
}

// The detector's view of KS X 1001: chars[row - 1][cell - 1], 0 where no
// character stands; one bit per syllable U+AC00 + i that the set holds; the
// syllables it lacks in order, which is the order of the extension codes of
// the Unified Hangul Code.
void write_ksx1001(std::ostream &header, std::ostream &source,
                   const std::map<position, uint32_t> &mapping) {
    std::vector<uint16_t> chars(94 * 94, 0);
    std::vector<bool> in_set(11172, false);
    for (const auto &[p, value] : mapping) {
        if (p.row < 1 || p.row > 94)
            fail("row " + std::to_string(p.row) + " is not a KS X 1001 row");
        chars[static_cast<size_t>((p.row - 1) * 94 + p.cell - 1)] = static_cast<uint16_t>(value);
        if (is_hangul_row(p.row))
            in_set[value - 0xAC00] = true;
    }
    std::vector<uint64_t> bits((11172 + 63) / 64, 0);
    std::vector<uint16_t> others;
    for (uint32_t i = 0; i < 11172; ++i) {
        if (in_set[i])
            bits[i / 64] |= uint64_t{1} << (i % 64);
        else
            others.push_back(static_cast<uint16_t>(0xAC00 + i));
    }
    if (others.size() != 11172 - hangul_count)
        fail("expected 2350 Hangul syllables in rows 16 to 40");
    header << "#pragma once\n\n#include <cstdint>\n\nnamespace icv::ksx1001 {\n"
           << "// The character at row r, cell c: chars[r - 1][c - 1], 0 for none.\n"
           << "extern const uint16_t chars[94][94];\n"
           << "// Bit i: the set holds the syllable U+AC00 + i.\n"
           << "extern const uint64_t syllable_bits[" << bits.size() << "];\n"
           << "// The syllables the set lacks, in order.\n"
           << "extern const uint16_t other_syllables[" << others.size() << "];\n"
           << "}  // namespace icv::ksx1001\n";
    source << "namespace icv::ksx1001 {\nconstinit const uint16_t chars[94][94] = {";
    for (size_t i = 0; i < chars.size(); ++i)
        source << (i % 94 == 0   ? "\n    {"
                   : i % 12 == 0 ? "\n     "
                                 : " ")
               << chars[i] << (i % 94 == 93 ? "}," : ",");
    source << "\n};\nconstinit const uint64_t syllable_bits[" << bits.size() << "] = {";
    for (size_t i = 0; i < bits.size(); ++i)
        source << (i % 4 ? " " : "\n    ") << bits[i] << "u,";
    source << "\n};\nconstinit const uint16_t other_syllables[" << others.size() << "] = {";
    for (size_t i = 0; i < others.size(); ++i)
        source << (i % 12 ? " " : "\n    ") << others[i] << ',';
    source << "\n};\n}  // namespace icv::ksx1001\n";
}

void write_file(const char *path, const std::string &text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
        fail(std::string("cannot write ") + path);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 4)
        fail(
            "usage: gen_johap92_tables DATA HEADER SOURCE [--reverse=placeholder|full] "
            "[--pages=PREFIX] [--code-pages=PREFIX] [--ksx1001=PREFIX]");
    std::string_view reverse_option = "--reverse=placeholder";
    std::string pages_prefix, code_pages_prefix, ksx1001_prefix;
    for (int i = 4; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--reverse=placeholder" || option == "--reverse=full")
            reverse_option = option;
        else if (option.starts_with("--pages="))
            pages_prefix = option.substr(8);
        else if (option.starts_with("--code-pages="))
            code_pages_prefix = option.substr(13);
        else if (option.starts_with("--ksx1001="))
            ksx1001_prefix = option.substr(10);
        else
            fail("unknown option " + std::string(option));
    }

    const std::map<position, uint32_t> mapping = read_mapping(argv[1]);
    const std::vector<entry> forward = forward_table(mapping);
    require_strictly_ascending(forward, "utf2njh_tbl");
    std::vector<entry> reverse{{0, 0}};
    if (reverse_option == "--reverse=full") {
        reverse = reverse_table(forward);
        require_strictly_ascending(reverse, "njh2utf_tbl");
    }

    const char *banner =
        "// Generated by tools/gen_johap92_tables from data/ksx1001.txt. Do not edit.\n";
    std::ostringstream header;
    header << banner << "#pragma once\n\n#include \"encodings/johap92_table_entry.h\"\n"
           << "#include \"generic_iconv/generic_iconv.h\"\n\n"
           << "extern \"C\" ICV_EXPORT const icv_map_entry utf2njh_tbl[" << forward.size() << "];\n"
           << "extern \"C\" ICV_EXPORT const icv_map_entry njh2utf_tbl[" << reverse.size()
           << "];\n";
    std::ostringstream source;
    source << banner << "#include \"encodings/johap92_tables.h\"\n\n";
    write_table(source, "utf2njh_tbl", forward);
    write_table(source, "njh2utf_tbl", reverse);
    write_file(argv[2], header.str());
    write_file(argv[3], source.str());

    // PREFIX.h and PREFIX.cpp, the source including the header.
    const auto write_generated = [&](const std::string &prefix, auto &&write) {
        std::ostringstream gen_header, gen_source;
        gen_header << banner;
        gen_source << banner << "#include \"" << prefix.substr(prefix.rfind('/') + 1) << ".h\"\n\n";
        write(gen_header, gen_source);
        write_file((prefix + ".h").c_str(), gen_header.str());
        write_file((prefix + ".cpp").c_str(), gen_source.str());
    };
    if (!pages_prefix.empty())
        write_generated(pages_prefix, [&](std::ostream &h, std::ostream &c) {
            write_paged(h, c, unit_codes(forward),
                        {"unit_page_of", "unit_pages",
                         "The page of unit i * 256 on, and in it the code of each unit."});
        });
    if (!code_pages_prefix.empty())
        write_generated(code_pages_prefix, [&](std::ostream &h, std::ostream &c) {
            write_direct(h, c, code_values(reverse_table(forward)), "code_pages",
                         "The character of lead byte 0x80 + i and each trail byte.");
        });
    if (!ksx1001_prefix.empty())
        write_generated(ksx1001_prefix,
                        [&](std::ostream &h, std::ostream &c) { write_ksx1001(h, c, mapping); });
}
