// The conversion engine: open and close, the per-character conversion loop,
// the policies for illegal and non-identical characters, hexadecimal
// replacement strings, the hex restorer, and reset and flush.
#include "generic_iconv/generic_iconv.h"

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <span>

#include "generic_iconv/icv_assert.h"
#include "generic_iconv/module_interface.h"
#include "generic_iconv/replacement_texts.h"
#include "generic_iconv/run_converter.h"
#include "generic_iconv/translit_room.h"

namespace icv {
namespace {

constexpr size_t ucs4_room = 8;           // UCS-4 values one character may map to
constexpr size_t output_list_room = 128;  // target incs one character may produce
constexpr size_t translit_values = 8;     // values a plug-in result may hold
// Values past the room, filled with a guard the plug-in must leave alone.
constexpr size_t translit_guard = 4;
constexpr uint32_t translit_guard_value = 0xDEADBEEFu;
// A stack room of 4 KiB: answers of up to 1024 values stay inside it.
constexpr size_t translit_stack_room_values = 1024;
constexpr size_t incs_per_shown_byte = 6;
constexpr size_t max_shown_bytes = output_list_room / incs_per_shown_byte;
constexpr size_t restorable_length = 6;  // prefix of 4, then two digits
constexpr size_t prefix_length = 4;
constexpr uint32_t restore_bits = ICV_ILLEGAL_RESTORE_HEX | ICV_NON_ID_RESTORE_HEX;
constexpr size_t failed = static_cast<size_t>(-1);

// The caller's input pointer and count, output pointer and count, and
// whether a character the target lacks stops the call (see
// convert_stopping_at_non_identical).
struct buffers {
    const char **inbuf;
    size_t *inbytesleft;
    char **outbuf;
    size_t *outbytesleft;
    bool stop_at_non_identical = false;

    const unsigned char *in() const { return reinterpret_cast<const unsigned char *>(*inbuf); }
    unsigned char *out() const { return reinterpret_cast<unsigned char *>(*outbuf); }
    void consume(size_t n) const {
        *inbuf += n;
        *inbytesleft -= n;
    }
    void produce(size_t n) const {
        *outbuf += n;
        *outbytesleft -= n;
    }
};

// Working data of the character being converted. The buffers are reused
// from one character to the next and never cleared.
struct character {
    const unsigned char *read_pos;
    uint32_t inc;
    int n;
    bool incomplete;     // came to the illegal-input policy with EINVAL
    bool non_identical;  // the target lacks it: counted once it is written
    size_t ucs4_len;
    size_t out_len;  // bytes, a multiple of 4
    uint32_t ucs4[ucs4_room];
    uint32_t out[output_list_room];

    void start(const unsigned char *pos) {
        read_pos = pos;
        inc = ICV_NO_OUTPUT_INC;
        n = 0;
        incomplete = false;
        non_identical = false;
        ucs4_len = 0;
        out_len = 0;
    }
};

bool has(const generic_iconv_state *st, uint32_t bits) {
    return (st->flags & bits) != 0;
}

int read_one(generic_iconv_state *st, const unsigned char *pos, size_t left, uint32_t *inc) {
    const auto read = st->from_wchar ? st->from_enc->read_wchar : st->from_enc->read_char;
    return read(st, pos, left, inc);
}

void restore_source(generic_iconv_state *st) {
    if (st->from_enc->restore_udata)
        st->from_enc->restore_udata(st->from_enc_udata);
}

// Writes `incs` all or nothing; on failure the output is as before and the
// writer has set `status` (E2BIG).
bool write_incs(generic_iconv_state *st, std::span<const uint32_t> incs, const buffers &b) {
    const encoding_desc *to = st->to_enc;
    if (to->save_udata)
        to->save_udata(st->to_enc_udata);
    const auto output = st->to_wchar ? to->output_wchar : to->output_char;
    char *const checkpoint = *b.outbuf;
    const size_t checkpoint_left = *b.outbytesleft;
    for (const uint32_t inc : incs) {
        const int k = output(st, inc, b.out(), *b.outbytesleft);
        if (k <= 0) {
            *b.outbuf = checkpoint;
            *b.outbytesleft = checkpoint_left;
            if (to->restore_udata)
                to->restore_udata(st->to_enc_udata);
            return false;
        }
        b.produce(static_cast<size_t>(k));
    }
    return true;
}

// Source incs to target incs through UCS-4, with no policy: only ever given
// characters that both sides are known to map.
size_t incs_to_incs(generic_iconv_state *st, std::span<const uint32_t> src, uint32_t *dst) {
    size_t total = 0;
    for (const uint32_t inc : src) {
        uint32_t ucs4[ucs4_room];
        size_t ucs4_len = 0;
        int ret_len = st->from_enc->inc_to_ucs4(ucs4, &ucs4_len, inc);
        check(ret_len > 0, "ret_len > 0", "incs_to_incs");
        ret_len = st->to_enc->ucs4_to_inc(dst + total / sizeof(uint32_t), ucs4, ucs4_len);
        check(ret_len > 0, "ret_len > 0", "incs_to_incs");
        total += static_cast<size_t>(ret_len) & ~size_t{3};
    }
    return total / sizeof(uint32_t);
}

// Writes the held characters as text, all or nothing; `pending_count` is
// left to the caller.
bool flush_pending(generic_iconv_state *st, const buffers &b) {
    uint32_t incs[output_list_room];
    const size_t count = incs_to_incs(st, {st->pending, st->pending_count}, incs);
    return write_incs(st, {incs, count}, b);
}

// ---- Hexadecimal replacement strings ----

// A target that cannot host hexadecimal strings is reported as the string
// builder's failure.
uint32_t map_one(generic_iconv_state *st, uint32_t ucs4) {
    uint32_t inc = 0;
    const int len = st->to_enc->ucs4_to_inc(&inc, &ucs4, sizeof(uint32_t));
    check(len == sizeof(unsigned), "len == sizeof(unsigned)", "replace_with_hex_string");
    return inc;
}

size_t replace_with_hex_string(generic_iconv_state *st, const ucs4_text4 &prefix,
                               std::span<const unsigned char> shown, uint32_t *list) {
    uint32_t prefix_incs[prefix_length];
    for (size_t i = 0; i < prefix_length; ++i)
        prefix_incs[i] = map_one(st, prefix[i]);
    for (const unsigned char byte : shown) {
        std::copy_n(prefix_incs, prefix_length, list);
        list[4] = map_one(st, static_cast<unsigned char>(hex_digits[byte >> 4]));
        list[5] = map_one(st, static_cast<unsigned char>(hex_digits[byte & 0xF]));
        list += incs_per_shown_byte;
    }
    return shown.size() * incs_per_shown_byte * sizeof(uint32_t);
}

// The bytes a string names: those a codec left in `char_bytes`, else the
// character's input. Never more than the output list can hold.
std::span<const unsigned char> shown_bytes(const generic_iconv_state *st, const character &c) {
    if (st->char_bytes_len != 0)
        return {st->char_bytes, std::min<size_t>(st->char_bytes_len, max_shown_bytes)};
    return {c.read_pos, std::min<size_t>(static_cast<size_t>(std::max(c.n, 0)), max_shown_bytes)};
}

// ---- Illegal input ----

// The target's replacement characters as its incs. Each slot starts as the
// replacement value itself, so an unmappable one is written as that value.
void replace_with_non_id_chars(generic_iconv_state *st, character &c) {
    const encoding_desc *to = st->to_enc;
    const size_t count = to->non_id_chars_len / sizeof(uint32_t);
    for (size_t i = 0; i < count; ++i) {
        c.out[i] = to->non_id_chars[i];
        to->ucs4_to_inc(&c.out[i], &to->non_id_chars[i], sizeof(uint32_t));
    }
    c.out_len = count * sizeof(uint32_t);
}

// False when no policy bit is set: the character stops the call.
bool handle_illegal(generic_iconv_state *st, character &c) {
    if (has(st, ICV_ILLEGAL_DISCARD))
        c.out_len = 0;
    else if (has(st, ICV_REPLACE_INVALID))
        replace_with_non_id_chars(st, c);
    else if (has(st, ICV_ILLEGAL_REPLACE_HEX))
        c.out_len = replace_with_hex_string(st, GENERIC_ILLEGAL_UCS4_REPLACE_PREFIX,
                                            shown_bytes(st, c), c.out);
    else
        return false;
    st->status = 0;
    return true;
}

// ---- Non-identical characters ----

// Where the plug-in writes its answer. A conversion that loaded the plug-in
// itself gets a mapping of its own, fenced after (translit_room.h), made at
// the first character the plug-in is asked for so that opening stays cheap,
// and freed at close. A caller that brought its own plug-in function, or a
// system out of mappings, gives it a stack room far larger than any answer
// may be, with the same guard after the 8 values.
template <typename F>
bool with_translit_room(generic_iconv_state *st, F answer) {
    if (st->translit_room == nullptr && st->translit_lib != nullptr)
        st->translit_room = make_translit_room();
    if (st->translit_room != nullptr)
        return answer(st->translit_room);
    uint32_t stack_room[translit_stack_room_values];
    return answer(stack_room);
}

// The plug-in's result is outside input: a length beyond the 8 values, not
// a whole number of values, or values written past them (the guard
// changed) count as a failed transliteration.
bool take_transliteration(generic_iconv_state *st, character &c, uint32_t *result) {
    uint32_t *const guard = result + translit_values;
    std::fill(guard, guard + translit_guard, translit_guard_value);
    size_t result_len = failed;  // a plug-in that reports success must set it
    const int done = st->transliterate(result, &result_len, c.ucs4, c.ucs4_len);
    const bool guard_kept = std::all_of(guard, guard + translit_guard,
                                        [](uint32_t v) { return v == translit_guard_value; });
    if (done == 0 || !guard_kept)
        return false;
    if (result_len > translit_values * sizeof(uint32_t) || result_len % sizeof(uint32_t) != 0)
        return false;
    size_t remaining = result_len;
    size_t slot = 0;
    const uint32_t *value = result;
    while (remaining > 0) {
        const int r = st->to_enc->ucs4_to_inc(&c.out[slot], value, remaining);
        if (r <= 0 || static_cast<size_t>(r) > remaining)
            return false;
        value += static_cast<size_t>(r) / sizeof(uint32_t);
        remaining -= static_cast<size_t>(r);
        ++slot;
    }
    c.out_len = slot * sizeof(uint32_t);
    return true;
}

bool transliterate(generic_iconv_state *st, character &c) {
    return with_translit_room(
        st, [&](uint32_t *result) { return take_transliteration(st, c, result); });
}

void copy_non_id_chars(generic_iconv_state *st, character &c) {
    const encoding_desc *to = st->to_enc;
    const size_t len = std::min(to->non_id_chars_len, sizeof c.out);
    std::memcpy(c.out, to->non_id_chars, len);
    c.out_len = len;
}

// False when the character stops the call: with `stop` set, where no policy
// bit says how to write it and the plug-in does not transliterate it.
bool handle_non_identical(generic_iconv_state *st, character &c, bool stop) {
    if (has(st, ICV_NON_ID_DISCARD))
        c.out_len = 0;
    else if (has(st, ICV_NON_ID_REPLACE_HEX))
        c.out_len = replace_with_hex_string(st, GENERIC_NON_ID_UCS4_REPLACE_PREFIX,
                                            shown_bytes(st, c), c.out);
    else if (has(st, ICV_NON_ID_TRANSLITERATE) && st->transliterate != nullptr && c.ucs4_len != 0 &&
             transliterate(st, c))
        return true;
    else if (stop)
        return false;
    else
        copy_non_id_chars(st, c);
    return true;
}

// ---- Hex restore on input ----

enum class restore_outcome { restored, held, not_a_string, flush_failed };

const uint32_t *choose_prefix(const generic_iconv_state *st, uint32_t first) {
    const encoding_desc *from = st->from_enc;
    const uint32_t *prefix = nullptr;
    if (has(st, ICV_NON_ID_RESTORE_HEX) && first == from->non_id_prefix[0])
        prefix = from->non_id_prefix;
    if (has(st, ICV_ILLEGAL_RESTORE_HEX) && first == from->illegal_prefix[0])
        prefix = from->illegal_prefix;
    return prefix;
}

bool fits_string(const generic_iconv_state *st, const uint32_t *prefix, size_t k, uint32_t inc) {
    if (k < prefix_length)
        return inc == prefix[k];
    return st->from_enc->hex_to_int(inc) != -1;
}

void toDecml(generic_iconv_state *st, const buffers &b) {
    const int i0 = st->from_enc->hex_to_int(st->pending[4]);
    const int i1 = st->from_enc->hex_to_int(st->pending[5]);
    check(i0 != -1 && i1 != -1, "i0 != -1 && i1 != -1", "toDecml");
    *b.out() = static_cast<unsigned char>(i0 * 16 + i1);
    b.produce(1);
}

// Reads on from the held characters as long as they may begin a string;
// `taken` counts the input bytes of the characters accepted. True when no
// character broke the string (it is complete, or input ran out).
bool extend_attempt(generic_iconv_state *st, const buffers &b, size_t &taken) {
    const uint32_t *prefix = st->pending_count ? choose_prefix(st, st->pending[0]) : nullptr;
    while (st->pending_count < restorable_length && taken < *b.inbytesleft) {
        uint32_t &slot = st->pending[st->pending_count];
        const int r = read_one(st, b.in() + taken, *b.inbytesleft - taken, &slot);
        if (st->status != 0 || r <= 0)
            return false;
        if (st->pending_count == 0)
            prefix = choose_prefix(st, slot);
        if (prefix == nullptr || !fits_string(st, prefix, st->pending_count, slot))
            return false;
        taken += static_cast<size_t>(r);
        ++st->pending_count;
    }
    return true;
}

restore_outcome restore_hex(generic_iconv_state *st, const buffers &b) {
    const uint64_t held_before = st->pending_count;
    size_t taken = 0;
    if (extend_attempt(st, b, taken)) {
        if (st->pending_count < restorable_length) {
            // Characters stay held only when they used up the input exactly;
            // a reader that claims more bytes than it had breaks that.
            const size_t src_len = *b.inbytesleft - taken;
            check(src_len == 0, "src_len == 0", "_generic_iconv");
            b.consume(taken);
            return restore_outcome::held;
        }
        b.consume(taken);
        toDecml(st, b);
        st->pending_count = 0;
        return restore_outcome::restored;
    }
    st->pending_count = held_before;
    if (held_before != 0 && !flush_pending(st, b))
        return restore_outcome::flush_failed;
    restore_source(st);
    st->status = 0;
    st->pending_count = 0;
    return restore_outcome::not_a_string;
}

// ---- The conversion loop ----

// Fills the output list of a character that was read; false when the
// character ends the call.
bool map_character(generic_iconv_state *st, character &c, bool stop_at_non_identical) {
    if (st->status != 0) {
        c.incomplete = st->status == EINVAL;
        const bool policy_applies = st->status == EILSEQ || (c.incomplete && st->via_iconvstr);
        return policy_applies && handle_illegal(st, c);
    }
    if (c.inc == 0) {
        if (!st->via_iconvstr) {
            c.out[0] = 0;
            c.out_len = sizeof(uint32_t);
            return true;
        }
        c.out_len = 0;
        return has(st, ICV_IGNORE_NULL);
    }
    if (st->from_enc->inc_to_ucs4(c.ucs4, &c.ucs4_len, c.inc) <= 0) {
        if (handle_illegal(st, c))
            return true;
        st->status = EILSEQ;
        return false;
    }
    const int len = st->to_enc->ucs4_to_inc(c.out, c.ucs4, c.ucs4_len);
    if (len > 0) {
        c.out_len = static_cast<size_t>(len);
        return true;
    }
    if (!handle_non_identical(st, c, stop_at_non_identical)) {
        st->status = EILSEQ;
        return false;
    }
    c.non_identical = true;
    return true;
}

void commit(generic_iconv_state *st, const character &c, const buffers &b) {
    st->char_bytes_len = 0;
    if (c.non_identical)
        ++st->non_id_count;
    if (c.incomplete) {
        // Reported as a fault of the conversion call as a whole.
        check(st->via_iconvstr, "st->via_iconvstr", "_generic_iconv");
        b.consume(*b.inbytesleft);
        return;
    }
    b.consume(static_cast<size_t>(c.n));
}

// ---- Run converters ----

bool keeps_marks(const encoding_desc *d) {
    return d->save_udata != nullptr || d->restore_udata != nullptr;
}

// Runs skip the loop's save and restore steps, so codecs that need them get none.
run_converter find_run_converter(const generic_iconv_state *st) {
    if (st->from_wchar || st->to_wchar || keeps_marks(st->from_enc) || keeps_marks(st->to_enc))
        return nullptr;
    for (const run_binding &binding : run_bindings())
        if (binding.from == st->from_enc && binding.to == st->to_enc)
            return binding.convert;
    return nullptr;
}

uint32_t restore_stop(const generic_iconv_state *st, uint32_t bit, const uint32_t *prefix) {
    return has(st, bit) ? prefix[0] : ICV_NO_OUTPUT_INC;
}

// How the loop would write a character the target lacks, where a run can
// do the same without the loop: not for the plug-in, and not for a string
// that would name bytes a codec left in char_bytes.
non_identical_policy run_policy(const generic_iconv_state *st, bool stop_at_non_identical) {
    if (has(st, ICV_NON_ID_DISCARD))
        return non_identical_policy::discard;
    if (has(st, ICV_NON_ID_REPLACE_HEX))
        return st->char_bytes_len == 0 ? non_identical_policy::hex : non_identical_policy::leave;
    if (stop_at_non_identical)
        return non_identical_policy::leave;  // the loop may have to stop there
    if (has(st, ICV_NON_ID_TRANSLITERATE) && st->transliterate != nullptr)
        return non_identical_policy::engine;
    return non_identical_policy::replace;
}

// The non-identical policy for a run: what the loop would put in the output
// list for the character.
size_t non_identical_incs(generic_iconv_state *st, const uint32_t *ucs4, size_t ucs4_len,
                          const unsigned char *bytes, size_t n, uint32_t *incs) {
    character c;
    c.start(bytes);
    c.n = static_cast<int>(n);
    c.ucs4_len = std::min(ucs4_len, sizeof c.ucs4);
    std::copy_n(ucs4, c.ucs4_len / sizeof(uint32_t), c.ucs4);
    handle_non_identical(st, c, false);
    const size_t count = c.out_len / sizeof(uint32_t);
    std::copy_n(c.out, count, incs);
    return count;
}

// Converts what the pair's run converter can take; the characters it leaves
// go through the loop one by one. The run commits only characters that the
// loop would commit, so the loop's bookkeeping of a commit applies.
// Bytes consumed.
size_t convert_run(generic_iconv_state *st, run_converter run, const buffers &b) {
    const run_request request{
        .in = b.in(),
        .inlen = *b.inbytesleft,
        .out = b.out(),
        .outlen = *b.outbytesleft,
        .stop_incs = {restore_stop(st, ICV_ILLEGAL_RESTORE_HEX, st->from_enc->illegal_prefix),
                      restore_stop(st, ICV_NON_ID_RESTORE_HEX, st->from_enc->non_id_prefix),
                      st->via_iconvstr ? 0u : ICV_NO_OUTPUT_INC},
        .non_identical = run_policy(st, b.stop_at_non_identical),
        .replacement = st->to_enc->non_id_chars,
        .replacement_len = st->to_enc->non_id_chars_len,
        .engine_incs = non_identical_incs,
    };
    const run_result done = run(st, request);
    if (done.consumed != 0)
        st->char_bytes_len = 0;
    st->non_id_count += done.non_identical;
    b.consume(done.consumed);
    b.produce(done.produced);
    return done.consumed;
}

// A one-shot conversion that drops NULs (ICV_IGNORE_NULL) meets them in
// runs, which the run converters leave to the loop: the characters with
// the very bytes of the NUL just dropped go with it, found by comparing
// words, not read one by one between stops. Only where reading keeps no
// marks of its own, so that the same bytes read as the same character.
void drop_repeated_nuls(const generic_iconv_state *st, const character &c, const buffers &b) {
    const auto n = static_cast<size_t>(c.n);
    if (keeps_marks(st->from_enc) || n == 0 || n > sizeof(uint64_t))
        return;
    const unsigned char *const nul = c.read_pos;
    const unsigned char *const first = b.in();
    const unsigned char *const end = first + *b.inbytesleft;
    const unsigned char *p = first;
    if (sizeof(uint64_t) % n == 0) {
        unsigned char repeated[sizeof(uint64_t)];
        for (size_t i = 0; i < sizeof repeated; i += n)
            std::memcpy(repeated + i, nul, n);
        while (static_cast<size_t>(end - p) >= sizeof repeated &&
               std::memcmp(p, repeated, sizeof repeated) == 0)
            p += sizeof repeated;
    }
    while (static_cast<size_t>(end - p) >= n && std::memcmp(p, nul, n) == 0)
        p += n;
    b.consume(static_cast<size_t>(p - first));
}

// A run converts characters the source codec has not read: reading the
// first of them once leaves the source's private data as the loop would (a
// byte order fixed by the first read, the text marked as started so that a
// later U+FEFF is a character, even after a mark the loop dropped).
void settle_source(generic_iconv_state *st, const unsigned char *first, size_t left) {
    uint32_t inc = ICV_NO_OUTPUT_INC;
    read_one(st, first, left, &inc);
}

// ---- The loop ----

enum class loop_end { normal, failed_now };

loop_end convert_characters(generic_iconv_state *st, const buffers &b) {
    const run_converter run = find_run_converter(st);
    character c;
    do {
        if (run != nullptr && st->pending_count == 0) {
            const unsigned char *const start = b.in();
            const size_t left = *b.inbytesleft;
            if (convert_run(st, run, b) != 0)
                settle_source(st, start, left);
            if (*b.inbytesleft == 0 || *b.outbytesleft == 0)
                break;
        }
        c.start(b.in());
        if (st->from_enc->save_udata)
            st->from_enc->save_udata(st->from_enc_udata);
        if (has(st, restore_bits)) {
            const restore_outcome outcome = restore_hex(st, b);
            if (outcome == restore_outcome::flush_failed)
                return loop_end::failed_now;
            if (outcome == restore_outcome::held)
                return loop_end::normal;
            if (outcome == restore_outcome::restored)
                continue;
        }
        c.n = read_one(st, c.read_pos, *b.inbytesleft, &c.inc);
        if (st->status == 0 && c.inc == ICV_NO_OUTPUT_INC) {
            b.consume(static_cast<size_t>(c.n));
            continue;
        }
        if (!map_character(st, c, b.stop_at_non_identical))
            return loop_end::normal;
        if (!write_incs(st, {c.out, c.out_len / sizeof(uint32_t)}, b)) {
            // The character stays unconsumed; a writer that failed without
            // saying why is reported as lack of room.
            if (st->status == 0)
                st->status = E2BIG;
            return loop_end::normal;
        }
        commit(st, c, b);
        if (c.inc == 0 && c.out_len == 0 && st->via_iconvstr)
            drop_repeated_nuls(st, c, b);
    } while (*b.inbytesleft != 0 && *b.outbytesleft != 0);
    return loop_end::normal;
}

size_t end_of_call(generic_iconv_state *st, const buffers &b) {
    if (st->status != 0) {
        restore_source(st);
        errno = st->status;
        return failed;
    }
    if (*b.inbytesleft != 0 && *b.outbytesleft == 0) {
        st->status = E2BIG;
        errno = E2BIG;
        return failed;
    }
    return st->non_id_count;
}

// Characters held when both restore bits were cleared are written as text
// before the call's own input, so that none is lost or reordered.
bool flush_orphaned_pending(generic_iconv_state *st, const buffers &b) {
    if (st->pending_count == 0 || has(st, restore_bits))
        return true;
    if (!flush_pending(st, b))
        return false;
    st->pending_count = 0;
    return true;
}

size_t convert(generic_iconv_state *st, const buffers &b) {
    st->non_id_count = 0;
    st->status = 0;
    errno = 0;
    if (*b.inbytesleft != 0 && *b.outbytesleft != 0) {
        if (!flush_orphaned_pending(st, b)) {
            errno = E2BIG;
            return failed;
        }
        // The held text may have used up the room, and no character starts
        // without room.
        if (*b.outbytesleft != 0 && convert_characters(st, b) == loop_end::failed_now) {
            errno = E2BIG;
            return failed;
        }
    }
    return end_of_call(st, b);
}

// ---- Reset and flush ----

bool needs_output_room(const generic_iconv_state *st) {
    return st->pending_count != 0 || st->to_enc->output_reset != nullptr;
}

void reset_codecs(generic_iconv_state *st) {
    st->status = 0;
    if (st->from_enc->init_udata)
        st->from_enc->init_udata(&st->from_enc_udata);
    if (st->to_enc->init_udata)
        st->to_enc->init_udata(&st->to_enc_udata);
}

size_t generic_iconv_reset(generic_iconv_state *st, char **outbuf, size_t *outbytesleft) {
    st->status = 0;
    if (outbuf != nullptr && *outbuf != nullptr) {
        // Output given without its room: refuse rather than guess, and keep
        // everything held for a reset that says how much room there is.
        if (outbytesleft == nullptr && needs_output_room(st)) {
            errno = EINVAL;
            return failed;
        }
        const buffers b{nullptr, nullptr, outbuf, outbytesleft};
        restore_source(st);
        if (st->pending_count != 0) {
            if (!flush_pending(st, b)) {
                errno = E2BIG;
                return failed;
            }
            st->pending_count = 0;
        }
        if (st->to_enc->output_reset) {
            const int k = st->to_enc->output_reset(st, b.out(), *outbytesleft);
            if (st->status == E2BIG) {
                errno = E2BIG;
                return failed;
            }
            if (k > 0)
                b.produce(static_cast<size_t>(k));
        }
    }
    reset_codecs(st);
    return 0;
}

}  // namespace

// Weak, so that a module's pair binding can supply its run converters while
// engines without any (test builds) convert character by character.
[[gnu::weak]] std::span<const run_binding> run_bindings() noexcept {
    return {};
}

size_t convert_stopping_at_non_identical(generic_iconv_state *st, const char **inbuf,
                                         size_t *inbytesleft, char **outbuf,
                                         size_t *outbytesleft) noexcept {
    return convert(st, {inbuf, inbytesleft, outbuf, outbytesleft, true});
}

}  // namespace icv

using namespace icv;

extern "C" int _generic_iconv_open(generic_iconv_state *st) {
    check(st != NULL && st->from_enc_udata == NULL && st->to_enc_udata == NULL,
          "st != NULL && st->from_enc_udata == NULL && st->to_enc_udata == NULL",
          "_generic_iconv_open");
    check(!st->from_wchar || !st->to_wchar, "!st->from_wchar || !st->to_wchar",
          "_generic_iconv_open");
    check(st->from_wchar ? (NULL != st->from_enc->read_wchar) : 1,
          "st->from_wchar? (NULL != st->from_enc->read_wchar): 1", "_generic_iconv_open");
    check(st->to_wchar ? (NULL != st->to_enc->output_wchar) : 1,
          "st->to_wchar? (NULL != st->to_enc->output_wchar): 1", "_generic_iconv_open");
    bool ok = true;
    if (st->from_enc->init_udata)
        ok = st->from_enc->init_udata(&st->from_enc_udata) > 0;
    if (ok && st->to_enc->init_udata)
        ok = st->to_enc->init_udata(&st->to_enc_udata) > 0;
    // The plug-in is optional: failing to load it is no error, and must not
    // disturb the errno that a failed init_udata left.
    const int saved_errno = errno;
    st->translit_lib = dlopen(translit_plugin_path, RTLD_LAZY);
    if (st->translit_lib)
        st->transliterate =
            reinterpret_cast<icv_transliterate_fn>(dlsym(st->translit_lib, "transliterate"));
    errno = saved_errno;
    return ok ? 1 : 0;
}

extern "C" void _generic_iconv_close(generic_iconv_state *st) {
    if (st->from_enc_udata) {
        std::free(st->from_enc_udata);
        st->from_enc_udata = nullptr;
    }
    if (st->to_enc_udata) {
        std::free(st->to_enc_udata);
        st->to_enc_udata = nullptr;
    }
    free_translit_room(st->translit_room);
    st->translit_room = nullptr;
    if (st->translit_lib)
        dlclose(st->translit_lib);
}

extern "C" size_t _generic_iconv(generic_iconv_state *st, const char **inbuf, size_t *inbytesleft,
                                 char **outbuf, size_t *outbytesleft) {
    if (st == nullptr) {
        errno = EBADF;
        return failed;
    }
    if (inbuf == nullptr || *inbuf == nullptr)
        return generic_iconv_reset(st, outbuf, outbytesleft);
    return convert(st, {inbuf, inbytesleft, outbuf, outbytesleft});
}
