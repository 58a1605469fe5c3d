/*
 * Reads a file or standard input through a plain descriptor, with an optional look at the first
 * bytes. peek stores those bytes in ahead_, and read hands them out again before it goes back to
 * the descriptor, so the caller sees one unbroken stream. Both get their bytes from read_fd, which
 * retries interrupted calls.
 */
#include "tools/icvconv/input_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace icvconv {
namespace {

std::string failure(const std::string &name, int error) {
    return name + ": " + std::strerror(error);
}

}  // namespace

std::optional<input_source> input_source::open(const std::string &path, std::string &error) {
    const bool is_stdin = (path == "-");
    const std::string name = is_stdin ? "standard input" : path;
    const int fd = is_stdin ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = failure(name, errno);
        return std::nullopt;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // A failed fstat leaves st zeroed, so S_ISDIR is false and errno is used. The message is
        // built before close, which could change errno.
        error = failure(name, S_ISDIR(st.st_mode) ? EISDIR : errno);
        if (!is_stdin)
            ::close(fd);
        return std::nullopt;
    }
    // Stays empty for pipes and terminals, whose length is not known beforehand.
    std::optional<uint64_t> size;
    if (S_ISREG(st.st_mode)) {
        size = static_cast<uint64_t>(st.st_size);
        posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    return input_source(fd, !is_stdin, name, size);
}

// The source gives up the descriptor, so its destructor does not close what the new object now
// reads from.
input_source::input_source(input_source &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      owned_(std::exchange(other.owned_, false)),
      name_(std::move(other.name_)),
      size_(other.size_),
      ahead_(std::move(other.ahead_)),
      ahead_pos_(other.ahead_pos_) {}

input_source::~input_source() {
    if (owned_)
        ::close(fd_);
}

std::optional<std::span<const char>> input_source::peek(size_t n, std::string &error) {
    ahead_.resize(n);
    size_t got = 0;
    // A pipe may deliver fewer bytes than asked for, so only a read of 0 counts as the end.
    while (got < n) {
        const auto r = read_fd({ahead_.data() + got, n - got}, error);
        if (!r)
            return std::nullopt;
        if (*r == 0)
            break;
        got += *r;
    }
    ahead_.resize(got);
    return std::span<const char>(ahead_);
}

std::optional<size_t> input_source::read(std::span<char> into, std::string &error) {
    // Peeked bytes are not topped up from the descriptor: after a peek of 4, a read into 10 bytes
    // returns 4. `into` must not be empty, since 0 means the end.
    if (ahead_pos_ < ahead_.size()) {
        const size_t n = std::min(into.size(), ahead_.size() - ahead_pos_);
        std::memcpy(into.data(), ahead_.data() + ahead_pos_, n);
        ahead_pos_ += n;
        return n;
    }
    return read_fd(into, error);
}

std::optional<size_t> input_source::read_fd(std::span<char> into, std::string &error) {
    while (true) {
        const ssize_t n = ::read(fd_, into.data(), into.size());
        if (n >= 0)
            return static_cast<size_t>(n);
        if (errno != EINTR) {
            error = failure(name_, errno);
            return std::nullopt;
        }
    }
}

}  // namespace icvconv
