// One built module loaded once per fast-path level, each instance capped at
// its level by ICV_FAST_PATH, so that one test process compares every level.
// A module chooses its level once, on its first conversion, so each level
// loads its own copy of the file (the loader shares one instance per file)
// with the cap set while that first conversion runs. Levels the processor
// lacks are left out: capped there, a module runs the level below, which has
// an instance of its own (tests that use this compile
// fastpath/cpu_features.cpp).
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fastpath/cpu_features.h"
#include "fastpath/dispatch.h"
#include "tests/support/loaded_module.h"

namespace icv::test {

inline fastpath::level widest_processor_level() {
    return fastpath::widest_level(fastpath::this_cpu());
}

inline bool processor_has_avx512() {
    return fastpath::this_cpu().avx512;
}

struct capped_module {
    std::string level;  // as ICV_FAST_PATH names it
    std::unique_ptr<loaded_module> module;
};

class capped_modules {
  public:
    // `path` at each of `levels` the processor runs (all of them where none
    // are given: "scalar" to "avx512").
    explicit capped_modules(const std::string &path, std::vector<std::string> levels = {
                                                         "scalar", "ssse3", "avx2", "avx512"}) {
        // In the build tree (ICV_TEST_SCRATCH_DIR), so that a test killed
        // before it removes them leaves nothing behind elsewhere.
        std::string pattern =
            (std::filesystem::path(ICV_TEST_SCRATCH_DIR) / "capped-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a folder for the module copies");
        dir_ = pattern;
        const std::optional<std::string> before = environment();
        for (const std::string &name : levels) {
            const std::optional<fastpath::level> l = fastpath::level_named(name);
            if (!l)
                throw std::logic_error("no fast-path level " + name);
            if (*l > widest_processor_level())
                continue;
            const std::filesystem::path copy = dir_ / name / std::filesystem::path(path).filename();
            std::filesystem::create_directories(copy.parent_path());
            std::filesystem::copy_file(path, copy);
            setenv("ICV_FAST_PATH", name.c_str(), 1);
            auto m = std::make_unique<loaded_module>(copy.string());
            settle_level(*m);
            levels_.push_back({name, std::move(m)});
        }
        if (before)
            setenv("ICV_FAST_PATH", before->c_str(), 1);
        else
            unsetenv("ICV_FAST_PATH");
    }
    ~capped_modules() {
        levels_.clear();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    capped_modules(const capped_modules &) = delete;
    capped_modules &operator=(const capped_modules &) = delete;

    const std::vector<capped_module> &levels() const { return levels_; }
    // The instance of level `name`; null where the processor lacks it.
    const loaded_module *at(const std::string &name) const {
        for (const capped_module &m : levels_)
            if (m.level == name)
                return m.module.get();
        return nullptr;
    }

  private:
    static std::optional<std::string> environment() {
        const char *v = std::getenv("ICV_FAST_PATH");
        return v == nullptr ? std::nullopt : std::optional<std::string>(v);
    }
    // One conversion, which makes the module choose its level now.
    static void settle_level(const loaded_module &m) {
        void *cd = m.open();
        char in[] = "AA";
        const char *ip = in;
        size_t inleft = 2;
        char out[16];
        char *op = out;
        size_t outleft = sizeof out;
        m.iconv(cd, &ip, &inleft, &op, &outleft);
        m.close(cd);
    }

    std::filesystem::path dir_;
    std::vector<capped_module> levels_;
};

}  // namespace icv::test
