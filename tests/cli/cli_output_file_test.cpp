// -o: the file is replaced only by a whole, successful conversion.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/cli/cli_support.h"

using namespace icv::test;

namespace {

const std::string old_content = "previous content\n";

TEST(OutputFile, IsCreatedWithTheConvertedText) {
    scratch_dir dir;
    const std::string in = dir.file("in.u", u({0xAC00, 0x41}));
    const std::string out = dir.path() + "/out.johab";
    const program_result r = icvconv({"-o", out, in});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file(out), "\x88\x61\x41");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"in.u", "out.johab"}));
}

TEST(OutputFile, ReplacesAnExistingFileAndKeepsItsPermissions) {
    scratch_dir dir;
    const std::string in = dir.file("in.u", u("new"));
    const std::string out = dir.file("out", old_content);
    chmod(out.c_str(), 0640);
    EXPECT_EQ(icvconv({"-o", out, in}).exit_code, 0);
    EXPECT_EQ(read_file(out), "new");
    struct stat st {};
    stat(out.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A failure anywhere, in the first file or a later one, leaves the old file
// byte for byte and no temporary file beside it.
TEST(OutputFile, IsLeftUntouchedWhenTheConversionFails) {
    scratch_dir dir;
    const std::string good = dir.file("good.u", u("fine"));
    const std::string bad = dir.file("bad.u", u("ab") + u({0xDFFF}));
    const std::string odd = dir.file("odd.u", "x");
    const std::string out = dir.file("out", old_content);
    for (const auto &inputs : std::initializer_list<std::vector<std::string>>{
             {bad}, {good, bad}, {good, odd}, {good, dir.path() + "/none"}}) {
        std::vector<std::string> args{"-o", out};
        args.insert(args.end(), inputs.begin(), inputs.end());
        const program_result r = icvconv(args);
        EXPECT_NE(r.exit_code, 0);
        EXPECT_EQ(read_file(out), old_content);
        EXPECT_EQ(names_in(dir.path()),
                  (std::vector<std::string>{"bad.u", "good.u", "odd.u", "out"}));
    }
}

TEST(OutputFile, MayBeOneOfTheInputs) {
    scratch_dir dir;
    const std::string file = dir.file("text", u("same file"));
    EXPECT_EQ(icvconv({"-o", file, file}).exit_code, 0);
    EXPECT_EQ(read_file(file), "same file");
}

TEST(OutputFile, WritingThroughASymbolicLinkKeepsTheLink) {
    scratch_dir dir;
    const std::string in = dir.file("in.u", u("via link"));
    const std::string target = dir.file("target", old_content);
    const std::string link = dir.path() + "/link";
    std::filesystem::create_symlink(target, link);
    EXPECT_EQ(icvconv({"-o", link, in}).exit_code, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(read_file(target), "via link");
}

// A device cannot be replaced by a file: the output goes into it.
TEST(OutputFile, ADeviceIsWrittenInto) {
    scratch_dir dir;
    const std::string in = dir.file("in.u", u("discarded"));
    const program_result r = icvconv({"-o", "/dev/null", in});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

}  // namespace
