/* A stand-in module for the host tests: copies bytes unchanged. Built once
 * with everything, and once each without some of the entry points. */
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

EXPORT void *_icv_open(void) { return calloc(1, 1); }

EXPORT void *_icv_open_attr(int flags, void *reserved) {
    (void)flags;
    (void)reserved;
    return _icv_open();
}

#ifndef FAKE_WITHOUT_ICONV
EXPORT size_t _icv_iconv(void *cd, const char **inbuf, size_t *inleft, char **outbuf,
                         size_t *outleft) {
    (void)cd;
    if (inbuf == NULL || *inbuf == NULL)
        return 0;
    size_t n = *inleft < *outleft ? *inleft : *outleft;
    memcpy(*outbuf, *inbuf, n);
    *inbuf += n;
    *outbuf += n;
    *inleft -= n;
    *outleft -= n;
    if (*inleft > 0) {
        errno = E2BIG;
        return (size_t)-1;
    }
    return 0;
}
#endif

EXPORT void _icv_close(void *cd) { free(cd); }

#ifndef FAKE_WITHOUT_CONTROL
EXPORT int _icv_iconvctl(void *cd, int request, void *arg) {
    (void)cd;
    (void)request;
    (void)arg;
    return 0;
}

EXPORT size_t _icv_iconvstr(char *in, size_t *inlen, char *out, size_t *outlen, int flags) {
    (void)in;
    (void)inlen;
    (void)out;
    (void)outlen;
    (void)flags;
    return 0;
}
#endif
