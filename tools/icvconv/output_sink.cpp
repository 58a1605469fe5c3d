#include "tools/icvconv/output_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace icvconv {
namespace {

std::string directory_of(const std::string &path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_name_of(const std::string &path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a symbolic link leads to, so that the link itself survives.
std::string followed(const std::string &path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string failure(const std::string &what, int error_number) {
    return what + ": " + std::strerror(error_number);
}

}  // namespace

output_sink output_sink::standard_output() {
    return output_sink(STDOUT_FILENO, "standard output", "", "");
}

std::optional<output_sink> output_sink::replacing(const std::string &path, std::string &error) {
    struct stat st {};
    const bool exists = stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a pipe (-o /dev/null) cannot be replaced: write into it.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            error = failure(path, errno);
            return std::nullopt;
        }
        return output_sink(fd, path, "", "");
    }
    if (exists && access(path.c_str(), W_OK) != 0) {
        error = failure(path, errno);
        return std::nullopt;
    }
    const std::string target = exists ? followed(path) : path;
    std::string temp = directory_of(target) + "/." + base_name_of(target) + ".icvconv-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = failure("cannot create a temporary file beside " + path, errno);
        return std::nullopt;
    }
    temp.assign(name.data());
    // The result keeps the permissions the file had, or gets those of a new file.
    fchmod(fd, exists ? (st.st_mode & 07777) : new_file_mode());
    return output_sink(fd, path, temp, target);
}

output_sink::output_sink(output_sink &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      temp_path_(std::exchange(other.temp_path_, {})),
      final_path_(std::move(other.final_path_)),
      error_(std::move(other.error_)),
      error_number_(other.error_number_),
      written_(other.written_) {}

output_sink::~output_sink() {
    abandon();
}

bool output_sink::fail(const std::string &what, int error_number) {
    error_number_ = error_number;
    error_ = failure(what, error_number);
    return false;
}

bool output_sink::write(std::span<const char> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail("cannot write " + name_, errno);
        }
        written_ += static_cast<uint64_t>(n);
        bytes = bytes.subspan(static_cast<size_t>(n));
    }
    return true;
}

bool output_sink::commit() {
    if (temp_path_.empty())
        return true;
    // On disk before it replaces the old file, so a crash cannot lose both.
    if (fsync(fd_) != 0)
        return fail("cannot write " + name_, errno);
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0)
        return fail("cannot write " + name_, errno);
    if (rename(temp_path_.c_str(), final_path_.c_str()) != 0)
        return fail("cannot replace " + name_, errno);
    temp_path_.clear();
    return true;
}

void output_sink::abandon() {
    if (fd_ > STDERR_FILENO)
        ::close(fd_);
    fd_ = -1;
    if (!temp_path_.empty()) {
        unlink(temp_path_.c_str());
        temp_path_.clear();
    }
}

}  // namespace icvconv
