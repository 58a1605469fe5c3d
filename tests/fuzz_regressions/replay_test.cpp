// Runs one fuzz target over the files of its seed corpus and of its
// regression inputs. A broken invariant aborts with its report; the name of
// the input is printed first, so that the log says which one it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputs_in(const fs::path &folder) {
    std::vector<fs::path> files;
    if (fs::is_directory(folder))
        for (const auto &entry : fs::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

void replay(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << file;
    const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), {}};
    std::fprintf(stderr, "replaying %s\n", file.c_str());
    EXPECT_EQ(LLVMFuzzerTestOneInput(data.data(), data.size()), 0) << file;
}

void replay_folder(const char *folder, bool seeds) {
    const auto files = inputs_in(folder);
    if (files.empty()) {
        if (seeds)
            FAIL() << "no seeds in " << folder;
        GTEST_SKIP() << "no regression inputs in " << folder;
    }
    for (const auto &file : files)
        replay(file);
}

class replay_test : public testing::Test {
  public:
    replay_test(const char *folder, bool seeds) : folder_(folder), seeds_(seeds) {}
    static void SetUpTestSuite() { LLVMFuzzerInitialize(nullptr, nullptr); }
    void TestBody() override { replay_folder(folder_, seeds_); }

  private:
    const char *folder_;
    bool seeds_;
};

// Named after the target, so that the four replay binaries register
// distinct tests.
template <typename Factory>
void register_replay(const char *test, Factory factory) {
    testing::RegisterTest(("FuzzReplay_" ICV_FUZZ_TARGET_NAME), test, nullptr, nullptr, __FILE__,
                          __LINE__, factory);
}

[[maybe_unused]] const bool registered = [] {
    register_replay("SeedCorpus", [] { return new replay_test(ICV_FUZZ_CORPUS_DIR, true); });
    register_replay("Regressions", [] { return new replay_test(ICV_FUZZ_REGRESSIONS_DIR, false); });
    return true;
}();

}  // namespace
