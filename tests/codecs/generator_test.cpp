// The table generator run as the build runs it, into a folder of its own:
// the full reverse table a JOHAP92 reader needs, and its complaints about
// bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "encodings/johap92_tables.h"
#include "tests/codecs/expected_johap92.h"

namespace {

namespace fs = std::filesystem;

// Runs the table generator through a shell and reads its output back as text. The fixture gives
// each test a fresh temporary folder, which takes the generated files and any altered copy of the
// data file and is removed afterwards. Tests run the generator first and then parse an array by
// name from the source it wrote. The forward table is also compared with the one linked into this
// test program.
struct entry {
    uint32_t key, value;
    bool operator==(const entry &) const = default;
};

// The exit code is -1 when the command could not be started or did not exit normally.
struct run_result {
    int exit_code;
    std::string output;  // stdout and stderr
};

class Generator : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so it needs a string of its own that it may
        // change.
        std::string name = (fs::temp_directory_path() / "gen_johap92_test.XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        dir = name;
    }
    void TearDown() override { fs::remove_all(dir); }

    // The arguments go through a shell in single quotes, so no path or option may contain a single
    // quote.
    run_result run(const std::string &data, const std::string &option = "") {
        std::string command = std::string("'") + ICV_GENERATOR + "' '" + data + "' '" +
                              (dir / "tables.h").string() + "' '" + (dir / "tables.cpp").string() +
                              "'";
        // An empty option is left out altogether; quoted, it would reach the generator as an empty
        // argument.
        if (!option.empty())
            command += " '" + option + "'";
        // popen passes on standard output only, so the redirection is what brings the error
        // messages into `output`.
        FILE *pipe = popen((command + " 2>&1").c_str(), "r");
        if (pipe == nullptr)
            return {-1, "cannot run " + command};
        std::string output;
        char chunk[256];
        while (size_t n = std::fread(chunk, 1, sizeof chunk, pipe))
            output.append(chunk, n);
        const int status = pclose(pipe);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
    }

    // The entries of one generated array, as written.
    std::vector<entry> table(const std::string &name) {
        // Skips to the line that opens the array and collects entries up to the closing "};". An
        // array that is not found gives an empty result, not a failure, so callers check the size
        // or contents.
        std::ifstream in(dir / "tables.cpp");
        std::vector<entry> entries;
        std::string line;
        bool inside = false;
        while (std::getline(in, line)) {
            if (!inside) {
                // The space before and the bracket after keep the name from matching inside a
                // longer one.
                inside = line.find(" " + name + "[") != std::string::npos;
                continue;
            }
            if (line.starts_with("};"))
                break;
            unsigned key = 0, value = 0;
            // The count covers converted values only, so 2 means that both numbers were read and
            // says nothing of the text after them.
            if (std::sscanf(line.c_str(), " {0x%x, 0x%x},", &key, &value) == 2)
                entries.push_back({key, value});
            else
                ADD_FAILURE() << "unreadable line in " << name << ": " << line;
        }
        return entries;
    }

    // The data file with one line replaced.
    std::string data_with(const std::string &line, const std::string &replacement) {
        std::ifstream in(ICV_KSX1001_DATA);
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        const size_t at = s.find(line + "\n");
        // An ASSERT cannot be used in a function that returns a value, so the check does not stop
        // here and the replacement below is guarded by itself.
        EXPECT_NE(at, std::string::npos) << line;
        // The line's newline is replaced along with it: a replacement must bring its own, and an
        // empty one deletes the line.
        if (at != std::string::npos)
            s.replace(at, line.size() + 1, replacement);
        const fs::path path = dir / "ksx1001.txt";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the generator opens it.
        std::ofstream(path) << s;
        return path.string();
    }

    fs::path dir;
};

std::vector<entry> built_forward_table() {
    std::vector<entry> entries;
    // Copied into the local type so that vectors can be compared whole with the parsed ones.
    for (const icv_map_entry &e : std::span<const icv_map_entry>{utf2njh_tbl})
        entries.push_back({e.key, e.value});
    return entries;
}

TEST_F(Generator, FullReverseTableSwapsTheSymbolAndHanjaEntries) {
    const run_result r = run(ICV_KSX1001_DATA, "--reverse=full");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::vector<entry> forward = table("utf2njh_tbl");
    const std::vector<entry> reverse = table("njh2utf_tbl");
    EXPECT_EQ(forward, built_forward_table()) << "the option changes the forward table";
    // 986 symbols and 4888 Hanja; the 2350 Hangul entries of the forward table are left out.
    ASSERT_EQ(reverse.size(), 5874u);
    // Strictly rising keys also rule out a code listed twice.
    for (size_t i = 1; i < reverse.size(); ++i)
        EXPECT_LT(reverse[i - 1].key, reverse[i].key) << "at entry " << i;
    // Holds the forward pairs turned round, so each reverse entry can be looked up as it stands.
    std::set<std::pair<uint32_t, uint32_t>> swapped_forward;
    for (const entry &e : forward)
        swapped_forward.emplace(e.value, e.key);
    std::set<uint32_t> values;
    for (const entry &e : reverse) {
        EXPECT_TRUE(swapped_forward.contains({e.key, e.value}))
            << std::hex << "0x" << e.key << " -> U+" << e.value;
        // The highest syllable code is 0xD3BD, for U+D7A3, so a key above this bound cannot be a
        // syllable.
        EXPECT_GT(e.key, 0xD3FEu) << std::hex << "syllable code 0x" << e.key;
        values.insert(e.value);
    }
    // Equal counts mean that no two codes lead to the same character.
    EXPECT_EQ(values.size(), reverse.size());
    // The first and last symbol and Hanja codes, and the row-4 letters.
    EXPECT_EQ(reverse.front(), (entry{0xD931, 0x3000}));
    // Row 93 cell 94: lead 0xE0 + 25 and trail 0xA0 + 94.
    EXPECT_EQ(reverse.back().key, 0xF9FEu);
    EXPECT_TRUE(std::ranges::find(reverse, entry{0xDAA1, 0x3131}) != reverse.end());
}

TEST_F(Generator, PlaceholderReverseTableByDefault) {
    // Leaving the option out and naming the placeholder must give the same tables: a single zero
    // entry in reverse and the full forward table.
    for (const std::string option : {"", "--reverse=placeholder"}) {
        const run_result r = run(ICV_KSX1001_DATA, option);
        ASSERT_EQ(r.exit_code, 0) << option << ": " << r.output;
        EXPECT_EQ(table("njh2utf_tbl"), (std::vector<entry>{{0, 0}})) << option;
        EXPECT_EQ(table("utf2njh_tbl").size(), 8224u) << option;
    }
}

struct failure_case {
    const char *what;
    std::string line, replacement;  // of the data file; empty: the file as it is
    std::string option;
    std::string message;
};

TEST_F(Generator, RefusesBadInputWithAMessageSayingWhere) {
    const failure_case cases[] = {
        {"unknown option", "", "", "--reverse=both", "unknown option --reverse=both"},
        {"malformed line", "01-05 U+2025", "01-05 2025\n", "",
         "ksx1001.txt:11: not \"RR-CC U+XXXX\""},
        {"position twice", "01-05 U+2025", "01-05 U+2025\n01-05 U+2025\n", "",
         "ksx1001.txt:12: position given twice"},
        {"missing position", "93-94 U+8A70", "", "",
         "expected 986 symbols, 2350 Hangul and 4888 Hanja, found 986, 2350 and 4887"},
        {"key twice", "01-05 U+2025", "01-05 U+3000\n", "", "utf2njh_tbl: key 0x3000 repeats"},
    };
    for (const failure_case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both must be empty to use the file as it is; an empty replacement alone means that the
        // line is to be deleted.
        const std::string data = c.line.empty() && c.replacement.empty()
                                     ? std::string(ICV_KSX1001_DATA)
                                     : data_with(c.line, c.replacement);
        const run_result r = run(data, c.option);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_TRUE(r.output.starts_with("gen_johap92_tables: ")) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
    // The folder is fresh and nothing writes this name, so the file is certain to be absent.
    const run_result missing = run((dir / "absent.txt").string());
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.output.find("cannot read " + (dir / "absent.txt").string()),
              std::string::npos)
        << missing.output;
}

}  // namespace
