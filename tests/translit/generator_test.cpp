// The table generator on small data files of its own: what it takes from the
// hand-kept list, and the mistakes in that list it refuses, with the place.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One run of the generator: `status` is its exit code, or -1 if it did not exit normally, and
// `messages` holds its standard output and standard error together.
struct run {
    int status;
    std::string messages;
    std::string source;  // the generated table source
};

const std::string work_dir = ICV_TRANSLIT_TEST_DIR;

// ctest runs the tests of this file at once, so each writes files of its own.
std::string own_file(const std::string &suffix) {
    // The name comes from the running test, so this works only inside a test body. Calls within
    // one test share the same paths and must follow one another.
    return work_dir + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
           suffix;
}

run generate(const std::string &data) {
    const std::string data_path = own_file(".txt");
    const std::string source_path = own_file(".cpp");
    // The temporary stream is closed at the end of this statement, so the data is on file before
    // the generator starts.
    std::ofstream(data_path, std::ios::trunc) << data;
    // A table left from an earlier run would be taken for this run's output. With it gone, an
    // empty `source` means that the generator left none.
    std::remove(source_path.c_str());
    const std::string command =
        std::string(ICV_TRANSLIT_GENERATOR) + " " + data_path + " " + source_path + " 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    std::string messages;
    char buffer[256];
    // Reads to the end before pclose, so the generator cannot block on a full pipe while it is
    // being waited for.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        messages += buffer;
    const int status = pclose(pipe);
    std::ostringstream source;
    // If the generator wrote no file, nothing is copied and the source stays empty.
    source << std::ifstream(source_path).rdbuf();
    std::remove(data_path.c_str());
    std::remove(source_path.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, messages, source.str()};
}

// The result the generated source gives for `key`.
std::vector<unsigned> result_of(const std::string &source, unsigned key) {
    // For key 0xE9 the pattern is \{0x00E9, (\d+), (\d+)\}, whose groups are the index of the
    // first value in the pool and the number of values.
    char entry[32];
    std::snprintf(entry, sizeof entry, "\\{0x%04X, (\\d+), (\\d+)\\}", key);
    std::smatch m;
    // A missing entry gives this one marker value, since an empty vector is a proper result, as
    // for U+200B.
    if (!std::regex_search(source, m, std::regex(entry)))
        return {0xFFFFFFFF};
    // Only the text ahead of the entries is searched for values, so the entries' keys are not read
    // as part of the pool.
    const std::string pool = source.substr(0, source.find("entries[]"));
    std::vector<unsigned> values;
    const std::regex hex("0x([0-9A-F]{4})");
    for (auto it = std::sregex_iterator(pool.begin(), pool.end(), hex);
         it != std::sregex_iterator(); ++it)
        values.push_back(static_cast<unsigned>(std::stoul((*it)[1], nullptr, 16)));
    // With first 3 and count 2 the result is the pool values at positions 3 and 4.
    const auto first = std::stoul(m[1]), count = std::stoul(m[2]);
    return {values.begin() + static_cast<long>(first),
            values.begin() + static_cast<long>(first + count)};
}

TEST(TranslitGenerator, ListedEntriesWinAndDecompositionsFillTheRest) {
    // U+00E9 mixes quoted text with a U+ value and must override its decomposition, while unlisted
    // U+00E8 falls back to 'e'. U+2155 decomposes to 1, U+2044 and 5, so it needs the listed "/"
    // to become 1/5.
    const run ok = generate(
        "# a comment\n\nU+00E9  \"E\" U+0021  # listed\n"
        "U+200B  \"\"\nU+2044 \"/\"\n");
    ASSERT_EQ(ok.status, 0) << ok.messages;
    EXPECT_EQ(result_of(ok.source, 0x00E9), (std::vector<unsigned>{'E', '!'}));
    EXPECT_EQ(result_of(ok.source, 0x00E8), (std::vector<unsigned>{'e'}));
    EXPECT_EQ(result_of(ok.source, 0x200B), (std::vector<unsigned>{}));
    EXPECT_EQ(result_of(ok.source, 0x2155), (std::vector<unsigned>{'1', '/', '5'}));
}

TEST(TranslitGenerator, RefusesMistakesInTheListAndNamesTheLine) {
    struct bad {
        const char *data;
        const char *message;
    };
    // The nine letters are one value over the limit, and the duplicate is reported at its second
    // line. A missing closing quote, unquoted text, lowercase hex and too many digits all get the
    // same message.
    const bad cases[] = {
        {"U+0041 \"A\"\n",
         "RefusesMistakesInTheListAndNamesTheLine.txt:1: JOHAP92 has U+0041 itself"},
        {"U+20AC U+00E9\n", ":1: JOHAP92 lacks U+00E9 of the result"},
        {"U+20AC \"ABCDEFGHI\"\n", ":1: more than 8 values"},
        {"U+20AC \"EUR\"\nU+20AC \"E\"\n", ":2: U+20AC is listed twice"},
        {"U+20AC \"EUR\n", ":1: expected a U+XXXX character"},
        {"U+20AC EUR\n", ":1: expected a U+XXXX character"},
        {"U+20ac \"EUR\"\n", ":1: expected a U+XXXX character"},
        {"U+20AC0000 \"EUR\"\n", ":1: expected a U+XXXX character"},
        {"U+D800 \"x\"\n", ":1: U+D800 is no character"},
        {"U+110000 \"x\"\n", ":1: U+110000 is no character"},
    };
    for (const bad &c : cases) {
        const run r = generate(c.data);
        EXPECT_EQ(r.status, 1) << c.data;
        EXPECT_NE(r.messages.find(c.message), std::string::npos) << c.data << r.messages;
        EXPECT_TRUE(r.source.empty()) << c.data << "left a table behind";
    }
}

}  // namespace
