// Where the converted bytes go: standard output, or a file given with -o.
// A regular -o file is written through a temporary file in the same folder
// that replaces it only on commit, so a failed run leaves it as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace icvconv {

class output_sink {
  public:
    static output_sink standard_output();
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
    output_sink(int fd, std::string name, std::string temp_path, std::string final_path)
        : fd_(fd),
          name_(std::move(name)),
          temp_path_(std::move(temp_path)),
          final_path_(std::move(final_path)) {}
    bool fail(const std::string &what, int error_number);

    int fd_;
    std::string name_;        // for messages
    std::string temp_path_;   // empty: writing straight to the target
    std::string final_path_;  // the file to replace, or empty
    std::string error_;
    int error_number_ = 0;
    uint64_t written_ = 0;
};

}  // namespace icvconv
