#include "tools/icvconv/input_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
        error = failure(name, S_ISDIR(st.st_mode) ? EISDIR : errno);
        if (!is_stdin)
            ::close(fd);
        return std::nullopt;
    }
    std::optional<uint64_t> size;
    if (S_ISREG(st.st_mode)) {
        size = static_cast<uint64_t>(st.st_size);
        posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    return input_source(fd, !is_stdin, name, size);
}

input_source::input_source(input_source &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      owned_(std::exchange(other.owned_, false)),
      name_(std::move(other.name_)),
      size_(other.size_) {}

input_source::~input_source() {
    if (owned_)
        ::close(fd_);
}

std::optional<size_t> input_source::read(std::span<char> into, std::string &error) {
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
