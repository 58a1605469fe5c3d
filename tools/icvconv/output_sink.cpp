#include "tools/icvconv/output_sink.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

#include "tools/icvconv/extended_attributes.h"
#include "tools/icvconv/interrupt_cleanup.h"

namespace icvconv {
namespace {

// Links followed before giving up, as the kernel does.
constexpr int max_links = 40;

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

std::string failure(const std::string &what, int error_number) {
    return what + ": " + std::strerror(error_number);
}

mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A descriptor closed with its owner.
class unique_fd {
  public:
    explicit unique_fd(int fd = -1) : fd_(fd) {}
    unique_fd(unique_fd &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    unique_fd &operator=(unique_fd &&other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~unique_fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

// The descriptor that /dev/stdout, /dev/stderr, /dev/fd/N or
// /proc/self/fd/N stands for, or -1.
int descriptor_named(const std::string &path) {
    if (path == "/dev/stdout")
        return STDOUT_FILENO;
    if (path == "/dev/stderr")
        return STDERR_FILENO;
    for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!path.starts_with(prefix))
            continue;
        int fd = -1;
        const char *first = path.data() + prefix.size();
        const char *last = path.data() + path.size();
        const auto [end, ec] = std::from_chars(first, last, fd);
        if (ec == std::errc{} && end == last && first != last)
            return fd;
    }
    return -1;
}

// An open descriptor that can take output.
bool is_open_for_output(int fd) {
    struct stat st {};
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY && fstat(fd, &st) == 0 &&
           !S_ISDIR(st.st_mode);
}

// The kernel's rule for links in shared folders such as /tmp: a link in a
// sticky, world-writable folder is followed only by its owner or when the
// folder's owner made it.
bool may_follow(const struct stat &link, const struct stat &folder) {
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

// Where -o writes: the folder, opened once, and the name in it, with every
// symbolic link on the last step followed.
struct resolved_target {
    unique_fd dir;
    std::string name;
    bool exists = false;
    struct stat st {};
};

unique_fd open_folder(int base_fd, const std::string &path_in_it) {
    return unique_fd(
        openat(base_fd, directory_of(path_in_it).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

std::optional<resolved_target> resolve_target(const std::string &path, std::string &error) {
    const auto fail = [&](int error_number) {
        error = failure(path, error_number);
        return std::nullopt;
    };
    resolved_target t;
    t.dir = open_folder(AT_FDCWD, path);
    t.name = base_name_of(path);
    for (int links = 0;; ++links) {
        if (t.dir.get() < 0) {
            error = failure("cannot create a temporary file beside " + path, errno);
            return std::nullopt;
        }
        if (t.name.empty() || t.name == "." || t.name == "..")
            return fail(EISDIR);
        if (fstatat(t.dir.get(), t.name.c_str(), &t.st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return fail(errno);
            return t;  // a new file
        }
        t.exists = true;
        if (!S_ISLNK(t.st.st_mode))
            return t;
        struct stat folder {};
        if (fstat(t.dir.get(), &folder) != 0 || !may_follow(t.st, folder)) {
            error = path +
                    ": refusing to follow a symbolic link that another user owns in a shared "
                    "folder";
            return std::nullopt;
        }
        if (links == max_links)
            return fail(ELOOP);
        char text[PATH_MAX];
        const ssize_t n = readlinkat(t.dir.get(), t.name.c_str(), text, sizeof text - 1);
        if (n <= 0)
            return fail(n < 0 ? errno : ENOENT);
        const std::string link(text, static_cast<size_t>(n));
        // A relative link is read from the folder that holds it.
        t.dir = open_folder(t.dir.get(), link);
        t.name = base_name_of(link);
        t.exists = false;
    }
}

// ".NAME.icvconv-XXXXXX" beside NAME, cut to fit the limit of a file name.
std::string temporary_name(const std::string &final_name) {
    constexpr std::string_view suffix = ".icvconv-";
    constexpr size_t random_length = 6;
    constexpr std::string_view letters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const size_t room = NAME_MAX - 1 - suffix.size() - random_length;
    std::string name(1, '.');
    name.append(final_name, 0, room).append(suffix);
    unsigned char random[random_length] = {};
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
        for (size_t i = 0; i < random_length; ++i)
            random[i] = static_cast<unsigned char>(getpid() >> i ^ i * 37);
    for (const unsigned char r : random)
        name += letters[r % letters.size()];
    return name;
}

constexpr int name_attempts = 100;

// A new file with a fresh temporary name in `dir`; its name in `name`,
// which holds it from the moment the file exists (nothing is allocated in
// between), and is empty when no file was made.
int create_named(int dir, const std::string &final_name, std::string &name) {
    for (int i = 0; i < name_attempts; ++i) {
        name = temporary_name(final_name);
        const int fd =
            openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0)
            return fd;
        name.clear();  // someone else's file, or none
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

// An unnamed file in `dir` where the file system offers one: nothing is
// left behind however the run ends. Otherwise a named one.
int create_temporary(int dir, const std::string &final_name, std::string &name) {
    name.clear();
    const int fd = openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    return create_named(dir, final_name, name);
}

// The owner, group, permissions, ACL and other extended attributes of the
// file replaced. Where the caller cannot give the new file the old owner, it
// keeps only the owner's permissions, no set-user-ID or set-group-ID bit and
// no ACL; likewise for the group's. False, with the reason, when an
// attribute cannot be kept.
bool take_what_protects(int fd, int old_fd, const struct stat &old, std::string &error) {
    mode_t mode = old.st_mode & 07777;
    bool owner_kept = true;
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
        owner_kept = (old.st_uid == geteuid());
        const bool group_kept = fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
        if (!owner_kept)
            mode &= 0700;
        else if (!group_kept)
            mode &= ~static_cast<mode_t>(S_ISGID | S_IRWXG);
    }
    // The ACL first: until the mode is set, the new file's group bits are
    // those of a file only its owner may read, never the ACL's mask.
    if (!copy_extended_attributes(old_fd, fd, owner_kept, error))
        return false;
    fchmod(fd, mode);
    return true;
}

}  // namespace

std::optional<output_sink> output_sink::standard_output(std::string &error) {
    if (!is_open_for_output(STDOUT_FILENO)) {
        error = "standard output is closed: the converted text would be lost (give -o FILE)";
        return std::nullopt;
    }
    return output_sink(STDOUT_FILENO, "standard output", false);
}

std::optional<output_sink> output_sink::replacing(const std::string &path, std::string &error) {
    // The descriptor itself: a regular file is written where the descriptor
    // stands, a pipe or terminal as it is.
    if (const int fd = descriptor_named(path); fd >= 0) {
        if (is_open_for_output(fd))
            return output_sink(fd, path, false);
        error = failure(path, EBADF);
        return std::nullopt;
    }
    auto target = resolve_target(path, error);
    if (!target)
        return std::nullopt;
    const int dir = target->dir.get();
    const char *name = target->name.c_str();
    if (target->exists && !S_ISREG(target->st.st_mode)) {
        // A device or a pipe (-o /dev/null) cannot be replaced: write into it.
        const int fd = openat(dir, name, O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            error = failure(path, errno);
            return std::nullopt;
        }
        return output_sink(fd, path, true);
    }
    struct stat old {};
    unique_fd current;
    if (target->exists) {
        // The file that will be replaced, as it is now; and the caller must
        // be allowed to write it.
        current = unique_fd(openat(dir, name, O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        if (current.get() < 0 || fstat(current.get(), &old) != 0) {
            error = failure(path, errno);
            return std::nullopt;
        }
        if (!S_ISREG(old.st_mode)) {
            error = failure(path, EBUSY);  // changed under our hands
            return std::nullopt;
        }
    }
    // The sink that removes the temporary file exists before the file does,
    // so that no later failure, an allocation included, can leave it.
    output_sink sink(-1, path, true);
    sink.replace_ = replacement{target->dir.release(), target->name, {}};
    replacement &r = *sink.replace_;
    int fd = -1;
    {
        const interrupts_held held;
        fd = create_temporary(dir, r.final_name, r.temp_name);
        if (!r.temp_name.empty())
            watch_temporary_file(dir, r.temp_name.c_str());
    }
    if (fd < 0) {
        error = failure("cannot create a temporary file beside " + path, errno);
        return std::nullopt;
    }
    sink.fd_ = fd;
    if (!target->exists) {
        fchmod(fd, new_file_mode());
    } else if (std::string why; !take_what_protects(fd, current.get(), old, why)) {
        error = path + ": " + why + " on a new file, so it is left as it was";
        return std::nullopt;
    }
    return sink;
}

output_sink::output_sink(output_sink &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      owned_(std::exchange(other.owned_, false)),
      name_(std::move(other.name_)),
      replace_(std::exchange(other.replace_, std::nullopt)),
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

// Gives the unnamed temporary file a name in the target's folder.
bool output_sink::name_temporary() {
    replacement &r = *replace_;
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int i = 0; i < name_attempts; ++i) {
        // The name is kept before the link, so that nothing is allocated
        // between the link and the record that removes it.
        r.temp_name = temporary_name(r.final_name);
        const interrupts_held held;
        const char *name = r.temp_name.c_str();
        int linked = linkat(AT_FDCWD, self.c_str(), r.dir_fd, name, AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT)  // no /proc
            linked = linkat(fd_, "", r.dir_fd, name, AT_EMPTY_PATH);
        if (linked == 0) {
            watch_temporary_file(r.dir_fd, name);
            return true;
        }
        r.temp_name.clear();
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool output_sink::commit() {
    if (!replace_)
        return true;
    // On disk before it replaces the old file, so a crash cannot lose both.
    if (fsync(fd_) != 0)
        return fail("cannot write " + name_, errno);
    if (replace_->temp_name.empty() && !name_temporary())
        return fail("cannot replace " + name_, errno);
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0)
        return fail("cannot write " + name_, errno);
    replacement &r = *replace_;
    if (renameat(r.dir_fd, r.temp_name.c_str(), r.dir_fd, r.final_name.c_str()) != 0)
        return fail("cannot replace " + name_, errno);
    forget_temporary_file();
    r.temp_name.clear();
    fsync(r.dir_fd);  // the new name on disk too; a folder that cannot is no failure
    abandon();
    return true;
}

void output_sink::abandon() {
    if (owned_ && fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (replace_) {
        if (!replace_->temp_name.empty()) {
            unlinkat(replace_->dir_fd, replace_->temp_name.c_str(), 0);
            forget_temporary_file();
        }
        ::close(replace_->dir_fd);
        replace_.reset();
    }
}

}  // namespace icvconv
