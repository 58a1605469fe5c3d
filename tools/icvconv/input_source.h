// One input: a named file or standard input, read in fixed-size pieces.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace icvconv {

class input_source {
  public:
    // Opens `path` ("-" is standard input); an error message on failure.
    static std::optional<input_source> open(const std::string &path, std::string &error);

    input_source(input_source &&other) noexcept;
    input_source &operator=(input_source &&) = delete;
    ~input_source();

    // Reads at most `into.size()` bytes: how many were read, 0 at the end, or
    // nothing with `error` set.
    std::optional<size_t> read(std::span<char> into, std::string &error);

    const std::string &name() const { return name_; }
    // The size of a regular file, for the progress bar.
    std::optional<uint64_t> size() const { return size_; }

  private:
    input_source(int fd, bool owned, std::string name, std::optional<uint64_t> size)
        : fd_(fd), owned_(owned), name_(std::move(name)), size_(size) {}

    int fd_;
    bool owned_;
    std::string name_;
    std::optional<uint64_t> size_;
};

}  // namespace icvconv
