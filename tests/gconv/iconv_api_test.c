/* iconv(3) from C through the bridge. Each case converts with iconv_open and
 * iconv and checks the result (the count of irreversible conversions), the
 * error, the input left and the output; where the module alone would do the
 * same, its own output is the reference. Run as "iconv_api_test plain" with
 * the bridge's folder in GCONV_PATH, and as "iconv_api_test testplugin" with
 * the copy that loads the test transliterator. */
#include <dlfcn.h>
#include <errno.h>
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "generic_iconv/generic_iconv.h"

/* Drives iconv(3) and a directly loaded conversion module over the same bytes and compares what
   each reports. Both paths fill an outcome, so one comparison serves a table's wanted values and
   the module's own run alike. The mode given to main picks the table and target names; then come a
   generated text pushed through small output rooms, resets and repeated opening. A failed check
   adds to a shared counter and the run goes on, so the exit status sums up the whole run. A
   descriptor is opened, used and closed within one helper or one loop turn, and modules are
   unloaded after the last use of their functions. */
typedef struct module {
    void *lib;
    void *(*open_attr)(int, void *);
    size_t (*convert)(void *, const char **, size_t *, char **, size_t *);
    void (*close)(void *);
} module;

/* Holds one conversion call's visible effects. The bytes at out are borrowed, either from a string
   literal in a table or from the caller's buffer, so an outcome must not outlive that buffer. */
typedef struct outcome {
    size_t result;
    int error; /* 0 when the call succeeded */
    size_t in_left;
    const char *out;
    size_t out_len;
} outcome;

typedef struct api_case {
    const char *name;
    const char *tocode;
    const char *fromcode;
    const char *in;
    size_t in_len;
    /* Output bytes offered to the call. It must not exceed the 64-byte buffers in run_case, since
       the conversion is told this size and not the real one. */
    size_t room;
    int needs_test_plugin;
    outcome want;
} api_case;

/* iconv returns this value on failure and a count otherwise, so errno has meaning only when the
   result equals it. A failed iconv_open is tested against (iconv_t)-1 instead. */
#define FAILED ((size_t)-1)

static const api_case cases[] = {
    {"Hangul and ASCII",
     "JOHAP92",
     "UCS-2LE",
     "\x00\xac"
     "A\0",
     4,
     16,
     0,
     {0, 0, 0,
      "\x88\x61"
      "A",
      3}},
    {"a character JOHAP92 lacks stops the conversion",
     "JOHAP92",
     "UCS-2LE",
     "A\0"
     "\xe9\0"
     "\xac\x20",
     6,
     16,
     0,
     {FAILED, EILSEQ, 4, "A", 1}},
    {"an aliased name", "JOHAP-92", "UNICODELITTLE", "A\0", 2, 16, 0, {0, 0, 0, "A", 1}},
    {"//IGNORE passes them over and reports them at the end",
     "JOHAP92//IGNORE",
     "UCS-2LE",
     "\xe9\0"
     "A\0",
     4,
     16,
     0,
     {FAILED, EILSEQ, 0, "A", 1}},
    {"illegal input stops the conversion",
     "JOHAP92",
     "UCS-2LE",
     "A\0"
     "\x00\xd8"
     "B\0",
     6,
     16,
     0,
     {FAILED, EILSEQ, 4, "A", 1}},
    {"//IGNORE passes illegal input over and reports it at the end",
     "JOHAP92//IGNORE",
     "UCS-2LE",
     "A\0"
     "\x00\xd8"
     "B\0"
     "\xff\xff",
     8,
     16,
     0,
     {FAILED, EILSEQ, 0, "AB", 2}},
    {"an incomplete last character stays in the input",
     "JOHAP92",
     "UCS-2LE",
     "A\0"
     "B",
     3,
     16,
     0,
     {FAILED, EINVAL, 1, "A", 1}},
    {"a character that does not fit stays in the input",
     "JOHAP92",
     "UCS-2LE",
     "\x00\xac\x00\xac",
     4,
     3,
     0,
     {FAILED, E2BIG, 2, "\x88\x61", 2}},
    {"a chain from UTF-8 stops at what JOHAP92 lacks",
     "JOHAP92",
     "UTF-8",
     "\xea\xb0\x80\xc3\xa9",
     5,
     16,
     0,
     {FAILED, EILSEQ, 2, "\x88\x61", 2}},
    {"a chain from UTF-8 stops at illegal UTF-8",
     "JOHAP92",
     "UTF-8",
     "A\xff",
     2,
     16,
     0,
     {FAILED, EILSEQ, 1, "A", 1}},
    {"//TRANSLIT asks the plug-in",
     "JOHAP92//TRANSLIT",
     "UCS-2LE",
     "\xe9\0"
     "\xac\x20"
     "A\0",
     6,
     16,
     1,
     {2, 0, 0, "eEURA", 5}},
    {"//TRANSLIT//IGNORE transliterates and passes illegal input over",
     "JOHAP92//TRANSLIT//IGNORE",
     "UCS-2LE",
     "\xe9\0"
     "\x00\xdc"
     "A\0",
     6,
     16,
     1,
     {FAILED, EILSEQ, 0, "eA", 2}},
    {"JOHAP92 read to UTF-8",
     "UTF-8",
     "JOHAP92",
     "A\x88\x61",
     3,
     16,
     0,
     {0, 0, 0, "A\xea\xb0\x80", 4}},
    {"reading stops at an illegal byte",
     "UTF-8",
     "JOHAP92",
     "AB\x80"
     "CD",
     5,
     16,
     0,
     {FAILED, EILSEQ, 3, "AB", 2}},
    {"reading with //IGNORE passes it over and reports it at the end",
     "UTF-8//IGNORE",
     "JOHAP92",
     "AB\x80"
     "CD",
     5,
     16,
     0,
     {FAILED, EILSEQ, 0, "ABCD", 4}},
    {"reading leaves a lead byte at the end in the input",
     "UTF-8",
     "JOHAP92",
     "A\x88",
     2,
     16,
     0,
     {FAILED, EINVAL, 1, "A", 1}},
    {"reading leaves a character that does not fit in the input",
     "UTF-8",
     "JOHAP92",
     "\x88\x61\x88\x61",
     4,
     5,
     0,
     {FAILED, E2BIG, 2, "\xea\xb0\x80", 3}},
};

/* Counts failed checks, not cases: one case can add up to eight, four against its wanted outcome
   and four against the module's. */
static int failures;

static void check(int ok, const char *name, const char *what) {
    if (!ok) {
        ++failures;
        fprintf(stderr, "FAILED: %s: %s\n", name, what);
    }
}

static void check_outcome(const char *name, const outcome *got, const outcome *want) {
    check(got->result == want->result, name, "result");
    check(got->error == want->error, name, "error number");
    check(got->in_left == want->in_left, name, "input left");
    /* The lengths are compared first, so memcmp runs only when both outputs have the same number
       of bytes and does not read past the shorter one. */
    check(got->out_len == want->out_len && memcmp(got->out, want->out, want->out_len) == 0, name,
          "output bytes");
}

/* Exits with status 2 when the module cannot be used, which sets that apart from status 1 for
   failed checks. Symbols are looked up through the module's own handle, so two modules exporting
   the same names can be loaded side by side. The results are stored through a void pointer because
   ISO C defines no conversion from an object pointer to a function pointer. */
static module load_module(const char *path) {
    module m;
    m.lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (m.lib == NULL) {
        fprintf(stderr, "cannot load %s: %s\n", path, dlerror());
        exit(2);
    }
    *(void **)&m.open_attr = dlsym(m.lib, "_icv_open_attr");
    *(void **)&m.convert = dlsym(m.lib, "_icv_iconv");
    *(void **)&m.close = dlsym(m.lib, "_icv_close");
    if (m.open_attr == NULL || m.convert == NULL || m.close == NULL) {
        fprintf(stderr, "the module lacks an entry point\n");
        exit(2);
    }
    return m;
}

/* One call of iconv(3) or of the module, on input and room given. */
static outcome through_iconv(iconv_t cd, const char *in, size_t in_len, char *out, size_t room) {
    /* The cast is needed because iconv takes a pointer to non-const input, though it does not
       write to that input. */
    char *inp = (char *)in, *outp = out;
    size_t in_left = in_len, out_left = room;
    outcome o;
    errno = 0;
    o.result = iconv(cd, &inp, &in_left, &outp, &out_left);
    o.error = o.result == FAILED ? errno : 0;
    o.in_left = in_left;
    o.out = out;
    o.out_len = (size_t)(outp - out);
    return o;
}

static outcome through_module(const module *m, const char *in, size_t in_len, char *out,
                              size_t room, int flags) {
    void *cd = m->open_attr(flags, NULL);
    const char *inp = in;
    char *outp = out;
    size_t in_left = in_len, out_left = room;
    outcome o;
    o.result = m->convert(cd, &inp, &in_left, &outp, &out_left);
    o.error = o.result == FAILED ? errno : 0;
    o.in_left = in_left;
    o.out = out;
    o.out_len = (size_t)(outp - out);
    m->close(cd);
    return o;
}

static void run_case(const module *m, const api_case *c) {
    char out[64], reference[64];
    iconv_t cd = iconv_open(c->tocode, c->fromcode);
    if (cd == (iconv_t)-1) {
        check(0, c->name, "iconv_open");
        return;
    }
    const outcome got = through_iconv(cd, c->in, c->in_len, out, c->room);
    iconv_close(cd);
    check_outcome(c->name, &got, &c->want);
    /* Where the module alone converts the same input, it must agree; it
     * replaces what JOHAP92 lacks where the bridge stops. */
    if (strcmp(c->tocode, "JOHAP92") == 0 && strcmp(c->fromcode, "UCS-2LE") == 0 &&
        c->want.error != EILSEQ) {
        const outcome own = through_module(m, c->in, c->in_len, reference, c->room, 0);
        check_outcome(c->name, &got, &own);
    }
}

/* A text of n UCS-2LE characters: ASCII, Hangul and other legal units. */
static char *generated_text(size_t n) {
    char *text = malloc(2 * n);
    unsigned long x = 12345;
    for (size_t i = 0; i < n; ++i) {
        unsigned unit;
        x = x * 6364136223846793005UL + 1442695040888963407UL;
        switch ((x >> 33) % 3) {
            case 0:
                unit = 0x20 + (unsigned)(x >> 40) % 0x5F;
                break;
            case 1:
                unit = 0xAC00 + (unsigned)(x >> 40) % 11172;
                break;
            default:
                unit = (unsigned)(x >> 40) & 0xFFFF;
                /* Surrogates, 0xFFFE and 0xFFFF would stop a conversion as illegal input, and the
                   callers expect the whole text to be consumed, so a legal unit takes their place. */
                if ((unit >= 0xD800 && unit <= 0xDFFF) || unit >= 0xFFFE)
                    unit = 0x3000;
        }
        text[2 * i] = (char)(unit & 0xFF);
        text[2 * i + 1] = (char)(unit >> 8);
    }
    return text;
}

/* Converted under //IGNORE with output rooms of every size, a text gives the
 * module's own bytes where it drops what JOHAP92 lacks, and the last call
 * reports what was passed over. To "JOHAP92-COPY" the bridge is a middle
 * step, and the rooms are the next step's. */
static void run_large_text(const module *m, const char *tocode) {
    const size_t n = 50000, room = 2 * n;
    char *text = generated_text(n);
    char *expected = malloc(room), *got = malloc(room);
    const outcome own = through_module(m, text, 2 * n, expected, room, ICV_NON_ID_DISCARD);
    const size_t chunks[] = {2, 3, 7, 4096, room};
    for (size_t k = 0; k < sizeof chunks / sizeof chunks[0]; ++k) {
        iconv_t cd = iconv_open(tocode, "UCS-2LE");
        if (cd == (iconv_t)-1) {
            check(0, tocode, "iconv_open");
            break;
        }
        char *inp = text, *outp = got;
        size_t in_left = 2 * n;
        int skips_reported = 0;
        /* Under //IGNORE the C library's convention is to report a skip at
         * the end of the round that holds it, with the rest of the input
         * left for the next call, as iconv -c makes it. */
        while (in_left != 0) {
            size_t out_left = chunks[k];
            const char *before = inp;
            if (iconv(cd, &inp, &in_left, &outp, &out_left) != FAILED)
                continue;
            skips_reported |= errno == EILSEQ;
            if ((errno != E2BIG && errno != EILSEQ) || (errno == EILSEQ && inp == before))
                break;
        }
        iconv_close(cd);
        check(in_left == 0, "large text", "all input converted");
        check((size_t)(outp - got) == own.out_len && memcmp(got, own.out, own.out_len) == 0,
              "large text", "output bytes in chunks");
        check(skips_reported, "large text", "skips reported");
    }
    free(text);
    free(expected);
    free(got);
}

/* The text written to JOHAP92 by the module and read back to UCS-2LE in
 * output rooms of every size gives the reading module's own bytes. */
static void run_read_back(const module *writer, const module *reader) {
    const size_t n = 50000, room = 4 * n;
    char *text = generated_text(n);
    char *johap92 = malloc(room), *expected = malloc(room), *got = malloc(room);
    const outcome written = through_module(writer, text, 2 * n, johap92, room, 0);
    const outcome own = through_module(reader, johap92, written.out_len, expected, room, 0);
    const size_t chunks[] = {2, 3, 7, 4096, room};
    for (size_t k = 0; k < sizeof chunks / sizeof chunks[0]; ++k) {
        iconv_t cd = iconv_open("UCS-2LE", "JOHAP92");
        if (cd == (iconv_t)-1) {
            check(0, "read back", "iconv_open");
            break;
        }
        char *inp = johap92, *outp = got;
        size_t in_left = written.out_len;
        while (in_left != 0) {
            size_t out_left = chunks[k];
            if (iconv(cd, &inp, &in_left, &outp, &out_left) == FAILED && errno != E2BIG)
                break;
        }
        iconv_close(cd);
        check(in_left == 0, "read back", "all input converted");
        check((size_t)(outp - got) == own.out_len && memcmp(got, own.out, own.out_len) == 0,
              "read back", "output bytes in chunks");
    }
    free(text);
    free(johap92);
    free(expected);
    free(got);
}

/* A reset, with or without output room, writes nothing and succeeds. */
static void run_resets(const char *tocode) {
    char out[8];
    char *outp = out;
    size_t out_left = sizeof out;
    iconv_t cd = iconv_open(tocode, "UCS-2LE");
    if (cd == (iconv_t)-1) {
        check(0, tocode, "iconv_open for resets");
        return;
    }
    /* A null input asks for a reset. The unmoved outp shows that no closing sequence was written. */
    check(iconv(cd, NULL, NULL, &outp, &out_left) == 0 && outp == out, "reset", "with room");
    check(iconv(cd, NULL, NULL, NULL, NULL) == 0, "reset", "without room");
    iconv_close(cd);
}

/* Descriptors opened and closed again and again leave nothing behind (the
 * sanitizers' leak check sees it). */
static void run_many_descriptors(void) {
    for (int i = 0; i < 1000; ++i) {
        char out[8];
        iconv_t cd = iconv_open("JOHAP92//IGNORE", "UCS-2LE");
        const outcome o = through_iconv(cd, "\xe9\0", 2, out, sizeof out);
        check(o.result == FAILED && o.error == EILSEQ && o.in_left == 0, "many descriptors",
              "skip reported");
        iconv_close(cd);
    }
}

/* Through the chain, faults stop where they stop with the bridge last. */
static void run_chain_faults(const module *m) {
    /* These repeat two inputs of the main table with the chain's target name, and expect the same
       input left and output as there. */
    static const api_case faults[] = {
        {"illegal input in a chain",
         "JOHAP92-COPY",
         "UCS-2LE",
         "A\0\x00\xd8"
         "B\0",
         6,
         16,
         0,
         {FAILED, EILSEQ, 4, "A", 1}},
        {"no room in a chain",
         "JOHAP92-COPY",
         "UCS-2LE",
         "\x00\xac\x00\xac",
         4,
         3,
         0,
         {FAILED, E2BIG, 2, "\x88\x61", 2}},
    };
    for (size_t i = 0; i < sizeof faults / sizeof faults[0]; ++i)
        run_case(m, &faults[i]);
}

/* The C library's convention, flag by flag, against its own Johab step on
 * texts whose characters that step lacks too: the same count (or failure
 * and error), input left and output. With //TRANSLIT (the test plug-in
 * here, the locale there) the outputs differ, but not the count. */
static void run_flags_against_johab(int with_plugin) {
    static const char *const texts[] = {"caf\xc3\xa9 x",
                                        "a\xf0\x9f\x98\x80"
                                        "b",
                                        "ad\xef\xbb\xbfmin",
                                        "\xea\xb0\x80"
                                        "b"};
    static const char *const plain[] = {"", "//IGNORE"};
    static const char *const translit[] = {"//TRANSLIT"};
    const char *const *suffixes = with_plugin ? translit : plain;
    const size_t suffix_count = with_plugin ? 1 : 2;
    for (size_t t = 0; t < sizeof texts / sizeof texts[0]; ++t) {
        const char *text = with_plugin ? "\xc3\xa9\xc3\xa9x" : texts[t];
        for (size_t f = 0; f < suffix_count; ++f) {
            char name[64], johab[32], johap92[32], own_out[64], out[64];
            snprintf(name, sizeof name, "text %zu, flag \"%s\"", t, suffixes[f]);
            snprintf(johab, sizeof johab, "JOHAB%s", suffixes[f]);
            snprintf(johap92, sizeof johap92, "JOHAP92%s", suffixes[f]);
            iconv_t own_cd = iconv_open(johab, "UTF-8"), cd = iconv_open(johap92, "UTF-8");
            if (own_cd == (iconv_t)-1 || cd == (iconv_t)-1) {
                check(0, name, "iconv_open");
                return;
            }
            const outcome own = through_iconv(own_cd, text, strlen(text), own_out, sizeof own_out);
            const outcome got = through_iconv(cd, text, strlen(text), out, sizeof out);
            iconv_close(own_cd);
            iconv_close(cd);
            check(got.result == own.result, name, "count or failure, as JOHAB's");
            check(got.error == own.error, name, "error number, as JOHAB's");
            check(got.in_left == own.in_left, name, "input left, as JOHAB's");
            if (!with_plugin)
                check(got.out_len == own.out_len && memcmp(got.out, own.out, own.out_len) == 0,
                      name, "output bytes, as JOHAB's");
        }
    }
}

/* Under the address sanitizer, whose shadow memory needs more than any
 * limit, the memory test does not run. */
#if !defined(__SANITIZE_ADDRESS__)
/* Bytes of address space this process has mapped. */
static size_t mapped_bytes(void) {
    unsigned long pages = 0;
    FILE *statm = fopen("/proc/self/statm", "r");
    if (statm == NULL || fscanf(statm, "%lu", &pages) != 1)
        pages = 0;
    if (statm != NULL)
        fclose(statm);
    return (size_t)pages * (size_t)sysconf(_SC_PAGESIZE);
}

/* Uses up what the allocator can still hand out. */
static void exhaust_memory(void) {
    for (size_t size = (size_t)1 << 20; size >= 16;)
        if (malloc(size) == NULL)
            size /= 2;
}

/* The conversions the memory test repeats, with what each must give: é is
 * lacking, or transliterated by the test plug-in. */
static int convert_without_memory(const char *tocode, int transliterates) {
    static const outcome lacking = {FAILED, EILSEQ, 2, "caf", 3}, translit = {1, 0, 0, "cafe", 4};
    const api_case texts[] = {
        {"Hangul",
         "",
         "UTF-8",
         "\xea\xb0\x80"
         "A",
         4,
         16,
         0,
         {0, 0, 0,
          "\x88\x61"
          "A",
          3}},
        {"lacking", "", "UTF-8", "caf\xc3\xa9", 5, 16, 0, transliterates ? translit : lacking},
    };
    int failed = 0;
    iconv_t cds[2];
    for (int round = 0; round < 2; ++round) {
        /* The first round before the limit, so that the stack is there. */
        if (round == 1) {
            struct rlimit limit = {mapped_bytes() + (64 << 10), RLIM_INFINITY};
            if (setrlimit(RLIMIT_AS, &limit) != 0)
                return 2;
            exhaust_memory();
        }
        for (size_t i = 0; i < 2; ++i) {
            if (round == 0)
                cds[i] = iconv_open(tocode, "UTF-8");
            if (cds[i] == (iconv_t)-1)
                return 2;
            char out[16];
            const outcome got =
                through_iconv(cds[i], texts[i].in, texts[i].in_len, out, texts[i].room);
            const outcome *want = &texts[i].want;
            failed |= got.result != want->result || got.error != want->error ||
                      got.in_left != want->in_left || got.out_len != want->out_len ||
                      memcmp(got.out, want->out, want->out_len) != 0;
        }
    }
    return failed;
}

#endif

/* Converting needs no memory: with the address space limited to what the
 * process has and the heap used up, iconv keeps converting through the
 * bridge and reports faults as it does otherwise, never ENOMEM nor an
 * abort. In a child process, which the limit leaves unusable. */
static void run_without_memory(const char *tocode, int transliterates) {
#if defined(__SANITIZE_ADDRESS__)
    (void)tocode;
    (void)transliterates;
#else
    fflush(NULL);
    const pid_t child = fork();
    if (child == 0)
        _exit(convert_without_memory(tocode, transliterates));
    int status = 0;
    check(child > 0 && waitpid(child, &status, 0) == child, tocode, "memory test child");
    check(WIFEXITED(status) && WEXITSTATUS(status) == 0, tocode,
          "converts with no memory to spare");
#endif
}

/* A transliteration that the next step takes only part of, whatever the
 * room the caller gives: each byte comes out once and the conversion ends. */
static void run_transliteration_in_rooms(void) {
    static const char text[] =
        "A\xe2\x82\xac"
        "B\xe2\x82\xac\xe2\x82\xac\xc3\xa9"
        "C";
    static const char expected[] = "AEURBEUREUReC";
    for (size_t room = 1; room <= 16; ++room) {
        char name[32], out[64];
        snprintf(name, sizeof name, "room %zu", room);
        iconv_t cd = iconv_open("JOHAP92-COPY//TRANSLIT", "UTF-8");
        if (cd == (iconv_t)-1) {
            check(0, name, "iconv_open");
            return;
        }
        char *inp = (char *)text, *outp = out;
        size_t in_left = sizeof text - 1;
        for (int calls = 0; in_left != 0 && calls < 100; ++calls) {
            size_t out_left = room;
            if (outp + room > out + sizeof out)
                break;
            if (iconv(cd, &inp, &in_left, &outp, &out_left) == FAILED && errno != E2BIG)
                break;
        }
        iconv_close(cd);
        check(in_left == 0, name, "all input converted");
        check((size_t)(outp - out) == sizeof expected - 1 &&
                  memcmp(out, expected, sizeof expected - 1) == 0,
              name, "each byte once");
    }
}

int main(int argc, char **argv) {
    const char *mode = argc > 1 ? argv[1] : "plain";
    module m = load_module(ICV_TEST_MODULE_PATH);
    if (strcmp(mode, "chain_testplugin") == 0) {
        run_transliteration_in_rooms();
    } else if (strcmp(mode, "chain") == 0) {
        run_chain_faults(&m);
        run_large_text(&m, "JOHAP92-COPY//IGNORE");
        run_resets("JOHAP92-COPY");
    } else {
        for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
            if (!cases[i].needs_test_plugin || strcmp(mode, "testplugin") == 0)
                run_case(&m, &cases[i]);
        run_large_text(&m, "JOHAP92//IGNORE");
        const int plugin = strcmp(mode, "testplugin") == 0;
        run_flags_against_johab(plugin);
        run_without_memory(plugin ? "JOHAP92//TRANSLIT" : "JOHAP92", plugin);
        run_resets("JOHAP92");
        module reader = load_module(ICV_READING_MODULE_PATH);
        run_read_back(&m, &reader);
        dlclose(reader.lib);
    }
    run_many_descriptors();
    dlclose(m.lib);
    if (failures == 0)
        printf("all iconv(3) checks passed\n");
    return failures == 0 ? 0 : 1;
}
