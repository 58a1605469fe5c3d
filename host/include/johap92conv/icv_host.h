/* The host layer: finds the conversion module for a pair of codesets, loads
 * it and drives it through its entry points. Usable from C and C++.
 *
 * A module for FROM to TO is a shared library named FROM%TO.so. It is looked
 * for in a colon-separated list of directories (the module path): the one the
 * caller gives, else the environment variable ICV_MODULE_PATH (ignored in
 * set-uid and set-gid processes), else the built-in default. Codeset names
 * match file names without regard to letter case.
 *
 * Errors: functions that can fail set errno and, when given an
 * icv_host_error, fill it with the same number and a message that says what
 * was looked for and where. No function of this header throws. */
#ifndef JOHAP92CONV_ICV_HOST_H
#define JOHAP92CONV_ICV_HOST_H

#include <stddef.h>

/* The behavior word bits (ICV_ILLEGAL_DISCARD, ...) and the control request
 * numbers (ICV_GET_BEHAVIOR, ...) that the functions below take. */
#include "generic_iconv/generic_iconv.h"
/* icv_host_detect: which set a text is in. */
#include "johap92conv/icv_detect.h"

#if defined(__GNUC__)
#define ICV_HOST_API __attribute__((visibility("default")))
#else
#define ICV_HOST_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The environment variable that names the module path. */
#define ICV_HOST_MODULE_PATH_ENV "ICV_MODULE_PATH"

/* What went wrong, for people: `code` is the errno value, `message` a
 * complete sentence without a trailing newline. */
typedef struct icv_host_error {
    int code;
    char message[1024];
} icv_host_error;

/* A loaded module. Shared by the conversions opened from it: releasing it
 * while conversions are open is allowed; it is unloaded with the last one. */
typedef struct icv_host_module icv_host_module;

/* One open conversion. Used by one thread at a time. */
typedef struct icv_host_conv icv_host_conv;

/* Writes the effective module path for `explicit_path` (NULL or "" for the
 * environment or the default) into `buf` as a NUL-terminated string, cut to
 * `len` bytes. Returns the length of the whole path, as snprintf does. */
ICV_HOST_API size_t icv_host_module_path(const char *explicit_path, char *buf, size_t len);

/* Finds and loads the module for `fromcode` to `tocode`. `module_path` as for
 * icv_host_module_path. NULL on failure: ENOENT when no directory holds the
 * module, EINVAL for a codeset name that cannot name a file (empty, or with
 * '/' or '%'), ELIBBAD when the file does not load or lacks a required entry
 * point, ENOMEM. */
ICV_HOST_API icv_host_module *icv_host_module_load(const char *fromcode, const char *tocode,
                                                   const char *module_path, icv_host_error *err);

/* Gives up the caller's reference; NULL is ignored. */
ICV_HOST_API void icv_host_module_release(icv_host_module *module);

/* The file the module was loaded from. */
ICV_HOST_API const char *icv_host_module_file(const icv_host_module *module);

/* One-shot conversion of a whole string (the module's _icv_iconvstr): the
 * lengths are in-out as there. (size_t)-1 with errno on failure; ENOTSUP when
 * the module lacks the entry point. */
ICV_HOST_API size_t icv_host_convert_string(const icv_host_module *module, const char *in,
                                            size_t *inlen, char *out, size_t *outlen, int flags);

/* Opens a conversion with the behavior word 0 (_icv_open) or with the given
 * word (_icv_open_attr). NULL on failure, with the module's errno. */
ICV_HOST_API icv_host_conv *icv_host_open(icv_host_module *module, icv_host_error *err);
ICV_HOST_API icv_host_conv *icv_host_open_attr(icv_host_module *module, int behavior,
                                               icv_host_error *err);

/* Converts as iconv(3) does and returns what the module returns: the number
 * of characters without an identical target character, or (size_t)-1 with
 * errno E2BIG, EILSEQ, EINVAL or EBADF. */
ICV_HOST_API size_t icv_host_convert(icv_host_conv *conv, const char **inbuf, size_t *inbytesleft,
                                     char **outbuf, size_t *outbytesleft);

/* Ends a stretch of text. With `outbuf` and `*outbuf` given it first writes
 * what the conversion still holds (E2BIG when that does not fit); with
 * `outbuf` NULL it writes nothing. Either way the conversion starts afresh
 * (byte order undecided again). 0, or (size_t)-1 with errno. */
ICV_HOST_API size_t icv_host_reset(icv_host_conv *conv, char **outbuf, size_t *outbytesleft);

/* A control request (ICV_GET_BEHAVIOR, ...) on the int `arg` points to. 0, or
 * -1 with errno; ENOTSUP for an unknown request or a module without
 * control requests. */
ICV_HOST_API int icv_host_control(icv_host_conv *conv, int request, int *arg);

/* Closes the conversion; NULL is ignored. */
ICV_HOST_API void icv_host_close(icv_host_conv *conv);

/* What icv_host_convert_text made. `data` is allocated with malloc (the
 * caller frees it, also after a failure) and holds `size` bytes and a NUL
 * after them; after a failure `error_offset` is the input offset where the
 * conversion stopped. */
typedef struct icv_host_text {
    char *data;
    size_t size;
    size_t error_offset;
} icv_host_text;

/* Converts all of `in` (`inlen` bytes) from `fromcode` to `tocode` in one
 * call: loads the module (`module_path` as for icv_host_module_load), opens
 * it with the behavior word `behavior`, converts, ends the text with a
 * reset and gives everything back. Returns 0, or -1 with errno and `err`
 * set: EILSEQ (illegal input) or EINVAL (an incomplete character at the end)
 * with `out->data` holding what was converted before, or the error of
 * loading, opening or allocating with `out->data` NULL. */
ICV_HOST_API int icv_host_convert_text(const char *fromcode, const char *tocode, const char *in,
                                       size_t inlen, int behavior, const char *module_path,
                                       icv_host_text *out, icv_host_error *err);

/* What icv_host_convert_text_counted tells beside the text. The caller sets
 * `size` to sizeof(icv_host_text_counts) of the header it was built with;
 * the function writes only the fields that fit in it, so that programs keep
 * working with a later library whose structure has more.
 *
 * `replaced`: the characters that have no identical character in the
 * target set and were written otherwise, as the behavior word says: as
 * "?", transliterated, dropped or as a hexadecimal string (the module's
 * count over the whole text). After a failure, those before it. Illegal
 * input that a policy replaces or drops is not among them. */
typedef struct icv_host_text_counts {
    size_t size;
    size_t replaced;
} icv_host_text_counts;

/* icv_host_convert_text, and with `counts` not NULL the counts above
 * (EINVAL when `counts->size` is too small for `replaced`). */
ICV_HOST_API int icv_host_convert_text_counted(const char *fromcode, const char *tocode,
                                               const char *in, size_t inlen, int behavior,
                                               const char *module_path, icv_host_text *out,
                                               icv_host_text_counts *counts, icv_host_error *err);

/* Called once for every module file found, in search order; a non-zero
 * result stops the listing. */
typedef int (*icv_host_list_fn)(const char *fromcode, const char *tocode, const char *file,
                                void *user);

/* Lists the modules in every directory of the module path. Returns the
 * number of modules reported, or -1 with errno. Directories that do not
 * exist are skipped. */
ICV_HOST_API int icv_host_list_modules(const char *module_path, icv_host_list_fn fn, void *user,
                                       icv_host_error *err);

#ifdef __cplusplus
}
#endif

#endif
