/* Preloaded into icvconv by the tests of its temporary -o file: with
 * ICV_SHIM_NO_TMPFILE set, the file system offers no unnamed files (as on
 * NFS or older file systems); with ICV_SHIM_NO_XATTRS set, it refuses to
 * set extended attributes; with ICV_SHIM_FAIL_ALLOCATION=N, the N-th
 * allocation after the temporary file got its name fails. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

void *__libc_malloc(size_t size);

#define SHIM_EXPORT __attribute__((visibility("default")))

static long allocations_left = -1; /* -1: no failure armed */

static int is_temporary_name(const char *path) {
    return path != NULL && strstr(path, ".icvconv-") != NULL;
}

static void arm_failure(void) {
    const char *n = getenv("ICV_SHIM_FAIL_ALLOCATION");
    if (n != NULL && allocations_left < 0)
        allocations_left = strtol(n, NULL, 10);
}

SHIM_EXPORT void *malloc(size_t size) {
    if (allocations_left > 0 && --allocations_left == 0) {
        errno = ENOMEM;
        return NULL;
    }
    return __libc_malloc(size);
}

SHIM_EXPORT int openat(int dir, const char *path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    if ((flags & O_TMPFILE) == O_TMPFILE && getenv("ICV_SHIM_NO_TMPFILE") != NULL) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const int fd = (int)syscall(SYS_openat, dir, path, flags, mode);
    if (fd >= 0 && (flags & O_CREAT) && is_temporary_name(path))
        arm_failure();
    return fd;
}

SHIM_EXPORT int linkat(int olddir, const char *oldpath, int newdir, const char *newpath,
                       int flags) {
    const int r = (int)syscall(SYS_linkat, olddir, oldpath, newdir, newpath, flags);
    if (r == 0 && is_temporary_name(newpath))
        arm_failure();
    return r;
}

SHIM_EXPORT int fsetxattr(int fd, const char *name, const void *value, size_t size, int flags) {
    if (getenv("ICV_SHIM_NO_XATTRS") != NULL) {
        errno = ENOTSUP;
        return -1;
    }
    return (int)syscall(SYS_fsetxattr, fd, name, value, size, flags);
}
