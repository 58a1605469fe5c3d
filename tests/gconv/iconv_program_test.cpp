// The system's iconv program converting through the bridge: its output must
// be the module's own, byte for byte, directly from UCS-2LE and through the C
// library's own steps from UTF-8; on faults it must behave exactly as it
// does with the C library's own conversions.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <tuple>

#include "generic_iconv/generic_iconv.h"
#include "tests/gconv/run_program.h"
#include "tests/gconv/texts.h"

using namespace icv::test;

namespace {

// The environment of every run: the bridge's folder, messages untranslated,
// and under the sanitizers their runtime, which the uninstrumented program
// must load before the bridge.
std::vector<std::string> environment_for(const std::string &gconv_dir) {
    std::vector<std::string> env = {"GCONV_PATH=" + gconv_dir, "LC_ALL=C"};
    if (std::string(ICV_SANITIZER_PRELOAD).size() != 0) {
        env.push_back("LD_PRELOAD=" ICV_SANITIZER_PRELOAD);
        env.push_back("ASAN_OPTIONS=detect_leaks=0");
    }
    return env;
}

program_result iconv_program(const std::vector<std::string> &args, const std::string &file,
                             const std::string &gconv_dir = ICV_GCONV_DIR) {
    std::vector<std::string> argv = {"iconv"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(file);
    return run_program(ICV_ICONV_PROGRAM, argv, environment_for(gconv_dir));
}

// The command-line converter of this product, once it is built.
std::optional<program_result> icvconv(const std::vector<std::string> &args,
                                      const std::string &file) {
    const std::string path = ICV_ICVCONV;
    if (path.empty() || !std::filesystem::exists(path))
        return std::nullopt;
    std::vector<std::string> argv = {"icvconv"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(file);
    return run_program(path, argv, environment_for(ICV_GCONV_DIR));
}

std::string text_of(const bytes &b) {
    return std::string(b.begin(), b.end());
}

// The module's output where it drops what JOHAP92 lacks: what iconv -c
// makes of a text through the bridge. (A U+FEFF inside the text, which the
// module takes for a mark and the bridge for a character JOHAP92 lacks, is
// dropped by both.)
bytes dropping_output(const bytes &ucs2le) {
    return module_output(ucs2le, ICV_NON_ID_DISCARD);
}

// Converts `text` through the bridge from UCS-2LE and from UTF-8 with -c,
// and with icvconv, and expects the module's own output each time.
void expect_module_output(const std::string &name, const code_points &text) {
    SCOPED_TRACE(name);
    const bytes ucs2le = ucs2le_of(text);
    const bytes expected = dropping_output(ucs2le);
    const std::string ucs2le_file = write_temp_file(name + ".ucs2le", ucs2le);
    const std::string utf8_file = write_temp_file(name + ".utf8", utf8_of(text));
    for (const auto &[from, file] : {std::pair{"UCS-2LE", ucs2le_file}, {"UTF-8", utf8_file}}) {
        SCOPED_TRACE(from);
        const program_result r = iconv_program({"-c", "-f", from, "-t", "JOHAP92"}, file);
        EXPECT_EQ(r.exit_status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(r.out == expected) << r.out.size() << " bytes, expected " << expected.size();
    }
    // Chosen on purpose, so that icvconv does not report what JOHAP92 lacks.
    const bytes replaced = module_output(ucs2le);
    if (const std::optional<program_result> r = icvconv({"--unmappable=replace"}, ucs2le_file)) {
        SCOPED_TRACE("icvconv");
        EXPECT_EQ(r->exit_status, 0) << r->err;
        EXPECT_TRUE(r->out == replaced) << r->out.size() << " bytes, expected " << replaced.size();
    }
}

TEST(IconvProgram, ConvertsEachFixtureAsTheModuleDoes) {
    for (const fixture &f : fixtures())
        expect_module_output(f.name, f.text);
}

TEST(IconvProgram, ConvertsALargeGeneratedTextAsTheModuleDoes) {
    // 4 MiB of UCS-2LE: many times every buffer the C library uses.
    expect_module_output("large", generated_text(2 << 20, 20260101));
}

TEST(IconvProgram, ConvertsTheSampleToItsJohap92Form) {
    const std::string sample = ICV_SAMPLE_DIR "/sample.ucs2le";
    if (!std::filesystem::exists(sample))
        GTEST_SKIP() << "no sample in " ICV_SAMPLE_DIR;
    const program_result r = iconv_program({"-f", "UCS-2LE", "-t", "JOHAP92"}, sample);
    EXPECT_EQ(r.exit_status, 0);  // JOHAP92 has every character of the sample
    EXPECT_TRUE(r.out == module_output(read_bytes(sample)));
    const std::string expected = ICV_SAMPLE_DIR "/sample.johap92";
    if (std::filesystem::exists(expected)) {
        EXPECT_TRUE(r.out == read_bytes(expected));
    }
}

TEST(IconvProgram, FindsTheConversionUnderItsAliases) {
    const std::string file = write_temp_file("alias.ucs2le", ucs2le_of({0xAC00, 'A'}));
    for (const auto &[from, to] : {std::pair{"UCS-2LE", "JOHAP-92"},
                                   {"ucs-2le", "johap92"},
                                   {"UNICODELITTLE", "JOHAP_92"}}) {
        SCOPED_TRACE(std::string(from) + " to " + to);
        const program_result r = iconv_program({"-f", from, "-t", to}, file);
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.out, (bytes{0x88, 0x61, 0x41}));
    }
}

TEST(IconvProgram, LeavesTheCLibrarysOwnUcs2leConversionsAlone) {
    const std::string file = write_temp_file("own.utf8", text("Ab"));
    const program_result r = iconv_program({"-f", "UTF-8", "-t", "UCS-2LE"}, file);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, ucs2le("Ab"));
}

// Faults in input that is otherwise ASCII, which JOHAP92 and ISO-8859-1 write
// alike: whatever iconv shows for the C library's own step to ISO-8859-1
// (output, message, exit status) it must show for the bridge.
struct fault_case {
    std::string name;
    bytes input;
    std::vector<std::string> options;
    std::string target_suffix;
};

bytes with_illegal_units_every(size_t step, size_t count) {
    bytes b;
    for (size_t i = 0; i < count; ++i) {
        const bool illegal = i % step == step / 2;
        b.push_back(illegal ? 0x00 : static_cast<unsigned char>('a' + i % 26));
        b.push_back(illegal ? 0xD8 : 0x00);
    }
    return b;
}

const bytes illegal_in_middle = ucs2le({'A', 'B', 0xD800, 'C'});
const bytes illegal_noncharacter = ucs2le({'A', 0xFFFF, 'B', 0xFFFE});
const bytes odd_last_byte = {'A', 0, 'B', 0, 'C'};
const bytes illegal_then_odd_byte = {'A', 0, 0x00, 0xDC, 'B', 0, 'C'};

TEST(IconvProgram, ReportsFaultsAsForTheCLibrarysOwnConversions) {
    const std::vector<fault_case> cases = {
        {"illegal", illegal_in_middle, {}, ""},
        {"noncharacters", illegal_noncharacter, {}, ""},
        {"illegal, //IGNORE", illegal_in_middle, {}, "//IGNORE"},
        {"noncharacters, //IGNORE", illegal_noncharacter, {}, "//IGNORE"},
        {"illegal, -c", illegal_in_middle, {"-c"}, ""},
        {"incomplete", odd_last_byte, {}, ""},
        {"incomplete, -c", odd_last_byte, {"-c"}, ""},
        {"illegal and incomplete, //IGNORE", illegal_then_odd_byte, {}, "//IGNORE"},
        {"illegal and incomplete, -c", illegal_then_odd_byte, {"-c"}, ""},
        {"large, illegal", with_illegal_units_every(70001, 1 << 20), {}, ""},
        {"large, illegal, //IGNORE", with_illegal_units_every(997, 1 << 20), {}, "//IGNORE"},
        {"large, illegal, -c", with_illegal_units_every(997, 1 << 20), {"-c"}, ""},
    };
    for (const fault_case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = write_temp_file("fault.ucs2le", c.input);
        auto run_to = [&](const std::string &target) {
            std::vector<std::string> args = c.options;
            for (const char *a : {"-f", "UCS-2LE", "-t"})
                args.push_back(a);
            args.push_back(target + c.target_suffix);
            return iconv_program(args, file);
        };
        const program_result own = run_to("ISO-8859-1");
        const program_result bridge = run_to("JOHAP92");
        EXPECT_EQ(bridge.exit_status, own.exit_status);
        EXPECT_EQ(bridge.err, own.err);
        EXPECT_TRUE(bridge.out == own.out) << text_of(bridge.out).substr(0, 80) << "\nexpected\n"
                                           << text_of(own.out).substr(0, 80);
    }
}

TEST(IconvProgram, NamesTheFaultAndItsPosition) {
    const std::string file = write_temp_file("illegal.ucs2le", illegal_in_middle);
    const program_result r = iconv_program({"-f", "UCS-2LE", "-t", "JOHAP92"}, file);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, "iconv: illegal input sequence at position 4\n");
    EXPECT_EQ(text_of(r.out), "AB");
}

// Characters JOHAP92 lacks follow the C library's convention, flag by flag:
// on texts whose every character the C library's own Johab step lacks too
// (é, one beyond the BMP, U+FEFF inside the text), iconv shows for the
// bridge what it shows for that step. With //TRANSLIT the bridge asks the
// plug-in where the C library asks the locale, which writes "?" where it
// has nothing; there the bridge stops, as the step does with no flag.
struct flag_row {
    std::string name;
    std::vector<std::string> options;
    std::string suffix;
    std::string gconv_dir;
    std::string input;  // UTF-8
    int exit_status;
    std::string out;
    std::string err;
    bool as_johab;  // and iconv shows the same for the C library's JOHAB
};

TEST(IconvProgram, TreatsCharactersJohap92LacksAsTheCLibrarysJohabStepDoes) {
    const std::string e_acute = "caf\xc3\xa9 x";
    const std::string beyond =
        "a\xf0\x9f\x98\x80"
        "b";
    const std::string mark_inside = "ad\xef\xbb\xbfmin";
    const std::string translit = "\xc3\xa9-\xc3\xbf-x";  // é has a transliteration, ÿ none
    const std::string at_3 = "iconv: illegal input sequence at position 3\n";
    const std::string plugin = ICV_GCONV_TESTPLUGIN_DIR;
    const std::vector<flag_row> rows = {
        {"no flag", {}, "", ICV_GCONV_DIR, e_acute, 1, "caf", at_3, true},
        {"//IGNORE",
         {},
         "//IGNORE",
         ICV_GCONV_DIR,
         e_acute,
         1,
         "caf x",
         "iconv: illegal input sequence at position 7\n",
         true},
        {"-c", {"-c"}, "", ICV_GCONV_DIR, e_acute, 0, "caf x", "", true},
        {"beyond the BMP",
         {},
         "",
         ICV_GCONV_DIR,
         beyond,
         1,
         "a",
         "iconv: illegal input sequence at position 1\n",
         true},
        {"beyond the BMP, //IGNORE",
         {},
         "//IGNORE",
         ICV_GCONV_DIR,
         beyond,
         1,
         "ab",
         "iconv: illegal input sequence at position 6\n",
         true},
        {"U+FEFF inside",
         {},
         "",
         ICV_GCONV_DIR,
         mark_inside,
         1,
         "ad",
         "iconv: illegal input sequence at position 2\n",
         true},
        {"U+FEFF inside, -c", {"-c"}, "", ICV_GCONV_DIR, mark_inside, 0, "admin", "", true},
        {"//TRANSLIT",
         {},
         "//TRANSLIT",
         plugin,
         translit,
         1,
         "e-",
         "iconv: illegal input sequence at position 3\n",
         false},
        {"//TRANSLIT//IGNORE",
         {},
         "//TRANSLIT//IGNORE",
         plugin,
         translit,
         1,
         "e--x",
         "iconv: illegal input sequence at position 7\n",
         false},
        {"//TRANSLIT, -c", {"-c"}, "//TRANSLIT", plugin, translit, 0, "e--x", "", false},
    };
    for (const flag_row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = write_temp_file("lacking.utf8", text(row.input));
        auto run_to = [&](const std::string &target, const std::string &gconv_dir) {
            std::vector<std::string> args = row.options;
            args.insert(args.end(), {"-f", "UTF-8", "-t", target + row.suffix});
            return iconv_program(args, file, gconv_dir);
        };
        const program_result bridge = run_to("JOHAP92", row.gconv_dir);
        EXPECT_EQ(bridge.exit_status, row.exit_status);
        EXPECT_EQ(text_of(bridge.out), row.out);
        EXPECT_EQ(bridge.err, row.err);
        if (!row.as_johab)
            continue;
        const program_result own = run_to("JOHAB", row.gconv_dir);
        EXPECT_EQ(bridge.exit_status, own.exit_status);
        EXPECT_EQ(bridge.out, own.out);
        EXPECT_EQ(bridge.err, own.err);
    }
}

// Input passed over under //IGNORE is reported however the text is cut:
// by the bridge's rounds of output handed on (the first of 256 bytes, each
// next twice as long) and its chunks of 4096 characters, by the C library's
// own rounds and by iconv's 32 KiB of output per call. A skip anywhere in
// 40000 characters: iconv converts the rest and exits 1 at the end, as it
// does with the C library's Johab step for a skip near the end. With -c it
// exits 0. Writing JOHAP92, where the bridge is the C library's last step,
// a skip is reported at the end of the C library's round that holds it, and
// iconv stops there under //IGNORE, as it does with JOHAB; where that round
// ends with iconv's output full, JOHAB forgets the skip and the bridge
// reports it at the end.
TEST(IconvProgram, ReportsEverySkipWhereverTheRoundsAndChunksEnd) {
    const size_t length = 40000;
    const std::vector<size_t> positions = {0,    1,     63,    64,    65,    191,  192,
                                           447,  448,   4095,  4096,  4097,  8159, 8160,
                                           8161, 16383, 32767, 32768, 32769, 39999};
    for (const size_t at : positions) {
        SCOPED_TRACE("skip at " + std::to_string(at));
        bytes johap92(length, 'C'), converted(length - 1, 'C');
        johap92[at] = 0x80;
        const std::string read_file = write_temp_file("skip.johap92", johap92);
        const program_result read =
            iconv_program({"-f", "JOHAP92", "-t", "UTF-8//IGNORE"}, read_file);
        EXPECT_EQ(read.exit_status, 1);
        EXPECT_EQ(read.err,
                  "iconv: illegal input sequence at position " + std::to_string(length) + "\n");
        EXPECT_TRUE(read.out == converted) << read.out.size() << " bytes";
        const program_result read_c =
            iconv_program({"-c", "-f", "JOHAP92", "-t", "UTF-8"}, read_file);
        EXPECT_EQ(read_c.exit_status, 0);
        EXPECT_TRUE(read_c.out == converted) << read_c.out.size() << " bytes";

        code_points written(length, 'C');
        written[at] = 0x00E9;
        const std::string write_file = write_temp_file("skip.utf8", utf8_of(written));
        auto write_to = [&](const std::string &target, bool ignore) {
            std::vector<std::string> args = {"-f", "UTF-8", "-t", target + "//IGNORE"};
            if (!ignore)
                args = {"-c", "-f", "UTF-8", "-t", target};
            return iconv_program(args, write_file);
        };
        for (const bool ignore : {true, false}) {
            SCOPED_TRACE(ignore ? "//IGNORE" : "-c");
            const program_result bridge = write_to("JOHAP92", ignore);
            const program_result own = write_to("JOHAB", ignore);
            if (ignore && own.exit_status == 0) {
                // The C library's step forgot it, in a round that ended with
                // iconv's output full: the bridge reports it at the end.
                EXPECT_EQ(bridge.exit_status, 1);
                EXPECT_EQ(bridge.err, "iconv: illegal input sequence at position " +
                                          std::to_string(length + 1) + "\n");
                EXPECT_TRUE(bridge.out == own.out) << bridge.out.size() << " bytes";
                continue;
            }
            EXPECT_EQ(bridge.exit_status, own.exit_status);
            EXPECT_EQ(bridge.err, own.err);
            EXPECT_TRUE(bridge.out == own.out)
                << bridge.out.size() << " bytes, expected " << own.out.size();
        }
    }
}

// The fixtures and 1 Mi generated characters, many times every buffer.
std::vector<fixture> fixtures_and_a_large_text(unsigned seed) {
    std::vector<fixture> texts = fixtures();
    texts.push_back({"large", generated_text(1 << 20, seed)});
    return texts;
}

// With a step registered after the bridge's, the bridge is a middle step:
// the text and its faults come out of the chain as they come out of the
// bridge alone.
TEST(IconvProgram, WorksAsAMiddleStepOfTheChain) {
    for (const fixture &f : fixtures_and_a_large_text(20260102)) {
        SCOPED_TRACE(f.name);
        const bytes ucs2le = ucs2le_of(f.text);
        const std::string file = write_temp_file("chain-" + f.name + ".ucs2le", ucs2le);
        const program_result r = iconv_program({"-c", "-f", "UCS-2LE", "-t", "JOHAP92-COPY"}, file,
                                               ICV_GCONV_CHAIN_PATH);
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_TRUE(r.out == dropping_output(ucs2le)) << r.out.size() << " bytes";
    }
    for (const auto &[name, input, options] :
         {std::tuple{"illegal", illegal_in_middle, std::vector<std::string>{}},
          {"illegal, -c", illegal_in_middle, {"-c"}},
          {"incomplete", odd_last_byte, {}}}) {
        SCOPED_TRACE(name);
        const std::string file = write_temp_file("chain-fault.ucs2le", input);
        auto run_to = [&](const std::string &target, const std::string &gconv_path) {
            std::vector<std::string> args = options;
            args.insert(args.end(), {"-f", "UCS-2LE", "-t", target});
            return iconv_program(args, file, gconv_path);
        };
        const program_result last = run_to("JOHAP92", ICV_GCONV_DIR);
        const program_result middle = run_to("JOHAP92-COPY", ICV_GCONV_CHAIN_PATH);
        EXPECT_EQ(middle.exit_status, last.exit_status);
        EXPECT_EQ(middle.err, last.err);
        EXPECT_TRUE(middle.out == last.out);
    }
}

// A middle step hands on each byte once: a transliteration that the next
// step takes only part of, at the end of a round or of iconv's output, is
// neither taken back nor handed on again.
TEST(IconvProgram, HandsEachTransliteratedByteOnOnceAsAMiddleStep) {
    code_points euros(20001, 0x20AC);
    euros[0] = 'A';
    std::string expected = "A";
    for (size_t i = 1; i < euros.size(); ++i)
        expected += "EUR";
    const std::string file = write_temp_file("euros.utf8", utf8_of(euros));
    const program_result r = iconv_program({"-f", "UTF-8", "-t", "JOHAP92-COPY//TRANSLIT"}, file,
                                           ICV_GCONV_CHAIN_TESTPLUGIN_PATH);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out.size(), expected.size());
    EXPECT_TRUE(text_of(r.out) == expected);
}

// JOHAP92 read through the bridge: the C library's own steps carry on what
// the reading module makes of it, to UCS-2LE and to UTF-8 alike.
TEST(IconvProgram, ReadsJohap92AsTheReadingModuleDoes) {
    for (const fixture &f : fixtures_and_a_large_text(20260103)) {
        SCOPED_TRACE(f.name);
        const bytes johap92 = module_output(ucs2le_of(f.text));
        const bytes expected = module_output(johap92, 0, ICV_READING_MODULE_PATH);
        const std::string file = write_temp_file("read-" + f.name + ".johap92", johap92);
        for (const auto &[from, to, output] :
             {std::tuple{"JOHAP92", "UCS-2LE", expected},
              {"johap-92", "UTF-8", utf8_of(code_points_of_ucs2le(expected))}}) {
            SCOPED_TRACE(to);
            const program_result r = iconv_program({"-f", from, "-t", to}, file);
            EXPECT_EQ(r.exit_status, 0) << r.err;
            EXPECT_TRUE(r.out == output) << r.out.size() << " bytes, expected " << output.size();
        }
    }
}

bytes with_bytes_every(size_t step, size_t count, unsigned char fault) {
    bytes b;
    for (size_t i = 0; i < count; ++i)
        b.push_back(i % step == step / 2 ? fault : static_cast<unsigned char>('a' + i % 26));
    return b;
}

// Faults in otherwise ASCII input, which JOHAP92 and the C library's own
// Johab decoder read alike: whatever iconv shows reading with the C
// library's step (output, message, exit status) it must show with the
// bridge, through to UTF-8 and through to a set that lacks Hangul.
TEST(IconvProgram, ReportsJohap92FaultsAsTheCLibrarysOwnJohabStep) {
    const bytes not_a_lead_byte = {'A', 'B', 0x80, 'C', 'D'};
    const bytes lead_byte_at_end = {'A', 'B', 0x88};
    const bytes hangul_in_ascii = {'A', 'B', 0x88, 0x61, 'C', 'D'};
    const std::vector<fault_case> cases = {
        {"illegal", not_a_lead_byte, {}, ""},
        {"illegal, //IGNORE", not_a_lead_byte, {}, "//IGNORE"},
        {"illegal, -c", not_a_lead_byte, {"-c"}, ""},
        {"incomplete", lead_byte_at_end, {}, ""},
        {"incomplete, -c", lead_byte_at_end, {"-c"}, ""},
        {"large, illegal", with_bytes_every(70001, 1 << 21, 0x80), {}, ""},
        {"large, illegal, //IGNORE", with_bytes_every(997, 1 << 21, 0xFF), {}, "//IGNORE"},
        {"large, illegal, -c", with_bytes_every(997, 1 << 21, 0x80), {"-c"}, ""},
    };
    for (const std::string target : {"UTF-8", "ASCII"}) {
        for (const fault_case &c : cases) {
            SCOPED_TRACE(c.name + " to " + target);
            const std::string file = write_temp_file("read-fault.johap92", c.input);
            auto run_from = [&](const std::string &source) {
                std::vector<std::string> args = c.options;
                args.insert(args.end(), {"-f", source, "-t", target + c.target_suffix});
                return iconv_program(args, file);
            };
            const program_result own = run_from("JOHAB");
            const program_result bridge = run_from("JOHAP92");
            EXPECT_EQ(bridge.exit_status, own.exit_status);
            EXPECT_EQ(bridge.err, own.err);
            EXPECT_TRUE(bridge.out == own.out) << text_of(bridge.out).substr(0, 80);
        }
    }
    // Hangul that the next step cannot write: the bridge is a middle step and
    // the position is that of the character, as with the C library's step.
    const std::string file = write_temp_file("read-hangul.johap92", hangul_in_ascii);
    for (const std::string source : {"JOHAB", "JOHAP92"}) {
        SCOPED_TRACE(source);
        const program_result r = iconv_program({"-f", source, "-t", "ASCII"}, file);
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_EQ(r.err, "iconv: illegal input sequence at position 2\n");
        EXPECT_EQ(text_of(r.out), "AB");
    }
}

}  // namespace

namespace {

// UTF-16 bytes of a text in either byte order, after a byte-order mark.
bytes utf16_of(const code_points &text, bool big_endian) {
    bytes b;
    auto put = [&](char32_t unit) {
        const auto high = static_cast<unsigned char>(unit >> 8);
        const auto low = static_cast<unsigned char>(unit & 0xFF);
        b.push_back(big_endian ? high : low);
        b.push_back(big_endian ? low : high);
    };
    put(0xFEFF);
    for (char32_t c : text) {
        if (c <= 0xFFFF) {
            put(c);
            continue;
        }
        put(0xD800 + ((c - 0x10000) >> 10));
        put(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    return b;
}

// The C library's own UTF-16 and UTF-8 steps joined to the bridge give what
// the modules for those sets give directly.
TEST(IconvProgram, AgreesWithTheModulesForUtf16AndUtf8) {
    std::vector<fixture> texts = fixtures_and_a_large_text(20260104);
    texts.push_back({"beyond_the_bmp", {'A', 0x10000, 0x1F600, 0xAC00, 0x10FFFF, 'B'}});
    for (const fixture &f : texts) {
        SCOPED_TRACE(f.name);
        // With a byte-order mark, since without one the C library reads this
        // machine's byte order and the module big-endian.
        for (const auto &[name, input] :
             {std::pair{"UTF-16, little-endian", utf16_of(f.text, false)},
              {"UTF-16, big-endian", utf16_of(f.text, true)}}) {
            SCOPED_TRACE(name);
            const bytes expected = module_output(input, ICV_NON_ID_DISCARD, ICV_UTF16_MODULE_PATH);
            const std::string file = write_temp_file("utf16-" + f.name, input);
            const program_result r = iconv_program({"-c", "-f", "UTF-16", "-t", "JOHAP92"}, file);
            EXPECT_EQ(r.exit_status, 0) << r.err;
            EXPECT_TRUE(r.out == expected)
                << r.out.size() << " bytes, expected " << expected.size();
        }
        if (f.name == "beyond_the_bmp")
            continue;  // no UCS-2LE form to write JOHAP92 from
        const bytes johap92 = module_output(ucs2le_of(f.text));
        const bytes expected = module_output(johap92, 0, ICV_TO_UTF8_MODULE_PATH);
        const std::string file = write_temp_file("utf8-" + f.name + ".johap92", johap92);
        const program_result r = iconv_program({"-f", "JOHAP92", "-t", "UTF-8"}, file);
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_TRUE(r.out == expected) << r.out.size() << " bytes, expected " << expected.size();
    }
}

}  // namespace
