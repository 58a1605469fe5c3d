// The C interface: loading, what each failure reports, and the calls a
// module may lack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "johap92conv/icv_host.h"
#include "tests/host/host_test_support.h"

using namespace icv::test;

namespace {

// Drives the C interface against three kinds of folder: the build's real modules, small fake ones,
// and scratch folders that a test fills. Load failures come from a table whose rows each become a
// named test, checked through errno, the error record and parts of the message. Successful use
// runs in a fixed order: load a module, open a conversion on it, convert, close the conversion,
// release the module. Listing tests collect what the callback receives through its user pointer,
// and the last test compares the library's exported symbols with a fixed set.
struct load_failure {
    const char *name;
    const char *from;
    const char *to;
    const char *path;
    int code;
    // Each part is searched for on its own, so the wording between them may change freely.
    std::vector<std::string> message_parts;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// load_failure; otherwise a failure prints the parameter as raw bytes.
void PrintTo(const load_failure &c, std::ostream *os) {
    *os << c.name;
}

class LoadFailure : public ::testing::TestWithParam<load_failure> {};

TEST_P(LoadFailure, ReportsCodeAndWhatWasLookedFor) {
    const load_failure &c = GetParam();
    icv_host_error err{};
    // A leftover errno from an earlier test could otherwise match the expected code.
    errno = 0;
    EXPECT_EQ(icv_host_module_load(c.from, c.to, c.path, &err), nullptr);
    EXPECT_EQ(errno, c.code);
    EXPECT_EQ(err.code, c.code);
    for (const std::string &part : c.message_parts)
        EXPECT_NE(std::string(err.message).find(part), std::string::npos)
            << "\"" << part << "\" not in: " << err.message;
}

// A module file is named from%to.so, so a '%' or '/' inside a codeset name is refused with EINVAL
// before it can point to another file. "::" holds only empty entries and counts as an empty path.
// The name of each row becomes part of the test name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadFailure,
    ::testing::Values(
        load_failure{"NoModuleFile",
                     "UCS-2LE",
                     "NOPE",
                     "/nonexistent/a:/nonexistent/b",
                     ENOENT,
                     {"UCS-2LE%NOPE.so", "/nonexistent/a, /nonexistent/b"}},
        load_failure{
            "EmptyModulePath", "UCS-2LE", "NOPE", "::", ENOENT, {"the module path is empty"}},
        load_failure{"EmptyName", "", "JOHAP92", ICV_TEST_MODULE_DIR, EINVAL, {"no codeset name"}},
        load_failure{"NameWithSlash",
                     "../modules/UCS-2LE",
                     "JOHAP92",
                     ICV_TEST_MODULE_DIR,
                     EINVAL,
                     {"invalid codeset name \"../modules/UCS-2LE\""}},
        load_failure{
            "NameWithPercent", "UCS-2LE%JOHAP92.so", "X", ICV_TEST_MODULE_DIR, EINVAL, {"'%'"}},
        load_failure{"MissingEntryPoint",
                     "FAKE",
                     "NOICONV",
                     ICV_TEST_FAKE_MODULE_DIR,
                     ELIBBAD,
                     {"FAKE%NOICONV.so", "lacks the entry point _icv_iconv"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HostLoad, AFileThatIsNoLibraryIsReportedWithTheLoadersReason) {
    scratch_dir dir;
    const std::string file = dir.file("BROKEN%FILE.so", "not a library\n");
    icv_host_error err{};
    EXPECT_EQ(icv_host_module_load("BROKEN", "FILE", dir.path().c_str(), &err), nullptr);
    // The file is found but cannot be loaded, hence ELIBBAD and not the ENOENT of a missing
    // module.
    EXPECT_EQ(err.code, ELIBBAD);
    // Only the text up to the colon is compared, as the loader's own reason varies between
    // systems.
    EXPECT_NE(std::string(err.message).find("cannot load module " + file + ": "), std::string::npos)
        << err.message;
}

TEST(HostLoad, AMessageTooLongForTheRecordIsCutWithAnEllipsis) {
    // The folder name alone is 2013 characters, meant to exceed the message field.
    const std::string path = "/nonexistent/" + std::string(2000, 'x');
    icv_host_error err{};
    EXPECT_EQ(icv_host_module_load("UCS-2LE", "NOPE", path.c_str(), &err), nullptr);
    const std::string message = err.message;
    // The cut message fills the field exactly, leaving one byte for the NUL.
    EXPECT_EQ(message.size(), sizeof err.message - 1);
    EXPECT_TRUE(message.ends_with("..."));
}

TEST(HostLoad, WithoutAnErrorRecordOnlyErrnoIsSet) {
    errno = 0;
    EXPECT_EQ(icv_host_module_load("UCS-2LE", "NOPE", "/nonexistent", nullptr), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

TEST(HostLoad, AModuleWithoutControlRequestsStillConverts) {
    icv_host_module *m =
        icv_host_module_load("FAKE", "NOCONTROL", ICV_TEST_FAKE_MODULE_DIR, nullptr);
    ASSERT_NE(m, nullptr);
    icv_host_conv *conv = icv_host_open(m, nullptr);
    ASSERT_NE(conv, nullptr);

    const char text[] = "abc";
    const char *in = text;
    size_t inleft = 3;
    char out[8];
    char *op = out;
    size_t outleft = sizeof out;
    EXPECT_EQ(icv_host_convert(conv, &in, &inleft, &op, &outleft), 0u);
    // op has been advanced past the last byte written, so out to op is the output.
    EXPECT_EQ(std::string(out, op), "abc");

    int arg = 0;
    errno = 0;
    // The control and string entry points are optional: their absence shows only when they are
    // called, as ENOTSUP, and not at load.
    EXPECT_EQ(icv_host_control(conv, ICV_GET_BEHAVIOR, &arg), -1);
    EXPECT_EQ(errno, ENOTSUP);
    size_t inlen = 3, outlen = sizeof out;
    errno = 0;
    EXPECT_EQ(icv_host_convert_string(m, text, &inlen, out, &outlen, 0), static_cast<size_t>(-1));
    EXPECT_EQ(errno, ENOTSUP);
    // The conversion belongs to m, so it is closed while m is still held.
    icv_host_close(conv);
    icv_host_module_release(m);
}

TEST(HostCalls, NullHandlesAreRefusedWithEbadf) {
    char out[4];
    char *op = out;
    size_t left = sizeof out;
    int arg = 0;
    size_t len = 0;
    // Generic because the failure value differs by call: size_t -1, int -1 or a null pointer.
    // errno is cleared before each call, or an EBADF left by the previous one would pass.
    const auto expect_ebadf = [](auto result, auto failure) {
        EXPECT_EQ(result, failure);
        EXPECT_EQ(errno, EBADF);
    };
    errno = 0;
    expect_ebadf(icv_host_convert(nullptr, nullptr, nullptr, &op, &left), static_cast<size_t>(-1));
    errno = 0;
    expect_ebadf(icv_host_reset(nullptr, &op, &left), static_cast<size_t>(-1));
    errno = 0;
    expect_ebadf(icv_host_control(nullptr, ICV_GET_BEHAVIOR, &arg), -1);
    errno = 0;
    expect_ebadf(icv_host_convert_string(nullptr, "", &len, out, &left, 0),
                 static_cast<size_t>(-1));
    errno = 0;
    expect_ebadf(icv_host_open(nullptr, nullptr), static_cast<icv_host_conv *>(nullptr));
    // Closing or releasing null must simply return; there is no result to check.
    icv_host_close(nullptr);
    icv_host_module_release(nullptr);
    EXPECT_EQ(icv_host_module_file(nullptr), nullptr);
}

// Holds its own copies of the callback's strings, so they can be read after the listing has
// returned.
struct listed {
    std::string from, to, file;
};

// user is the vector to fill; returning 0 asks for the next module.
int collect(const char *from, const char *to, const char *file, void *user) {
    static_cast<std::vector<listed> *>(user)->push_back({from, to, file});
    return 0;
}

// The module files of the build, by name: every pair the build makes.
std::vector<std::string> built_module_names() {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(ICV_TEST_MODULE_DIR))
        if (entry.path().extension() == ".so" && entry.is_regular_file())
            names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, while the listing is expected sorted by file name.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(HostList, ListsEveryModuleFileOfEveryDirectoryInOrder) {
    scratch_dir dir;
    // Four entries that must not be listed: no '%', a wrong suffix, an empty first name, and a
    // directory with a valid module name.
    dir.file("not-a-module.so");
    dir.file("A%B.txt");
    dir.file("%B.so");
    std::filesystem::create_directory(dir.path() + "/X%Y.so");
    const std::string path = std::string(ICV_TEST_MODULE_DIR) + ":" + dir.path() + ":" +
                             ICV_TEST_FAKE_MODULE_DIR + ":/nonexistent";
    std::vector<listed> found;
    const std::vector<std::string> built = built_module_names();
    const size_t n = built.size();
    // The three extra are the fake modules; the scratch folder and the nonexistent one add
    // nothing.
    EXPECT_EQ(icv_host_list_modules(path.c_str(), collect, &found, nullptr), n + 3);
    // Must be an ASSERT, as the lines below index up to n + 2.
    ASSERT_EQ(found.size(), n + 3);
    for (size_t i = 0; i < n; ++i)
        EXPECT_EQ(found[i].file, std::string(ICV_TEST_MODULE_DIR) + "/" + built[i]);
    const auto ucs2 = std::find(built.begin(), built.end(), "UCS-2LE%JOHAP92.so");
    ASSERT_NE(ucs2, built.end());
    EXPECT_EQ(found[static_cast<size_t>(ucs2 - built.begin())].from, "UCS-2LE");
    EXPECT_EQ(found[static_cast<size_t>(ucs2 - built.begin())].to, "JOHAP92");
    // Folders keep their order in the path, so the fakes follow the n real modules, sorted among
    // themselves.
    EXPECT_EQ(found[n].to, "NOCONTROL");
    EXPECT_EQ(found[n + 1].to, "NOICONV");
    EXPECT_EQ(found[n + 2].to, "TENFOLD");
}

TEST(HostList, ACallbackResultOtherThanZeroStopsTheListing) {
    int calls = 0;
    const auto stop = [](const char *, const char *, const char *, void *user) {
        ++*static_cast<int *>(user);
        return 1;
    };
    EXPECT_EQ(icv_host_list_modules(ICV_TEST_FAKE_MODULE_DIR, stop, &calls, nullptr), 1);
    // The folder holds three modules, so a single call shows that the listing stopped.
    EXPECT_EQ(calls, 1);
}

// Only the C interface leaves the library.
TEST(HostLibrary, ExportsOnlyItsCInterface) {
    const std::string command = "nm -D --defined-only " + std::string(ICV_TEST_HOST_LIBRARY);
    FILE *nm = popen(command.c_str(), "r");
    ASSERT_NE(nm, nullptr);
    std::set<std::string> exported;
    char line[512];
    while (fgets(line, sizeof line, nm) != nullptr) {
        char type = 0;
        char name[400];
        // The address is skipped by %*s and not counted, so a complete line gives 2. The width 399
        // leaves room for the NUL in name.
        if (sscanf(line, "%*s %c %399s", &type, name) == 2)
            exported.insert(name);
    }
    // A failed nm would leave a partial or empty set, so its status is checked first.
    ASSERT_EQ(pclose(nm), 0);
    const std::set<std::string> expected = {
        "icv_host_module_path",  "icv_host_module_load",    "icv_host_module_release",
        "icv_host_module_file",  "icv_host_convert_string", "icv_host_open",
        "icv_host_open_attr",    "icv_host_convert",        "icv_host_reset",
        "icv_host_control",      "icv_host_close",          "icv_host_list_modules",
        "icv_host_convert_text", "icv_host_detect",         "icv_host_convert_text_counted"};
    // Set equality catches both a leaked symbol and a lost one; a new interface function has to be
    // added to the list.
    EXPECT_EQ(exported, expected);
}

}  // namespace
