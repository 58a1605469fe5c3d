/* A gconv step registered after the bridge's: it copies JOHAP92 to a set of
 * its own ("JOHAP92-COPY"), a whole character at a time, so that the bridge
 * runs as a middle step of the C library's chain, loaded from a file like
 * any step that others install. */
#include <gconv.h>
#include <stddef.h>
#include <strings.h>

#define EXPORT __attribute__((visibility("default")))

EXPORT int gconv_init(struct __gconv_step *step) {
    if (strcasecmp(step->__from_name, "JOHAP92//") != 0 ||
        strcasecmp(step->__to_name, "JOHAP92-COPY//") != 0)
        return __GCONV_NOCONV;
    step->__min_needed_from = 1;
    step->__max_needed_from = 2;
    step->__min_needed_to = 1;
    step->__max_needed_to = 2;
    step->__stateful = 0;
    return __GCONV_OK;
}

EXPORT void gconv_end(struct __gconv_step *step) {
    (void)step;
}

/* Always the last step: it writes into the caller's room. */
EXPORT int gconv(struct __gconv_step *step, struct __gconv_step_data *data,
                 const unsigned char **inptrp, const unsigned char *inend,
                 unsigned char **outbufstart, size_t *irreversible, int do_flush,
                 int consume_incomplete) {
    (void)step;
    (void)irreversible;
    (void)consume_incomplete;
    if (do_flush)
        return __GCONV_EMPTY_INPUT;
    unsigned char **out = outbufstart != NULL ? outbufstart : &data->__outbuf;
    int status = __GCONV_EMPTY_INPUT;
    while (*inptrp != inend) {
        const size_t length = **inptrp < 0x80 ? 1 : 2;
        if ((size_t)(inend - *inptrp) < length) {
            status = __GCONV_INCOMPLETE_INPUT;
            break;
        }
        if ((size_t)(data->__outbufend - *out) < length) {
            status = __GCONV_FULL_OUTPUT;
            break;
        }
        for (size_t i = 0; i < length; ++i)
            *(*out)++ = *(*inptrp)++;
    }
    ++data->__invocation_counter;
    return status;
}
