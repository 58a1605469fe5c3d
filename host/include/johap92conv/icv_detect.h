/* Which character set a text is in: JOHAP92, EUC-KR, CP949, UTF-8, UTF-16LE,
 * UTF-16BE, ASCII, or "unknown". Included by icv_host.h.
 *
 * The detector reads up to ICV_HOST_DETECT_WINDOW bytes past the first byte
 * that is not ASCII text, and at most ICV_HOST_DETECT_LIMIT bytes. Given more
 * than it reads, it takes them for the start of a longer text, so that a
 * character cut at the end of what it read is no fault: a caller that holds
 * only the start of a file passes one byte more than the limit. */
#ifndef JOHAP92CONV_ICV_DETECT_H
#define JOHAP92CONV_ICV_DETECT_H

#include <stddef.h>

#if !defined(ICV_HOST_API) && defined(__GNUC__)
#define ICV_HOST_API __attribute__((visibility("default")))
#elif !defined(ICV_HOST_API)
#define ICV_HOST_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define ICV_HOST_DETECT_LIMIT 65536
#define ICV_HOST_DETECT_WINDOW 512

/* `set` is the set's name as the modules know it, or "unknown";
 * `confidence` 0 to 100; `reason` a sentence for people (cut to fit, ending
 * in "..." then); `examined` the bytes looked at. */
typedef struct icv_host_detection {
    char set[16];
    int confidence;
    size_t examined;
    char reason[512];
} icv_host_detection;

/* Detects the set of the `inlen` bytes at `in`. 0, or -1 with errno EINVAL
 * when `out` is NULL or `in` is NULL with `inlen` not 0. Allocates nothing
 * that outlives the call; ENOMEM (-1) only when memory runs out. */
ICV_HOST_API int icv_host_detect(const char *in, size_t inlen, icv_host_detection *out);

#ifdef __cplusplus
}
#endif

#endif
