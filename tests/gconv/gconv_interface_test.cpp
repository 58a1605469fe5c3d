// The bridge's three functions called the way the C library calls them,
// including what iconv(3) never asks for: output through outbufstart,
// consumed incomplete input, a flush, a step followed by another.
#include <dlfcn.h>
#include <gconv.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tests/support/loaded_module.h"

using namespace icv::test;

namespace {

// Owns the dlopen handle, and the three function pointers point into that library, so a bridge has
// to outlive the steps it serves. The tests declare it before their descriptor or chain, which
// makes it the last to be destroyed. Copying is ruled out because each copy would close the same
// handle.
struct bridge {
    void *handle;
    __gconv_init_fct init;
    __gconv_end_fct end;
    __gconv_fct convert;

    explicit bridge(const std::string &path) {
        // RTLD_LOCAL keeps the library's symbols out of the global scope, so two bridges loaded
        // side by side do not resolve names to each other.
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            throw std::runtime_error("cannot load " + path + ": " + dlerror());
        init = reinterpret_cast<__gconv_init_fct>(dlsym(handle, "gconv_init"));
        end = reinterpret_cast<__gconv_end_fct>(dlsym(handle, "gconv_end"));
        convert = reinterpret_cast<__gconv_fct>(dlsym(handle, "gconv"));
        if (init == nullptr || end == nullptr || convert == nullptr)
            throw std::runtime_error("the bridge lacks a gconv function");
    }
    ~bridge() { dlclose(handle); }
    bridge(const bridge &) = delete;
    bridge &operator=(const bridge &) = delete;
};

// Text in the C library's internal form: UCS-4 in this machine's byte order.
bytes internal(std::initializer_list<char32_t> text) {
    // Four bytes for each character: {0xAC00, 'A'} becomes 8 bytes. The consumed counts expected
    // below are therefore multiples of 4 wherever the input is whole internal characters.
    bytes b(text.size() * sizeof(char32_t));
    std::memcpy(b.data(), text.begin(), b.size());
    return b;
}

bytes internal(const std::string &ascii) {
    bytes b;
    // Reading the string as unsigned char keeps the value from being sign-extended and lets
    // char32_t{c} compile without narrowing.
    for (unsigned char c : ascii) {
        const bytes one = internal({char32_t{c}});
        b.insert(b.end(), one.begin(), one.end());
    }
    return b;
}

// Internal text cut `cut` bytes before its end, inside its last character.
bytes cut_short(bytes text, size_t cut) {
    // The cut has to be from 1 to 3 to end inside the last character. For "AB" cut by 3, 8 bytes
    // become 5: the whole A and one byte of B.
    text.resize(text.size() - cut);
    return text;
}

const std::string default_bridge = ICV_GCONV_DIR "/JOHAP92.so";
const std::string testplugin_bridge = ICV_GCONV_TESTPLUGIN_DIR "/JOHAP92.so";
const std::string reading_bridge = ICV_GCONV_DIR "/JOHAP92-INTERNAL.so";

// A step as the C library creates it for the names of gconv-modules, and the
// step data of one descriptor with `room` bytes of output.
struct descriptor {
    // The step keeps pointers to these strings, and the step data one to its own state and to out,
    // so a descriptor has to stay where it was built. Strings are used because the step wants
    // writable char pointers.
    std::string from = "INTERNAL", to = "JOHAP92//";
    __gconv_step step{};
    __gconv_step_data data{};
    unsigned char out[64] = {};

    descriptor(const bridge &b, size_t room, int flags = 0) { open(b, room, flags); }
    // The step of the reading bridge, from JOHAP92 to the internal form.
    descriptor(const bridge &b, size_t room, int flags, const std::string &from_name,
               const std::string &to_name)
        : from(from_name), to(to_name) {
        open(b, room, flags);
    }
    // The names go in before init, which decides by them whether it takes the step. The room is
    // set through __outbufend and may be at most the 64 bytes of out. __GCONV_IS_LAST marks the
    // step as the end of its chain, so its output stays in out and is not handed to a following
    // step.
    void open(const bridge &b, size_t room, int flags) {
        step.__from_name = from.data();
        step.__to_name = to.data();
        if (b.init(&step) != __GCONV_OK)
            throw std::runtime_error("gconv_init refuses the step");
        data.__outbuf = out;
        data.__outbufend = out + room;
        data.__flags = __GCONV_IS_LAST | flags;
        data.__statep = &data.__state;
    }
    // Relies on the bridge moving __outbuf forward as it writes, so the result holds the output of
    // all calls made on this descriptor so far.
    bytes written() const {
        return bytes(std::begin(out), std::begin(out) + (data.__outbuf - out));
    }
};

// What one call gave back: the gconv status, how many input bytes the bridge moved past, and how
// many characters it counted as converted irreversibly.
struct call {
    int status;
    size_t consumed;
    size_t irreversible;
};

// One ordinary call without a flush. With outbufstart null the output goes to the descriptor's own
// __outbuf, and what was consumed is read from how far the bridge moved the input pointer. The
// irreversible count starts at zero for each call, while output and conversion state carry over in
// the descriptor.
call convert(const bridge &b, descriptor &d, const bytes &input, int consume_incomplete = 0) {
    const unsigned char *in = input.data();
    size_t irreversible = 0;
    const int status = b.convert(&d.step, &d.data, &in, input.data() + input.size(), nullptr,
                                 &irreversible, 0, consume_incomplete);
    return {status, static_cast<size_t>(in - input.data()), irreversible};
}

// The bridge constructor already throws if one of the three functions is missing, so what is left
// to check is that the names of the engine and its tables cannot be found through the handle.
TEST(GconvInterface, ExportsOnlyTheThreeGconvFunctions) {
    for (const std::string &path : {default_bridge, reading_bridge}) {
        SCOPED_TRACE(path);
        const bridge b(path);
        for (const char *name :
             {"_icv_open", "_icv_open_attr", "_icv_iconv", "_icv_close", "_icv_iconvctl",
              "_icv_iconvstr", "_generic_iconv_open", "_generic_iconv", "ucs2le_desc",
              "johap92_desc", "utf2njh_tbl", "njh2utf_tbl"})
            EXPECT_EQ(dlsym(b.handle, name), nullptr) << name;
    }
}

TEST(GconvInterface, InitAcceptsOnlyItsOwnPair) {
    const bridge writing(default_bridge), reading(reading_bridge);
    struct names {
        const bridge &b;
        std::string from, to;
        int status;
        int sizes[4];  // bytes needed from, at least and at most; to, likewise
    };
    // Each entry is copied because the elements of an initializer list are const, while the step
    // needs writable pointers to the names.
    for (names n : {
             // Eight transliterated characters of two bytes at most.
             names{writing, "INTERNAL", "JOHAP92//", __GCONV_OK, {4, 4, 1, 16}},
             names{writing, "internal", "johap92//", __GCONV_OK, {4, 4, 1, 16}},
             names{writing, "ISO-10646/UCS2/", "JOHAP92//", __GCONV_NOCONV, {}},
             names{writing, "INTERNAL", "JOHAB//", __GCONV_NOCONV, {}},
             names{writing, "JOHAP92//", "INTERNAL", __GCONV_NOCONV, {}},
             names{reading, "JOHAP92//", "INTERNAL", __GCONV_OK, {1, 2, 4, 4}},
             names{reading, "INTERNAL", "JOHAP92//", __GCONV_NOCONV, {}},
         }) {
        SCOPED_TRACE(n.from + " to " + n.to);
        const bridge &b = n.b;
        __gconv_step step{};
        step.__from_name = n.from.data();
        step.__to_name = n.to.data();
        ASSERT_EQ(b.init(&step), n.status);
        // A refused step has no sizes to check, which is why those entries leave them empty, and
        // it gets no end call either.
        if (n.status != __GCONV_OK)
            continue;
        EXPECT_EQ(step.__min_needed_from, n.sizes[0]);
        EXPECT_EQ(step.__max_needed_from, n.sizes[1]);
        EXPECT_EQ(step.__min_needed_to, n.sizes[2]);
        EXPECT_EQ(step.__max_needed_to, n.sizes[3]);
        EXPECT_EQ(step.__stateful, 0);
        b.end(&step);
    }
}

// Statuses, consumption and the irreversible count under the gconv flags.
struct flag_case {
    // The fields in order: the flags added to __GCONV_IS_LAST, the input, the output room in
    // bytes, the expected result of the one call, and the bytes it should have written.
    std::string name;
    int flags;
    bytes input;
    size_t room;
    call expected;
    bytes output;
};

// Converts the case's input with the descriptor and checks what came of it.
void expect_outcome(const bridge &b, descriptor &d, const flag_case &c) {
    const call r = convert(b, d, c.input);
    EXPECT_EQ(r.status, c.expected.status);
    EXPECT_EQ(r.consumed, c.expected.consumed);
    EXPECT_EQ(r.irreversible, c.expected.irreversible);
    EXPECT_EQ(d.written(), c.output);
}

TEST(GconvInterface, ConvertsUnderEachFlagAsTheCLibraryExpects) {
    const bytes lacking_and_illegal = internal({'A', 0x00E9, 0xD800, 'B'});
    const std::vector<flag_case> cases = {
        {"plain", 0, internal({0xAC00, 'A'}), 64, {__GCONV_EMPTY_INPUT, 8, 0}, {0x88, 0x61, 'A'}},
        {"a character JOHAP92 lacks stops, uncounted",
         0,
         lacking_and_illegal,
         64,
         {__GCONV_ILLEGAL_INPUT, 4, 0},
         text("A")},
        {"beyond UCS-2: lacking too",
         0,
         internal({'A', 0x1F600, 'B'}),
         64,
         {__GCONV_ILLEGAL_INPUT, 4, 0},
         text("A")},
        {"//IGNORE passes lacking characters over, to the last of Unicode, and reports them",
         __GCONV_IGNORE_ERRORS,
         internal({0x10000, 'A', 0x00E9, 0x10FFFF}),
         64,
         {__GCONV_ILLEGAL_INPUT, 16, 3},
         text("A")},
        {"beyond Unicode: illegal",
         0,
         internal({'A', 0x110000}),
         64,
         {__GCONV_ILLEGAL_INPUT, 4, 0},
         text("A")},
        {"illegal input stops",
         0,
         internal({'A', 0xD800, 'B'}),
         64,
         {__GCONV_ILLEGAL_INPUT, 4, 0},
         text("A")},
        {"//IGNORE passes both over, counts them and reports them",
         __GCONV_IGNORE_ERRORS,
         lacking_and_illegal,
         64,
         {__GCONV_ILLEGAL_INPUT, 16, 2},
         text("AB")},
        {"//IGNORE with the room full after it",
         __GCONV_IGNORE_ERRORS,
         internal({'A', 0xD800, 'B', 'C'}),
         2,
         {__GCONV_FULL_OUTPUT, 12, 1},
         text("AB")},
        {"//IGNORE, then an incomplete character: incomplete, as the C library's steps say",
         __GCONV_IGNORE_ERRORS,
         cut_short(internal({'A', 0xD800, 'B', 'C'}), 2),
         64,
         {__GCONV_INCOMPLETE_INPUT, 12, 1},
         text("AB")},
        {"U+FEFF: a mark first in the text, a character JOHAP92 lacks after that",
         0,
         internal({0xFEFF, 'A', 0xFEFF, 'B'}),
         64,
         {__GCONV_ILLEGAL_INPUT, 8, 0},
         text("A")},
        {"U+FEFF inside the text under //IGNORE: passed over and counted",
         __GCONV_IGNORE_ERRORS,
         internal({0xFEFF, 'a', 'd', 0xFEFF, 'm', 'i', 'n'}),
         64,
         {__GCONV_ILLEGAL_INPUT, 28, 1},
         text("admin")},
        {"incomplete input stays",
         0,
         cut_short(internal("AB"), 2),
         64,
         {__GCONV_INCOMPLETE_INPUT, 4, 0},
         text("A")},
        {"full output",
         0,
         internal({0xAC00, 0xAC00}),
         3,
         {__GCONV_FULL_OUTPUT, 4, 0},
         {0x88, 0x61}},
        {"no room at all", 0, internal("A"), 0, {__GCONV_FULL_OUTPUT, 0, 0}, {}},
        {"no input", 0, {}, 64, {__GCONV_EMPTY_INPUT, 0, 0}, {}},
    };
    const bridge b(default_bridge);
    for (const flag_case &c : cases) {
        SCOPED_TRACE(c.name);
        descriptor d(b, c.room, c.flags);
        expect_outcome(b, d, c);
    }
}

// //TRANSLIT asks the plug-in first; where it has nothing the character
// stops the call, or under //IGNORE too is passed over.
TEST(GconvInterface, TransliteratesThenStopsOrPassesOver) {
    // é has a transliteration, ÿ has none.
    const bytes input = internal({0x00E9, 0x00FF, 'A'});
    const std::vector<flag_case> cases = {
        {"//TRANSLIT", __GCONV_TRANSLIT, input, 64, {__GCONV_ILLEGAL_INPUT, 4, 1}, text("e")},
        {"//TRANSLIT//IGNORE",
         __GCONV_TRANSLIT | __GCONV_IGNORE_ERRORS,
         input,
         64,
         {__GCONV_ILLEGAL_INPUT, 12, 2},
         text("eA")},
    };
    const bridge b(testplugin_bridge);
    for (const flag_case &c : cases) {
        SCOPED_TRACE(c.name);
        descriptor d(b, c.room, c.flags);
        expect_outcome(b, d, c);
        b.end(&d.step);
    }
}

// A skip in a call that ends for lack of room is reported by the first
// later call that converts all it is given, and only by that one; a reset
// starts a new text.
TEST(GconvInterface, ReportsASkipOnceAllIsConverted) {
    const bridge b(default_bridge);
    descriptor d(b, 2, __GCONV_IGNORE_ERRORS);
    EXPECT_EQ(convert(b, d, internal({'A', 0xD800, 'B', 'C'})).status, __GCONV_FULL_OUTPUT);
    d.data.__outbufend = d.out + sizeof d.out;
    EXPECT_EQ(convert(b, d, internal("C")).status, __GCONV_ILLEGAL_INPUT);
    EXPECT_EQ(convert(b, d, internal("D")).status, __GCONV_EMPTY_INPUT);
    EXPECT_EQ(d.written(), text("ABCD"));

    descriptor reset(b, 2, __GCONV_IGNORE_ERRORS);
    EXPECT_EQ(convert(b, reset, internal({0xD800, 'A', 'B', 'C'})).status, __GCONV_FULL_OUTPUT);
    size_t irreversible = 0;
    b.convert(&reset.step, &reset.data, nullptr, nullptr, nullptr, &irreversible, 1, 0);
    reset.data.__outbufend = reset.out + sizeof reset.out;
    EXPECT_EQ(convert(b, reset, internal("C")).status, __GCONV_EMPTY_INPUT);
}

TEST(GconvInterface, WritesThroughOutbufstartWhenGiven) {
    const bridge b(default_bridge);
    descriptor d(b, 64);
    // Ten bytes past the place where __outbuf points, so that output sent to the wrong one of the
    // two would show.
    unsigned char *start = d.out + 10;
    const bytes input = internal("AB");
    const unsigned char *in = input.data();
    size_t irreversible = 0;
    ASSERT_EQ(
        b.convert(&d.step, &d.data, &in, input.data() + input.size(), &start, &irreversible, 0, 0),
        __GCONV_EMPTY_INPUT);
    EXPECT_EQ(start, d.out + 12);
    // With outbufstart given, the bridge moves that pointer, here by 2 bytes, and leaves the one
    // in the step data alone.
    EXPECT_EQ(d.data.__outbuf, d.out);
    EXPECT_EQ(bytes(d.out + 10, d.out + 12), text("AB"));
}

TEST(GconvInterface, CountsItsInvocationsButNotFlushes) {
    const bridge b(default_bridge);
    descriptor d(b, 64);
    convert(b, d, internal("A"));
    convert(b, d, internal("B"));
    size_t irreversible = 0;
    // A flush has no input, so the input pointers are null. It must not raise the counter: the two
    // conversions before it make 2, and a counted flush would make 3.
    EXPECT_EQ(b.convert(&d.step, &d.data, nullptr, nullptr, nullptr, &irreversible, 1, 0),
              __GCONV_EMPTY_INPUT);
    EXPECT_EQ(d.data.__invocation_counter, 2);
    EXPECT_EQ(d.written(), text("AB"));  // the flush writes nothing
}

TEST(GconvInterface, HoldsAConsumedIncompleteCharacterForTheNextCall) {
    const bridge b(default_bridge);
    descriptor d(b, 64);
    // The first call ends two bytes into U+AC00.
    const bytes whole = internal({'A', 0xAC00, 'B'});
    const bytes first_part(whole.begin(), whole.begin() + 6), rest(whole.begin() + 6, whole.end());
    const call first = convert(b, d, first_part, 1);
    EXPECT_EQ(first.status, __GCONV_EMPTY_INPUT);
    EXPECT_EQ(first.consumed, 6u);
    EXPECT_NE(d.data.__state.__count, 0);
    // With no room the held character waits.
    d.data.__outbufend = d.data.__outbuf;
    EXPECT_EQ(convert(b, d, rest, 1).status, __GCONV_FULL_OUTPUT);
    d.data.__outbufend = d.out + sizeof d.out;
    const call second = convert(b, d, rest, 1);
    EXPECT_EQ(second.status, __GCONV_EMPTY_INPUT);
    EXPECT_EQ(second.consumed, rest.size());
    EXPECT_EQ(d.written(), (bytes{'A', 0x88, 0x61, 'B'}));
}

TEST(GconvInterface, AFlushDropsAHeldByte) {
    const bridge b(default_bridge);
    descriptor d(b, 64);
    // Five bytes go in: A is converted and the first byte of B is held.
    convert(b, d, cut_short(internal("AB"), 3), 1);
    size_t irreversible = 0;
    b.convert(&d.step, &d.data, nullptr, nullptr, nullptr, &irreversible, 1, 0);
    EXPECT_EQ(d.data.__state.__count, 0);
    // If the held byte had outlived the flush, it would be joined to the first bytes of this input
    // and shift every character after it. The B in the output comes from this call alone.
    EXPECT_EQ(convert(b, d, internal("B")).consumed, 4u);
    EXPECT_EQ(d.written(), text("AB"));
}

// The reading bridge: JOHAP92 in, the internal form out, with faults at
// their byte and //IGNORE passing over as many bytes as the reader takes
// for one illegal character.
TEST(GconvInterface, ReadsJohap92UnderEachFlagAsTheCLibraryExpects) {
    const bytes not_a_lead_byte = {'A', 0x80, 'B'};
    const std::vector<flag_case> cases = {
        {"plain",
         0,
         {'A', 0x88, 0x61, 0xD9, 0x34},
         64,
         {__GCONV_EMPTY_INPUT, 5, 0},
         internal({'A', 0xAC00, 0x30FB})},
        {"illegal input stops at its byte",
         0,
         not_a_lead_byte,
         64,
         {__GCONV_ILLEGAL_INPUT, 1, 0},
         internal("A")},
        {"//IGNORE passes it over, counts it and reports it",
         __GCONV_IGNORE_ERRORS,
         not_a_lead_byte,
         64,
         {__GCONV_ILLEGAL_INPUT, 3, 1},
         internal("AB")},
        {"//IGNORE, then a lead byte at the end: incomplete",
         __GCONV_IGNORE_ERRORS,
         {'A', 0x80, 'B', 0x88},
         64,
         {__GCONV_INCOMPLETE_INPUT, 3, 1},
         internal("AB")},
        {"a lead byte at the end stays",
         0,
         {'A', 0x88},
         64,
         {__GCONV_INCOMPLETE_INPUT, 1, 0},
         internal("A")},
        {"room for one character",
         0,
         {0x88, 0x61, 'A'},
         7,
         {__GCONV_FULL_OUTPUT, 2, 0},
         internal({0xAC00})},
        {"no room for a character", 0, {'A'}, 3, {__GCONV_FULL_OUTPUT, 0, 0}, {}},
    };
    const bridge b(reading_bridge);
    for (const flag_case &c : cases) {
        SCOPED_TRACE(c.name);
        descriptor d(b, c.room, c.flags, "JOHAP92//", "INTERNAL");
        expect_outcome(b, d, c);
        b.end(&d.step);
    }
}

TEST(GconvInterface, ReadingHoldsALeadByteForTheNextCall) {
    const bridge b(reading_bridge);
    descriptor d(b, 64, 0, "JOHAP92//", "INTERNAL");
    const call first = convert(b, d, {'A', 0x88}, 1);
    EXPECT_EQ(first.status, __GCONV_EMPTY_INPUT);
    EXPECT_EQ(first.consumed, 2u);
    const call second = convert(b, d, {0x61, 'B'}, 1);
    EXPECT_EQ(second.status, __GCONV_EMPTY_INPUT);
    EXPECT_EQ(second.consumed, 2u);
    EXPECT_EQ(d.written(), internal({'A', 0xAC00, 'B'}));
    b.end(&d.step);
}

// A step after the bridge's: it takes bytes one by one until its room is
// used up or it meets the byte it refuses, as the C library's steps stop at
// a full output or a character they cannot convert.
struct next_step {
    // The limit is for all calls together, since taken keeps growing and is compared with it.
    size_t room = 64;
    // An int, so that -1 equals no byte value and nothing is refused.
    int refused = -1;
    int flushes = 0;
    bytes taken;
};

int take_bytes(__gconv_step *step, __gconv_step_data *, const unsigned char **inptrp,
               const unsigned char *inend, unsigned char **, size_t *, int do_flush, int) {
    // The chain puts a pointer to its next_step into __data, which is how this plain function
    // reaches the settings of its test.
    auto *next = static_cast<next_step *>(step->__data);
    if (do_flush != 0) {
        ++next->flushes;
        return __GCONV_EMPTY_INPUT;
    }
    // p is a reference to the caller's pointer, so each byte taken moves it. On an early return it
    // points at the first byte not taken, from which the bridge can tell how much of its output
    // was used.
    for (const unsigned char *&p = *inptrp; p != inend; ++p) {
        // Checked before the room, so a refused byte is reported as illegal even when the step is
        // full.
        if (*p == next->refused)
            return __GCONV_ILLEGAL_INPUT;
        if (next->taken.size() == next->room)
            return __GCONV_FULL_OUTPUT;
        next->taken.push_back(*p);
    }
    return __GCONV_EMPTY_INPUT;
}

// The bridge's step with another after it, as the C library lays out a
// descriptor: the steps and their data in arrays, the bridge's output in a
// buffer of its own with `room` bytes. The next step is built in (its
// function kept plainly, with no file behind it).
struct chain {
    // As in descriptor, the steps and their data point into the chain itself, which therefore has
    // to stay where it was built.
    std::string from = "INTERNAL", to = "JOHAP92//";
    __gconv_step steps[2] = {};
    __gconv_step_data data[2] = {};
    unsigned char buffer[64] = {};
    next_step next;

    chain(const bridge &b, size_t room, int flags) {
        steps[0].__from_name = from.data();
        steps[0].__to_name = to.data();
        if (b.init(&steps[0]) != __GCONV_OK)
            throw std::runtime_error("gconv_init refuses the step");
        // The second step needs no init: its function and data are set by hand, and its names are
        // left empty.
        steps[1].__fct = take_bytes;
        steps[1].__data = &next;
        data[0].__outbuf = buffer;
        data[0].__outbufend = buffer + room;
        // Without __GCONV_IS_LAST the bridge has to hand its buffer to the following step instead
        // of leaving the output there.
        data[0].__flags = flags;
        data[0].__statep = &data[0].__state;
        data[1].__flags = __GCONV_IS_LAST;
        data[1].__statep = &data[1].__state;
    }
};

// The expected consumption and irreversible count are those of the bridge's call, after it has
// allowed for what the next step left untaken.
struct chain_case {
    std::string name;
    bytes input;
    size_t room;       // the bridge's own buffer
    size_t next_room;  // what the next step takes at most
    int refused;       // the byte the next step stops at
    int flags;
    call expected;
    bytes taken;  // by the next step
};

TEST(GconvInterface, HandsItsOutputToTheNextStep) {
    const std::vector<chain_case> cases = {
        {"all handed on, a round per buffer",
         internal("ABCDEFG"),
         3,
         64,
         -1,
         0,
         {__GCONV_EMPTY_INPUT, 28, 0},
         text("ABCDEFG")},
        {"Hangul and a character JOHAP92 lacks",
         internal({0xAC00, 0x00E9, 'A'}),
         64,
         64,
         -1,
         0,
         {__GCONV_ILLEGAL_INPUT, 4, 0},
         {0x88, 0x61}},
        {"the next step full: the input goes back to what it did not take",
         internal("ABCD"),
         64,
         2,
         -1,
         0,
         {__GCONV_FULL_OUTPUT, 8, 0},
         text("AB")},
        {"the next step full in a later round",
         internal("ABCDEF"),
         3,
         4,
         -1,
         0,
         {__GCONV_FULL_OUTPUT, 16, 0},
         text("ABCD")},
        {"the next step stops at a character",
         internal("AXB"),
         64,
         64,
         'X',
         0,
         {__GCONV_ILLEGAL_INPUT, 4, 0},
         text("A")},
        {"only what the next step took is counted",
         internal({'A', 0x00E9, 'X', 0x00E9}),
         64,
         64,
         'X',
         __GCONV_IGNORE_ERRORS,
         {__GCONV_ILLEGAL_INPUT, 4, 0},
         text("A")},
        {"//IGNORE: a skip in a full round is reported once all is handed on",
         internal({0xD800, 'A', 'B', 'C', 'D', 'E', 'F'}),
         3,
         64,
         -1,
         __GCONV_IGNORE_ERRORS,
         {__GCONV_ILLEGAL_INPUT, 28, 1},
         text("ABCDEF")},
        {"illegal input after output",
         internal({'A', 0xD800, 'B'}),
         64,
         64,
         -1,
         0,
         {__GCONV_ILLEGAL_INPUT, 4, 0},
         text("A")},
        {"//IGNORE passes it over and still reports it",
         internal({'A', 0xD800, 'B'}),
         64,
         64,
         -1,
         __GCONV_IGNORE_ERRORS,
         {__GCONV_ILLEGAL_INPUT, 12, 1},
         text("AB")},
        {"an incomplete last character",
         cut_short(internal("AB"), 3),
         64,
         64,
         -1,
         0,
         {__GCONV_INCOMPLETE_INPUT, 4, 0},
         text("A")},
    };
    const bridge b(default_bridge);
    for (const chain_case &c : cases) {
        SCOPED_TRACE(c.name);
        chain ch(b, c.room, c.flags);
        ch.next.room = c.next_room;
        ch.next.refused = c.refused;
        const unsigned char *in = c.input.data();
        size_t irreversible = 0;
        const int status = b.convert(&ch.steps[0], &ch.data[0], &in, in + c.input.size(), nullptr,
                                     &irreversible, 0, 0);
        EXPECT_EQ(status, c.expected.status);
        EXPECT_EQ(static_cast<size_t>(in - c.input.data()), c.expected.consumed);
        EXPECT_EQ(irreversible, c.expected.irreversible);
        EXPECT_EQ(ch.next.taken, c.taken);
        EXPECT_EQ(ch.data[0].__outbuf, ch.buffer);  // its own buffer stays where it is
        b.end(&ch.steps[0]);
    }
}

// A transliteration is written all or nothing, but the next step may take
// only its first characters before its room runs out: what it took is not
// taken back (it has written it), nor handed on again when the caller comes
// back with the rest of the input, whatever the room it is given each time.
TEST(GconvInterface, HandsEachByteOnOnceWhenTheNextStepTakesPartOfATransliteration) {
    const bridge b(testplugin_bridge);
    const bytes input = internal({'A', 0x20AC, 'B', 0x20AC, 0x20AC, 0x00E9, 'C'});
    for (size_t room = 1; room <= 16; ++room) {
        SCOPED_TRACE("room " + std::to_string(room));
        chain ch(b, 64, __GCONV_TRANSLIT);
        const unsigned char *in = input.data();
        size_t irreversible = 0;
        int status = __GCONV_FULL_OUTPUT;
        for (int calls = 0; status == __GCONV_FULL_OUTPUT && calls < 100; ++calls) {
            ch.next.room = ch.next.taken.size() + room;
            status = b.convert(&ch.steps[0], &ch.data[0], &in, input.data() + input.size(), nullptr,
                               &irreversible, 0, 0);
        }
        EXPECT_EQ(status, __GCONV_EMPTY_INPUT);
        EXPECT_EQ(in, input.data() + input.size());
        EXPECT_EQ(ch.next.taken, text("AEURBEUREUReC"));
        EXPECT_EQ(irreversible, 4u);
        b.end(&ch.steps[0]);
    }
}

TEST(GconvInterface, PassesAFlushOnToTheNextStep) {
    const bridge b(default_bridge);
    chain ch(b, 64, 0);
    size_t irreversible = 0;
    // The next step counts its flushes, so exactly one has to arrive, and with it no bytes.
    EXPECT_EQ(b.convert(&ch.steps[0], &ch.data[0], nullptr, nullptr, nullptr, &irreversible, 1, 0),
              __GCONV_EMPTY_INPUT);
    EXPECT_EQ(ch.next.flushes, 1);
    EXPECT_EQ(ch.next.taken, bytes{});
    b.end(&ch.steps[0]);
}

TEST(GconvInterface, LeavesErrnoAndANullCountAlone) {
    const bridge b(default_bridge);
    descriptor d(b, 64);
    const bytes input = internal({'A', 0xD800});
    const unsigned char *in = input.data();
    // An arbitrary value that a stray write to errno would replace. The input ends in an illegal
    // character so that the call takes an error path, where such a write is most likely.
    errno = 1234;
    // The second null is the irreversible count, which a caller may leave out; the conversion must
    // still write A and report the illegal input.
    EXPECT_EQ(b.convert(&d.step, &d.data, &in, input.data() + input.size(), nullptr, nullptr, 0, 0),
              __GCONV_ILLEGAL_INPUT);
    EXPECT_EQ(errno, 1234);
    EXPECT_EQ(d.written(), text("A"));
}

}  // namespace
