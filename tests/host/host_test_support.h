// Helpers of the host tests: a scratch directory and an environment
// variable set for one test.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "johap92conv/icv_host.h"

namespace icv::test {

// Owns a fresh directory and removes it with everything inside on destruction. Copying is deleted,
// since two owners would remove the same tree.
class scratch_dir {
  public:
    scratch_dir() {
        // mkdtemp writes the chosen name over the X characters, so it needs a modifiable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "icvhost-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~scratch_dir() { std::filesystem::remove_all(path_); }
    scratch_dir(const scratch_dir &) = delete;
    scratch_dir &operator=(const scratch_dir &) = delete;

    const std::string &path() const { return path_; }
    std::string file(const std::string &name, const std::string &content = {}) const {
        const std::string p = path_ + "/" + name;
        // The temporary stream is closed at the end of this statement, so the content is in the
        // file before its path is returned.
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }

  private:
    std::string path_;
};

class env_setting {
  public:
    env_setting(const char *name, const char *value) : name_(name) {
        // Copied into a string, because the setenv or unsetenv below may invalidate the pointer
        // from getenv.
        if (const char *old = getenv(name))
            old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~env_setting() {
        // A variable that was unset before is unset again, not left empty.
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    env_setting(const env_setting &) = delete;
    env_setting &operator=(const env_setting &) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

// Paths of 4096 bytes or more come back cut.
inline std::string module_path_for(const char *explicit_path) {
    char buf[4096];
    icv_host_module_path(explicit_path, buf, sizeof buf);
    return buf;
}

}  // namespace icv::test
