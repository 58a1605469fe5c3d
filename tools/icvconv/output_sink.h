// Where the converted bytes go: standard output, or a file given with -o.
// A regular -o file is written through a temporary file in the same folder
// that replaces it only on commit, so a failed run leaves it as it was.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace icvconv {

class output_sink {
  public:
    // Standard output; an error message when it is closed.
    static std::optional<output_sink> standard_output(std::string &error);
    // Prepares writing to `path`; an error message when that is impossible.
    static std::optional<output_sink> replacing(const std::string &path, std::string &error);

    output_sink(output_sink &&other) noexcept;
    output_sink &operator=(output_sink &&) = delete;
    ~output_sink();  // abandons what was not committed

    // Writes all of `bytes`; false with `error` (errno in `error_number`).
    bool write(std::span<const char> bytes);
    // Makes the output final: the temporary file replaces the target.
    bool commit();
    // Drops a temporary file; the target stays untouched.
    void abandon();

    const std::string &name() const { return name_; }
    const std::string &error() const { return error_; }
    int error_number() const { return error_number_; }
    uint64_t bytes_written() const { return written_; }

  private:
    // The file that takes the place of the target on commit.
    struct replacement {
        int dir_fd = -1;         // the target's folder, opened once
        std::string final_name;  // the target's name in that folder
        std::string temp_name;   // its name in the folder; empty while unnamed
    };

    output_sink(int fd, std::string name, bool owned)
        : fd_(fd), owned_(owned), name_(std::move(name)) {}
    bool fail(const std::string &what, int error_number);
    bool name_temporary();

    int fd_;
    bool owned_;
    std::string name_;  // for messages
    std::optional<replacement> replace_;
    std::string error_;
    int error_number_ = 0;
    uint64_t written_ = 0;
};

}  // namespace icvconv
