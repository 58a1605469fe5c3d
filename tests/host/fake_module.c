/* A stand-in module for the host and converter tests: copies bytes, or
 * repeats each of them. Built once without the control requests, once
 * without _icv_iconv, and once writing every byte ten times. */
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

EXPORT void *_icv_open(void) {
    return calloc(1, 1);
}

EXPORT void *_icv_open_attr(int flags, void *reserved) {
    (void)flags;
    (void)reserved;
    return _icv_open();
}

#ifndef FAKE_EXPANSION
#define FAKE_EXPANSION 1
#endif

#ifndef FAKE_WITHOUT_ICONV
/* Writes each input byte FAKE_EXPANSION times, whole bytes or nothing. */
EXPORT size_t _icv_iconv(void *cd, const char **inbuf, size_t *inleft, char **outbuf,
                         size_t *outleft) {
    (void)cd;
    if (inbuf == NULL || *inbuf == NULL)
        return 0;
    while (*inleft > 0) {
        if (*outleft < FAKE_EXPANSION) {
            errno = E2BIG;
            return (size_t)-1;
        }
        memset(*outbuf, **inbuf, FAKE_EXPANSION);
        *outbuf += FAKE_EXPANSION;
        *outleft -= FAKE_EXPANSION;
        ++*inbuf;
        --*inleft;
    }
    return 0;
}
#endif

EXPORT void _icv_close(void *cd) {
    free(cd);
}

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
