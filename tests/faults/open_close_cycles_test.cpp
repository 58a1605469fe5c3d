// 100000 opens and closes, and as many one-shot calls, leave the process's
// resident memory where it was: anything an open kept would add up here.
// A leak check, not a timing; sanitizers and valgrind keep freed memory
// aside on purpose, so there the check is theirs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/loaded_module.h"

using namespace icv::test;

namespace {

constexpr int cycles = 100000;
constexpr int warm_up = 1000;
// Generous: one leaked private data word per cycle would already be 3 MiB.
constexpr long allowed_growth = 1 << 20;

bool memory_kept_by_a_checker() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#endif
#endif
    const char *preload = std::getenv("LD_PRELOAD");
    return preload != nullptr && std::strstr(preload, "vgpreload") != nullptr;
}

long resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

void expect_flat(const char *what, const std::function<void()> &cycle) {
    for (int i = 0; i < warm_up; ++i)
        cycle();
    const long before = resident_bytes();
    for (int i = 0; i < cycles; ++i)
        cycle();
    const long after = resident_bytes();
    std::printf("%s: resident %ld KiB before, %ld KiB after %d cycles\n", what, before / 1024,
                after / 1024, cycles);
    EXPECT_LT(after - before, allowed_growth) << what;
}

struct module_copy {
    const char *name;
    const char *path;
};

const module_copy copies[] = {
    {"without plug-in", ICV_TEST_MODULE_PATH},
    {"with plug-in", ICV_TESTPLUGIN_MODULE_PATH},
};

TEST(OpenCloseCycles, ResidentMemoryStaysFlat) {
    if (memory_kept_by_a_checker())
        GTEST_SKIP() << "under a memory checker, which reports leaks itself";
    for (const module_copy &copy : copies) {
        const loaded_module m(copy.path);
        expect_flat((std::string(copy.name) + ", open and close").c_str(), [&] {
            void *cd = m.open_attr(0x4000, nullptr);
            ASSERT_NE(cd, reinterpret_cast<void *>(-1));
            m.close(cd);
        });
        bytes input = ucs2le({'A', 0xAC00, 0x00E9});
        char out[16];
        expect_flat((std::string(copy.name) + ", one-shot").c_str(), [&] {
            size_t inlen = input.size(), outlen = sizeof out;
            ASSERT_EQ(m.iconvstr(reinterpret_cast<char *>(input.data()), &inlen, out, &outlen, 0),
                      1u);
        });
    }
}

}  // namespace
