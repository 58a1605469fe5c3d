/*
 * Gives the engine tests two scripted codecs, a source and a target, plus a log of the calls made
 * into them. An input byte goes through read_bytes to an inc, through src_to_ucs4 and
 * dst_from_ucs4 to target incs, and through write_bytes to output. Apart from src_hex_to_int, each
 * callback logs itself before it does its work. Readers and writers report failure through the
 * state's status, while the two mapping functions just return 0. The log is shared by the whole
 * process, so a test that counts calls has to run clear_calls() first.
 */
#include "tests/engine/fake_codec.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace icv::test {
namespace {

// Prefixes are UCS-4 arrays and their lengths are in bytes, so each of these two has length 16,
// not 4.
constexpr uint32_t hex_prefix_non_id[] = {'N', 'I', '-', '-'};
constexpr uint32_t hex_prefix_illegal[] = {'I', 'L', '-', '-'};
constexpr uint32_t question_mark[] = {'?'};

std::array<recorded_call, 4096> calls;
size_t call_count = 0;

void record(call what, const void *arg = nullptr) {
    // When the array is full, further calls are dropped silently, so counts stop at 4096.
    if (call_count < calls.size())
        calls[call_count++] = {what, arg};
}

// Allocates only when the slot is empty; a second init reuses the block and puts its int back to
// 0. The block comes from malloc, so whoever closes the conversion must release it with free.
int init_udata(call what, void **udata) {
    record(what);
    if (*udata == nullptr) {
        *udata = std::malloc(sizeof(int));
        if (*udata == nullptr) {
            errno = ENOMEM;
            return -1;
        }
    }
    *static_cast<int *>(*udata) = 0;
    return 1;
}

int src_init(void **udata) {
    return init_udata(call::src_init, udata);
}
int dst_init(void **udata) {
    return init_udata(call::dst_init, udata);
}
// The logged pointer lets a test tell which side's private data was handed over. The comma
// expression records first and then yields 1 for success.
int src_save(void *udata) {
    return record(call::src_save, udata), 1;
}
int src_restore(void *udata) {
    return record(call::src_restore, udata), 1;
}
int dst_save(void *udata) {
    return record(call::dst_save, udata), 1;
}
int dst_restore(void *udata) {
    return record(call::dst_restore, udata), 1;
}

// The status carries the error and the return value a byte count: 1 for a bad byte, 0 for an
// incomplete character or a full output.
int fail_with(generic_iconv_state *st, int error, int length) {
    st->status = error;
    return length;
}

// Fills char_bytes with more bytes than the one byte reported as bad, so a test can tell which of
// the two the engine shows. The size is not checked here; the longest caller passes 24 bytes.
int illegal_showing(generic_iconv_state *st, std::span<const unsigned char> shown) {
    std::memcpy(st->char_bytes, shown.data(), shown.size());
    st->char_bytes_len = shown.size();
    return fail_with(st, EILSEQ, 1);
}

int read_bytes(generic_iconv_state *st, const unsigned char *in, size_t left, uint32_t *inc) {
    static constexpr unsigned char three[] = {0xAB, 0xCD, 0xEF};
    static constexpr auto twenty_four = [] {
        std::array<unsigned char, 24> bytes{};
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<unsigned char>(i);
        return bytes;
    }();
    // The first byte is read without looking at left, so callers must have at least one byte.
    switch (in[0]) {
        case fake_byte::no_output:
            *inc = ICV_NO_OUTPUT_INC;
            return 1;
        case fake_byte::illegal:
            return fail_with(st, EILSEQ, 1);
        case fake_byte::odd_status:
            return fail_with(st, EBADMSG, 1);
        case fake_byte::shows_3:
            return illegal_showing(st, three);
        case fake_byte::shows_24:
            return illegal_showing(st, twenty_four);
        // With the second byte present, C2 41 becomes the inc 0xC241 and takes 2 bytes. With the
        // lead alone, EINVAL and 0 mean that more input is needed.
        case fake_byte::lead:
            if (left < 2)
                return fail_with(st, EINVAL, 0);
            *inc = 0xC200u | in[1];
            return 2;
        default:
            *inc = in[0];
            return 1;
    }
}

int src_read(generic_iconv_state *st, const unsigned char *in, size_t left, uint32_t *inc) {
    record(call::src_read);
    return read_bytes(st, in, left, inc);
}

int src_read_wide(generic_iconv_state *st, const unsigned char *in, size_t left, uint32_t *inc) {
    record(call::src_read_wide);
    return read_bytes(st, in, left, inc);
}

// A return of 0 means no value and leaves the status alone. The empty mapping differs: it succeeds
// with a length of 0 bytes.
int src_to_ucs4(uint32_t *ucs4, size_t *ucs4_len, uint32_t inc) {
    record(call::src_to_ucs4);
    if (inc == fake_byte::no_ucs4)
        return 0;
    if (inc == fake_byte::empty_ucs4) {
        *ucs4_len = 0;
        return 1;
    }
    ucs4[0] = inc;
    *ucs4_len = sizeof(uint32_t);
    return 4;
}

// Only capital hex digits count: 'C' gives 12, 'c' gives -1.
int src_hex_to_int(uint32_t inc) {
    if (inc >= '0' && inc <= '9')
        return static_cast<int>(inc - '0');
    if (inc >= 'A' && inc <= 'F')
        return static_cast<int>(inc - 'A' + 10);
    return -1;
}

// ASCII and the 2-byte characters map to themselves; the other values
// from 0x80 on are missing.
int dst_from_ucs4(uint32_t *incs, const uint32_t *ucs4, size_t ucs4_len) {
    record(call::dst_from_ucs4);
    if (ucs4_len == 0)
        return 0;
    const uint32_t value = ucs4[0];
    // Tested before the plain mapping, which would otherwise write 'W' alone. The result is in
    // bytes, so two incs give 8, and incs needs room for both.
    if (value == fake_byte::two_incs) {
        incs[0] = value;
        incs[1] = 'w';
        return 8;
    }
    // E9 falls in this gap and is missing, while 0xC241 from a 2-byte character passes.
    if (value >= 0x80 && value < 0xC200)
        return 0;
    incs[0] = value;
    return 4;
}

// Incs above 0xFF take two bytes, high byte first.
int write_bytes(generic_iconv_state *st, uint32_t inc, unsigned char *out, size_t left) {
    // Returns 0 without setting a status, unlike the lack of room below, which sets E2BIG.
    if (inc == fake_byte::unwritable)
        return 0;
    // Room is checked for the whole character before the first byte is stored, so 0xC241 with one
    // byte left writes nothing.
    const size_t size = inc > 0xFF ? 2 : 1;
    if (left < size)
        return fail_with(st, E2BIG, 0);
    if (size == 2)
        *out++ = static_cast<unsigned char>(inc >> 8);
    *out = static_cast<unsigned char>(inc);
    return static_cast<int>(size);
}

int dst_output(generic_iconv_state *st, uint32_t inc, unsigned char *out, size_t left) {
    record(call::dst_output);
    return write_bytes(st, inc, out, left);
}

int dst_output_wide(generic_iconv_state *st, uint32_t inc, unsigned char *out, size_t left) {
    record(call::dst_output_wide);
    return write_bytes(st, inc, out, left);
}

// The members every descriptor has: the replacement text and both prefixes.
constexpr encoding_desc strings_only() {
    encoding_desc d{};
    d.non_id_chars = question_mark;
    d.non_id_chars_len = sizeof question_mark;
    d.non_id_prefix = hex_prefix_non_id;
    d.non_id_prefix_len = sizeof hex_prefix_non_id;
    d.illegal_prefix = hex_prefix_illegal;
    d.illegal_prefix_len = sizeof hex_prefix_illegal;
    return d;
}

constexpr encoding_desc source_members() {
    encoding_desc d = strings_only();
    d.read_char = src_read;
    d.inc_to_ucs4 = src_to_ucs4;
    return d;
}

constexpr encoding_desc target_members() {
    encoding_desc d = strings_only();
    d.output_char = dst_output;
    d.ucs4_to_inc = dst_from_ucs4;
    return d;
}

constexpr encoding_desc every_source_member() {
    encoding_desc d = source_members();
    d.hex_to_int = src_hex_to_int;
    d.init_udata = src_init;
    d.save_udata = src_save;
    d.restore_udata = src_restore;
    d.read_wchar = src_read_wide;
    return d;
}

constexpr encoding_desc every_target_member() {
    encoding_desc d = target_members();
    d.init_udata = dst_init;
    d.save_udata = dst_save;
    d.restore_udata = dst_restore;
    d.output_wchar = dst_output_wide;
    return d;
}

}  // namespace

// googletest finds this by its name and prints calls by name in failures. The table is indexed by
// the enum value, so a new enumerator needs its name at the same position.
void PrintTo(call c, std::ostream *os) {
    static constexpr const char *names[] = {
        "src_init",    "src_save",        "src_restore",  "src_read",    "src_read_wide",
        "src_to_ucs4", "dst_init",        "dst_save",     "dst_restore", "dst_from_ucs4",
        "dst_output",  "dst_output_wide", "failing_init",
    };
    *os << names[static_cast<size_t>(c)];
}

// The span views the log itself; after clear_calls() new records overwrite what an older span
// shows.
std::span<const recorded_call> recorded_calls() {
    return {calls.data(), call_count};
}

size_t count_calls(call what) {
    size_t n = 0;
    for (const recorded_call &c : recorded_calls())
        n += c.what == what;
    return n;
}

void clear_calls() {
    call_count = 0;
}

int failing_init_udata(void **) {
    record(call::failing_init);
    errno = ENOMEM;
    return 0;
}

// constinit fixes these at compile time, so static initializers in other test sources can copy
// them in any link order.
constinit const encoding_desc minimal_source = source_members();
constinit const encoding_desc minimal_target = target_members();
constinit const encoding_desc fake_source = every_source_member();
constinit const encoding_desc fake_target = every_target_member();

}  // namespace icv::test
