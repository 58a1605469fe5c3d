// Random files, random bytes or random text, under random behavior words:
// icvconv never crashes, writes exactly what the module writes for the
// whole file in one call, ends with 0 or 1, and names the file and the byte
// offset where the module stopped. With -o a failure leaves no file at all.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "generic_iconv/generic_iconv.h"
#include "tests/cli/cli_support.h"
#include "tests/support/loaded_module.h"

using namespace icv::test;

namespace {

constexpr int file_count = 150;

struct module_outcome {
    std::string output;
    bool failed;
    size_t offset;  // where the conversion stopped
    int error;
    size_t non_identical;  // the module's count, when it did not fail
};

// The module on the whole input in one call with ample room, then the reset
// that ends the stream.
module_outcome convert_whole(const loaded_module &m, const std::string &input, uint32_t word) {
    void *cd = m.open_attr(static_cast<int>(word), nullptr);
    std::string out(input.size() * 6 + 64, '\0');
    const char *in = input.data();
    size_t left = input.size();
    char *op = out.data();
    size_t room = out.size();
    const size_t r = m.iconv(cd, &in, &left, &op, &room);
    const int error = errno;
    const bool failed = r == static_cast<size_t>(-1);
    if (!failed)
        m.iconv(cd, nullptr, nullptr, &op, &room);
    m.close(cd);
    out.resize(out.size() - room);
    return {out, failed, input.size() - left, error, failed ? 0 : r};
}

struct generator {
    std::mt19937 rng{20261220};
    size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); }

    std::string random_bytes() {
        std::string s(below(4) == 0 ? below(70000) : below(300), '\0');
        for (char &c : s)
            c = static_cast<char>(rng());
        return s;
    }

    // Text a converter meets: every class of character, hex strings, and
    // now and then an odd last byte.
    std::string random_text() {
        static const unsigned pool[] = {
            'a',    'I',    'L',    'N',    '-',    '4',    'f',    0,      0xFEFF, 0xAC00, 0xD7A3,
            0x3131, 0x4E00, 0xF700, 0x00E9, 0x20AC, 0xD800, 0xDFFF, 0xFFFE, 0xFFFF, 0xFFFD, 0x00A1};
        std::string s;
        for (size_t n = below(2000); n > 0; --n) {
            const unsigned unit = pool[below(std::size(pool))];
            s += static_cast<char>(unit & 0xFF);
            s += static_cast<char>(unit >> 8);
        }
        if (below(5) == 0)
            s += static_cast<char>(rng());
        return s;
    }

    uint32_t word() {
        static const uint32_t words[] = {
            0, 0x2, 0x100 | 0x800, 0x200 | 0x1000, 0x400 | 0x2000, 0x4000, 0x2402};
        uint32_t w = words[below(std::size(words))];
        if (below(4) == 0)
            w |= static_cast<uint32_t>(rng()) & 0xFFFF8000u;  // bits without meaning
        return w;
    }
};

std::string hex(uint32_t w) {
    std::ostringstream s;
    s << "0x" << std::hex << w;
    return s.str();
}

TEST(RandomInput, IcvconvWritesWhatTheModuleWritesAndReportsWhereItStopped) {
    const loaded_module m(ICV_TEST_MODULE_DIR "/UCS-2LE%JOHAP92.so");
    generator gen;
    scratch_dir dir;
    for (int i = 0; i < file_count; ++i) {
        const std::string input = gen.below(2) ? gen.random_bytes() : gen.random_text();
        const uint32_t word = gen.word();
        const std::string name = "input-" + std::to_string(i);
        const std::string file = dir.file(name, input);
        SCOPED_TRACE(name + " (" + std::to_string(input.size()) +
                     " bytes), --behavior=" + hex(word));
        const module_outcome expected = convert_whole(m, input, word);
        // One read for the whole file, so that hex strings are looked for as
        // the single call above looks for them.
        const std::vector<std::string> options{"-f", "UCS-2LE", "--behavior=" + hex(word),
                                               "--buffer-size=1048576"};

        std::vector<std::string> to_stdout = options;
        to_stdout.push_back(file);
        const program_result r = icvconv(to_stdout);
        ASSERT_EQ(r.signal, 0) << r.err;
        EXPECT_EQ(r.out, expected.output);
        if (!expected.failed) {
            // At most the note that the transliteration plug-in is missing;
            // then the "?" written instead are reported, and exit 1.
            const std::string note = "icvconv: the transliteration plug-in ";
            const bool plug_in_missing = r.err.starts_with(note);
            if (plug_in_missing && expected.non_identical != 0) {
                EXPECT_EQ(r.exit_code, 1) << r.err;
                EXPECT_NE(
                    r.err.find(name + ": " + std::to_string(expected.non_identical) + " character"),
                    std::string::npos)
                    << r.err;
            } else {
                EXPECT_EQ(r.exit_code, 0) << r.err;
                EXPECT_TRUE(r.err.empty() ||
                            (plug_in_missing && r.err.find('\n') == r.err.size() - 1))
                    << r.err;
            }
        } else {
            EXPECT_EQ(r.exit_code, 1);
            const std::string where =
                name + ": " + (expected.error == EINVAL ? "incomplete character" : "illegal input");
            EXPECT_NE(r.err.find(where), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("at byte offset " + std::to_string(expected.offset) + " "),
                      std::string::npos)
                << r.err;
        }

        const std::string target = dir.path() + "/out";
        std::vector<std::string> to_file = options;
        to_file.insert(to_file.end(), {"-o", target, file});
        const program_result f = icvconv(to_file);
        EXPECT_EQ(f.exit_code, r.exit_code);
        EXPECT_EQ(std::filesystem::exists(target), !expected.failed) << "a partial -o target";
        if (!expected.failed) {
            EXPECT_EQ(read_file(target), expected.output);
        }
        std::filesystem::remove(target);
        std::filesystem::remove(file);
        ASSERT_TRUE(names_in(dir.path()).empty()) << "left behind in the output folder";
    }
}

}  // namespace
