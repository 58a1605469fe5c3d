// One input: a named file or standard input, read in fixed-size pieces.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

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

    // The first `n` bytes (fewer at the end of a short input), read ahead
    // and given again by read(); only before the first read.
    std::optional<std::span<const char>> peek(size_t n, std::string &error);

    const std::string &name() const { return name_; }
    // The size of a regular file, for the progress bar.
    std::optional<uint64_t> size() const { return size_; }

  private:
    std::optional<size_t> read_fd(std::span<char> into, std::string &error);
    input_source(int fd, bool owned, std::string name, std::optional<uint64_t> size)
        : fd_(fd), owned_(owned), name_(std::move(name)), size_(size) {}

    int fd_;
    bool owned_;
    std::string name_;
    std::optional<uint64_t> size_;
    std::vector<char> ahead_;  // peeked bytes not yet read
    size_t ahead_pos_ = 0;
};

}  // namespace icvconv
