// Where the host layer looks for modules, and how names match files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "johap92conv/icv_host.hpp"
#include "tests/host/host_test_support.h"

using namespace icv::test;

namespace {

// An explicit path wins over the environment variable, which wins over the
// default; an empty one stands for none. The library runs from the build
// tree here, so the default is the tree's module folder.
TEST(ModulePath, ExplicitThenEnvironmentThenTheDefault) {
    // A null explicit path or environment value means none is given, while an empty string is
    // given but must count the same.
    struct row {
        const char *explicit_path;
        const char *environment;  // nullptr: unset
        const char *expected;
    };
    const row rows[] = {
        {"/explicit:/second", "/from/env", "/explicit:/second"},
        {"/explicit", nullptr, "/explicit"},
        {nullptr, "/from/env", "/from/env"},
        {"", "/from/env", "/from/env"},
        {nullptr, nullptr, ICV_TEST_MODULE_DIR},
        {nullptr, "", ICV_TEST_MODULE_DIR},
        {"", "", ICV_TEST_MODULE_DIR},
    };
    for (const row &r : rows) {
        // Lives for one pass of the loop, so each row starts from the surrounding environment and
        // not from the row before.
        env_setting env(ICV_HOST_MODULE_PATH_ENV, r.environment);
        EXPECT_EQ(module_path_for(r.explicit_path), r.expected)
            << "explicit " << (r.explicit_path ? r.explicit_path : "(none)") << ", environment "
            << (r.environment ? r.environment : "(unset)");
    }
    // Without this, a variable set by whoever runs the tests would take the place of the default
    // in the load below.
    env_setting unset(ICV_HOST_MODULE_PATH_ENV, nullptr);
    EXPECT_TRUE(icv::host::module::load("UCS-2LE", "JOHAP92")) << "through the default";
}

TEST(ModulePath, ResultIsCutToTheBufferButReportsTheWholeLength) {
    // Room for four characters and the terminator, so the nine-character path is cut to "/abc".
    char buf[5];
    EXPECT_EQ(icv_host_module_path("/abcdefgh", buf, sizeof buf), 9u);
    EXPECT_STREQ(buf, "/abc");
    // A null buffer of size 0 only measures. The length leaves out the terminator, so a caller
    // needs one byte more than the returned 9.
    EXPECT_EQ(icv_host_module_path("/abcdefgh", nullptr, 0), 9u);
}

TEST(ModuleSearch, TheEnvironmentPathIsSearchedInOrder) {
    // The first directory holds no module, so the load succeeds only if the search goes on to the
    // second entry.
    scratch_dir empty;
    const std::string path = empty.path() + ":" + ICV_TEST_MODULE_DIR;
    env_setting env(ICV_HOST_MODULE_PATH_ENV, path.c_str());
    const auto m = icv::host::module::load("UCS-2LE", "JOHAP92");
    ASSERT_TRUE(m);
    EXPECT_EQ(std::string(m.file()), std::string(ICV_TEST_MODULE_DIR) + "/UCS-2LE%JOHAP92.so");
}

// Empty entries do not stand for the current directory, as they do in PATH.
TEST(ModuleSearch, EmptyEntriesAreNotTheCurrentDirectory) {
    const auto here = std::filesystem::current_path();
    // From inside the module folder, an empty entry taken as the current directory would find the
    // module and make the load succeed.
    std::filesystem::current_path(ICV_TEST_MODULE_DIR);
    icv_host_error err{};
    // The leading and the trailing colon each make an empty entry, around one directory that does
    // not exist.
    const auto m = icv::host::module::load("UCS-2LE", "JOHAP92", ":/nonexistent:", &err);
    // The working directory belongs to the whole process, so it is put back before the checks and
    // before other tests run.
    std::filesystem::current_path(here);
    EXPECT_FALSE(m);
    EXPECT_EQ(err.code, ENOENT);
}

// Each parameter is the pair of names to load, source encoding first.
class LetterCase : public ::testing::TestWithParam<std::pair<const char *, const char *>> {};

TEST_P(LetterCase, NamesMatchTheModuleFileInAnyCase) {
    const auto [from, to] = GetParam();
    const auto m = icv::host::module::load(from, to, ICV_TEST_MODULE_DIR);
    ASSERT_TRUE(m);
    // The reported file has the spelling found on disk, not the one asked for.
    EXPECT_EQ(std::string(m.file()), std::string(ICV_TEST_MODULE_DIR) + "/UCS-2LE%JOHAP92.so");
}

// Tests are named by index because the encoding names contain a hyphen, which googletest does not
// allow in a test name.
INSTANTIATE_TEST_SUITE_P(Spellings, LetterCase,
                         ::testing::Values(std::pair{"UCS-2LE", "JOHAP92"},
                                           std::pair{"ucs-2le", "johap92"},
                                           std::pair{"Ucs-2Le", "JoHaP92"}),
                         [](const auto &info) { return "Spelling" + std::to_string(info.index); });

TEST(ModuleSearch, AnExactlyNamedFileWinsOverOtherSpellingsInItsDirectory) {
    scratch_dir dir;
    const std::string real = std::string(ICV_TEST_MODULE_DIR) + "/UCS-2LE%JOHAP92.so";
    // Both spellings match the request when case is ignored, so only the preference for the exact
    // name decides. The two files can stand side by side only on a case-sensitive file system;
    // elsewhere the second copy would throw because its target exists.
    std::filesystem::copy_file(real, dir.path() + "/ucs-2le%johap92.so");
    std::filesystem::copy_file(real, dir.path() + "/UCS-2LE%JOHAP92.so");
    const auto m = icv::host::module::load("UCS-2LE", "JOHAP92", dir.path().c_str());
    ASSERT_TRUE(m);
    EXPECT_EQ(std::string(m.file()), dir.path() + "/UCS-2LE%JOHAP92.so");
}

}  // namespace
