// Every allocation that opening a conversion makes (the state, the UCS-2
// side's private data) fails in turn: the open reports ENOMEM with the
// invalid handle, frees whatever it had made, unloads the plug-in again, and
// the next open works. The same for the one-shot call, which opens inside.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "tests/faults/allocation_faults.h"
#include "tests/support/loaded_module.h"

using namespace icv::test;

namespace {

void *const invalid_handle = reinterpret_cast<void *>(-1);

struct module_copy {
    const char *name;
    const char *path;
    const char *plugin;  // loaded by every open, or nullptr
};

const module_copy copies[] = {
    {"without plug-in", ICV_TEST_MODULE_PATH, nullptr},
    {"with plug-in", ICV_TESTPLUGIN_MODULE_PATH, ICV_TEST_TRANSLITERATOR_PATH},
};

bool plugin_loaded(const char *plugin) {
    if (plugin == nullptr)
        return false;
    void *h = dlopen(plugin, RTLD_NOW | RTLD_NOLOAD);
    if (h != nullptr)
        dlclose(h);
    return h != nullptr;
}

// One way into the module that opens a conversion; true when it succeeded.
using opening = std::function<bool(const loaded_module &, int &error)>;

bool open_and_close(const loaded_module &m, int &error, int behavior) {
    errno = 0;
    void *cd = behavior < 0 ? m.open() : m.open_attr(behavior, nullptr);
    error = errno;
    if (cd == invalid_handle)
        return false;
    m.close(cd);
    return true;
}

bool one_shot(const loaded_module &m, int &error) {
    bytes input = ucs2le({'A', 0xAC00});
    char out[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    size_t inlen = input.size(), outlen = sizeof out;
    errno = 0;
    const size_t r = m.iconvstr(reinterpret_cast<char *>(input.data()), &inlen, out, &outlen, 0x2);
    error = errno;
    if (r != static_cast<size_t>(-1))
        return true;
    // A failed open changes neither length and writes nothing.
    EXPECT_EQ(inlen, input.size());
    EXPECT_EQ(outlen, sizeof out);
    EXPECT_EQ(std::string(out, sizeof out), "xxxxxxxx");
    return false;
}

const std::pair<const char *, opening> openings[] = {
    {"_icv_open", [](const loaded_module &m, int &e) { return open_and_close(m, e, -1); }},
    {"_icv_open_attr", [](const loaded_module &m, int &e) { return open_and_close(m, e, 0x5302); }},
    {"_icv_iconvstr", one_shot},
};

// The module still converts after a failed open.
void expect_working(const loaded_module &m) {
    void *cd = m.open();
    ASSERT_NE(cd, invalid_handle);
    const call_result r = convert(m, cd, ucs2le({'A', 0xAC00}), 8);
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(r.output, (bytes{0x41, 0x88, 0x61}));
    m.close(cd);
}

// Whether this binary's allocator is the one the module calls; a memory
// checker may have put its own in front (valgrind does, unless told
// --soname-synonyms=somalloc=nouserintercepts).
bool allocations_seen(const loaded_module &m) {
    faults::watch_library_of(m.symbol("_icv_open"), 0);
    m.close(m.open());
    faults::stop_watching();
    return faults::report().allocations > 0;
}

TEST(OpenFaults, EachAllocationOfAnOpenFailsCleanly) {
    if (!allocations_seen(loaded_module(ICV_TEST_MODULE_PATH)))
        GTEST_SKIP() << "the module's allocations do not reach this binary's allocator";
    for (const module_copy &copy : copies) {
        const loaded_module m(copy.path);
        for (const auto &[entry, open] : openings) {
            SCOPED_TRACE(std::string(copy.name) + ", " + entry);
            int failures = 0;
            for (int fail_at = 1;; ++fail_at) {
                SCOPED_TRACE("allocation " + std::to_string(fail_at) + " fails");
                faults::watch_library_of(m.symbol("_icv_open"), fail_at);
                int error = 0;
                const bool opened = open(m, error);
                faults::stop_watching();
                const faults::watch_report report = faults::report();
                EXPECT_EQ(report.live, 0) << "left allocated by the module";
                EXPECT_FALSE(plugin_loaded(copy.plugin)) << "plug-in still loaded";
                if (!report.injected) {
                    EXPECT_TRUE(opened);
                    EXPECT_EQ(report.allocations, fail_at - 1);
                    break;
                }
                ++failures;
                EXPECT_FALSE(opened);
                EXPECT_EQ(error, ENOMEM);
                expect_working(m);
                ASSERT_LT(fail_at, 16) << "an open that never stops allocating";
            }
            // The state and the UCS-2 side's private data.
            EXPECT_EQ(failures, 2);
        }
    }
}

}  // namespace
