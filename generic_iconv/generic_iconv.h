/* The conversion engine's C interface: codeset descriptors, the conversion
 * state, the behavior word and the engine functions. Usable from C and C++. */
#ifndef GENERIC_ICONV_H
#define GENERIC_ICONV_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define ICV_EXPORT __attribute__((visibility("default")))
#else
#define ICV_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Behavior word bits (generic_iconv_state.flags). */
enum {
    ICV_IGNORE_NULL = 0x1,
    ICV_REPLACE_INVALID = 0x2,
    ICV_ILLEGAL_DISCARD = 0x100,
    ICV_ILLEGAL_REPLACE_HEX = 0x200,
    ICV_ILLEGAL_RESTORE_HEX = 0x400,
    ICV_NON_ID_DISCARD = 0x800,
    ICV_NON_ID_REPLACE_HEX = 0x1000,
    ICV_NON_ID_RESTORE_HEX = 0x2000,
    ICV_NON_ID_TRANSLITERATE = 0x4000
};

/* Control request numbers of _icv_iconvctl. */
enum {
    ICV_GET_BEHAVIOR = 1,
    ICV_GET_DISCARD_ILSEQ = 2,
    ICV_GET_TRANSLITERATE = 3,
    ICV_SET_BEHAVIOR = 4,
    ICV_SET_DISCARD_ILSEQ = 5,
    ICV_SET_TRANSLITERATE = 6,
    ICV_GET_TRIVIAL = 7
};

/* The inc of a character that is consumed without output (a byte-order mark). */
#define ICV_NO_OUTPUT_INC 0xFFFFFFFFu

typedef struct generic_iconv_state generic_iconv_state;

/* The plug-in's transliteration function: result room for 8 UCS-4 values,
 * result length in bytes, the character's UCS-4 values and their length. */
typedef int (*icv_transliterate_fn)(uint32_t *result, size_t *result_len, const uint32_t *ucs4,
                                    size_t ucs4_len);

/* One codeset as the engine sees it. Seventeen pointer-sized members. */
typedef struct encoding_desc {
    const uint32_t *non_id_chars;
    size_t non_id_chars_len;
    const uint32_t *non_id_prefix;
    size_t non_id_prefix_len;
    const uint32_t *illegal_prefix;
    size_t illegal_prefix_len;
    int (*hex_to_int)(uint32_t inc);
    int (*init_udata)(void **udata);
    int (*save_udata)(void *udata);
    int (*restore_udata)(void *udata);
    int (*read_char)(generic_iconv_state *st, const unsigned char *inbuf, size_t inbytesleft,
                     uint32_t *inc);
    int (*read_wchar)(generic_iconv_state *st, const unsigned char *inbuf, size_t inbytesleft,
                      uint32_t *inc);
    int (*output_char)(generic_iconv_state *st, uint32_t inc, unsigned char *outbuf,
                       size_t outbytesleft);
    int (*output_wchar)(generic_iconv_state *st, uint32_t inc, unsigned char *outbuf,
                        size_t outbytesleft);
    int (*output_reset)(generic_iconv_state *st, unsigned char *outbuf, size_t outbytesleft);
    int (*inc_to_ucs4)(uint32_t *ucs4, size_t *ucs4_len, uint32_t inc);
    int (*ucs4_to_inc)(uint32_t *incs, const uint32_t *ucs4, size_t ucs4_len);
} encoding_desc;

/* Everything one open conversion remembers. Eighteen fields; the last is
 * the plug-in's room for its answer, mapped when a plug-in the engine loaded
 * is first asked, and freed at close. */
struct generic_iconv_state {
    int status;
    uint32_t flags;
    size_t non_id_count;
    int from_wchar;
    int to_wchar;
    int trivial;
    const encoding_desc *from_enc;
    const encoding_desc *to_enc;
    icv_transliterate_fn transliterate;
    void *from_enc_udata;
    void *to_enc_udata;
    void *translit_lib;
    int via_iconvstr;
    uint32_t pending[6];
    uint64_t pending_count;
    unsigned char char_bytes[24];
    uint64_t char_bytes_len;
    uint32_t *translit_room;
};

ICV_EXPORT int _generic_iconv_open(generic_iconv_state *st);
ICV_EXPORT void _generic_iconv_close(generic_iconv_state *st);
ICV_EXPORT size_t _generic_iconv(generic_iconv_state *st, const char **inbuf, size_t *inbytesleft,
                                 char **outbuf, size_t *outbytesleft);

/* Module entry points. */
ICV_EXPORT void *_icv_open(void);
ICV_EXPORT void *_icv_open_attr(int flags, void *reserved);
ICV_EXPORT size_t _icv_iconv(void *cd, const char **inbuf, size_t *inbytesleft, char **outbuf,
                             size_t *outbytesleft);
ICV_EXPORT void _icv_close(void *cd);
ICV_EXPORT int _icv_iconvctl(void *cd, int request, void *arg);
ICV_EXPORT size_t _icv_iconvstr(char *inarray, size_t *inlen, char *outarray, size_t *outlen,
                                int flags);

#ifdef __cplusplus
}
#endif

#endif
