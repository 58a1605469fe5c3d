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

/* Literals are split where a letter follows a hex escape, because C lets such an escape take as
   many hex digits as follow: "\xacA" would be one escape, not two characters. Lengths are given
   apart because UCS-2LE text holds zero bytes, and in_len leaves out the literal's own final zero.
   In the illegal-input case, for instance, "A" takes 2 of 6 bytes and the lone surrogate D800
   stops the call, so 4 bytes are left. */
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
    {"characters JOHAP92 lacks are replaced and counted",
     "JOHAP92",
     "UCS-2LE",
     "A\0"
     "\xe9\0"
     "\xac\x20",
     6,
     16,
     0,
     {2, 0, 0, "A??", 3}},
    {"an aliased name", "JOHAP-92", "UNICODELITTLE", "A\0", 2, 16, 0, {0, 0, 0, "A", 1}},
    {"//IGNORE drops them and still counts them",
     "JOHAP92//IGNORE",
     "UCS-2LE",
     "\xe9\0"
     "A\0",
     4,
     16,
     0,
     {1, 0, 0, "A", 1}},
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
    {"a chain from UTF-8 counts what JOHAP92 lacks",
     "JOHAP92",
     "UTF-8",
     "\xea\xb0\x80\xc3\xa9",
     5,
     16,
     0,
     {1, 0, 0, "\x88\x61?", 3}},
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

/* Opens a fresh descriptor for one call, with flag 0 and no attributes, so no state carries over
   between runs. The output stays in the caller's buffer after the descriptor is closed. */
static outcome through_module(const module *m, const char *in, size_t in_len, char *out,
                              size_t room) {
    void *cd = m->open_attr(0, NULL);
    const char *inp = in;
    char *outp = out;
    size_t in_left = in_len, out_left = room;
    outcome o;
    o.result = m->convert(cd, &inp, &in_left, &outp, &out_left);
    /* errno is read before close is called, since that call may change it. */
    o.error = o.result == FAILED ? errno : 0;
    o.in_left = in_left;
    o.out = out;
    o.out_len = (size_t)(outp - out);
    m->close(cd);
    return o;
}

/* Checks the case against its table entry, then against the module where both names match exactly.
   A suffix such as //IGNORE, an alias or a chain target therefore skips the second comparison, as
   the module is opened here without any of those settings. */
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
    /* Where the module alone converts the same input, it must agree. */
    if (strcmp(c->tocode, "JOHAP92") == 0 && strcmp(c->fromcode, "UCS-2LE") == 0) {
        const outcome own = through_module(m, c->in, c->in_len, reference, c->room);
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

/* Converted with output rooms of every size, a text gives the module's own
 * bytes; in one call, also its count. To "JOHAP92-COPY" the bridge is a
 * middle step, and the rooms are the next step's. */
static void run_large_text(const module *m, const char *tocode) {
    const size_t n = 50000, room = 2 * n;
    char *text = generated_text(n);
    char *expected = malloc(room), *got = malloc(room);
    const outcome own = through_module(m, text, 2 * n, expected, room);
    /* The smallest room is 2 because a two-byte character needs that much: with 1 byte the call
       would fail with E2BIG without moving on, and the loop would not end. Rooms of 3 and 7 leave
       an odd byte over when a two-byte character comes next. */
    const size_t chunks[] = {2, 3, 7, 4096, room};
    for (size_t k = 0; k < sizeof chunks / sizeof chunks[0]; ++k) {
        iconv_t cd = iconv_open(tocode, "UCS-2LE");
        if (cd == (iconv_t)-1) {
            check(0, tocode, "iconv_open");
            break;
        }
        char *inp = text, *outp = got;
        size_t in_left = 2 * n, result = 0;
        /* The input and output positions carry over from call to call and only the room is
           renewed. E2BIG is the expected way for a call to end here; another error leaves input
           behind, which the check after the loop reports. */
        while (in_left != 0) {
            size_t out_left = chunks[k];
            result = iconv(cd, &inp, &in_left, &outp, &out_left);
            if (result == FAILED && errno != E2BIG)
                break;
        }
        iconv_close(cd);
        check(in_left == 0, "large text", "all input converted");
        check((size_t)(outp - got) == own.out_len && memcmp(got, own.out, own.out_len) == 0,
              "large text", "output bytes in chunks");
        /* iconv counts per call, so after several calls result holds just the last one's count.
           Only the largest room takes the text in one call and can be compared with the module's
           total. */
        if (chunks[k] == room)
            check(result == own.result, "large text", "irreversible count");
    }
    free(text);
    free(expected);
    free(got);
}

/* The text written to JOHAP92 by the module and read back to UCS-2LE in
 * output rooms of every size gives the reading module's own bytes. */
static void run_read_back(const module *writer, const module *reader) {
    /* Reading can double the size: 100000 bytes of single-byte characters become 200000 bytes of
       UCS-2LE, which is 4 * n. */
    const size_t n = 50000, room = 4 * n;
    char *text = generated_text(n);
    char *johap92 = malloc(room), *expected = malloc(room), *got = malloc(room);
    const outcome written = through_module(writer, text, 2 * n, johap92, room);
    /* The reference is what the reader makes of the written bytes, not the generated text, because
       characters JOHAP92 lacks were already replaced in writing. */
    const outcome own = through_module(reader, johap92, written.out_len, expected, room);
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
        iconv_t cd = iconv_open("JOHAP92", "UCS-2LE");
        /* The character is one JOHAP92 lacks, so a count of 1 on each turn shows that the
           descriptor really converted and that its count started afresh. */
        const outcome o = through_iconv(cd, "\xe9\0", 2, out, sizeof out);
        check(o.result == 1, "many descriptors", "count");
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

int main(int argc, char **argv) {
    /* Without an argument the mode is "plain", and an unknown word acts the same: cases that need
       the test plug-in are passed over silently. */
    const char *mode = argc > 1 ? argv[1] : "plain";
    module m = load_module(ICV_TEST_MODULE_PATH);
    if (strcmp(mode, "chain") == 0) {
        run_chain_faults(&m);
        run_large_text(&m, "JOHAP92-COPY");
        run_resets("JOHAP92-COPY");
    } else {
        for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
            if (!cases[i].needs_test_plugin || strcmp(mode, "testplugin") == 0)
                run_case(&m, &cases[i]);
        run_large_text(&m, "JOHAP92");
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
