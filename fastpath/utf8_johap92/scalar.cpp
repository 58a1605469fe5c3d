// The scalar level: character by character, on any processor. ASCII goes
// up to eight bytes at a time, runs of three-byte characters in a loop of
// their own; other characters are decoded and looked up in the unit table.
#include "encodings/johap92_unit_codes.h"
#include "fastpath/ascii_word.h"
#include "fastpath/johap92_target.h"
#include "fastpath/utf8_johap92/kernels.h"

namespace icv::fastpath::utf8_johap92 {
namespace {

struct decoded {
    uint32_t u;
    size_t length;  // 0: the loop's (ill-formed, cut, or a byte-order mark)
};

constexpr bool is_continuation(unsigned b) {
    return (b & 0xC0) == 0x80;
}

// A well-formed sequence of two to four bytes at p, `left` bytes long.
[[gnu::always_inline]] inline decoded decode(const unsigned char *p, size_t left) {
    const unsigned b0 = p[0];
    if (b0 < 0xC2 || b0 > 0xF4)
        return {0, 0};
    if (b0 < 0xE0) {
        if (left < 2 || !is_continuation(p[1]))
            return {0, 0};
        return {(b0 & 0x1F) << 6 | (p[1] & 0x3Fu), 2};
    }
    if (b0 < 0xF0) {
        if (left < 3 || !is_continuation(p[1]) || !is_continuation(p[2]))
            return {0, 0};
        const uint32_t u = (b0 & 0x0F) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
        const bool shortest = u >= 0x800, surrogate = u >= 0xD800 && u <= 0xDFFF;
        if (!shortest || surrogate || u == 0xFEFF)
            return {0, 0};
        return {u, 3};
    }
    if (left < 4 || !is_continuation(p[1]) || !is_continuation(p[2]) || !is_continuation(p[3]))
        return {0, 0};
    const uint32_t u =
        (b0 & 0x07) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu);
    if (u < 0x10000 || u > 0x10FFFF)
        return {0, 0};
    return {u, 4};
}

// The unit table for every character of the BMP: faster than the
// arithmetic of the syllables' fields, whose divisions it saves.
[[gnu::always_inline]] inline uint32_t code_of(uint32_t u) {
    return u <= 0xFFFF ? johap92::code_of_unit(u) : 0;
}

struct cursor {
    const run_request &r;
    stop_bytes stops;
    johap92_non_identical non_id;
    size_t i = 0;  // bytes consumed
    size_t o = 0;  // bytes produced
    size_t non_identical = 0;

    size_t room() const { return r.outlen - o; }
    run_result stop(run_stop why) const { return {i, o, non_identical, why}; }
};

bool is_stop_byte(const cursor &c, unsigned b) {
    return b == c.stops.byte[0] || b == c.stops.byte[1] || b == c.stops.byte[2];
}

bool is_wide_stop(const cursor &c, uint32_t u) {
    return u == c.stops.wide[0] || u == c.stops.wide[1] || u == c.stops.wide[2];
}

// Three-byte characters with a code in the unit table while they start
// before `end` and their codes fit: the bulk of Korean text. Anything else
// (a byte-order mark, a surrogate or a unit JOHAP92 lacks has no code) is
// left to the careful path.
[[gnu::always_inline]] inline void convert_three_byte_run(const unsigned char *in, size_t end,
                                                          unsigned char *out, size_t outlen,
                                                          size_t &i_ref, size_t &o_ref) {
    size_t i = i_ref, o = o_ref;
    while (i < end && end - i >= 3 && outlen - o >= 2) {
        const unsigned b0 = in[i], b1 = in[i + 1], b2 = in[i + 2];
        const bool shape = (b0 & 0xF0) == 0xE0 && (b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80;
        const bool shortest = b0 != 0xE0 || b1 >= 0xA0;
        if (!shape || !shortest)
            break;
        const uint32_t code =
            johap92::code_of_unit((b0 & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F));
        if (code == 0)
            break;
        out[o] = static_cast<unsigned char>(code >> 8);
        out[o + 1] = static_cast<unsigned char>(code);
        o += 2;
        i += 3;
    }
    i_ref = i;
    o_ref = o;
}

// Characters that start before `end`; anything but input_end stops the run.
// Works on locals, since stores through the byte pointer could alias the
// cursor's fields; they go back to the cursor wherever the run stops.
template <bool with_stops>
run_result convert_characters(cursor &c, size_t end) {
    const unsigned char *const in = c.r.in;
    unsigned char *const out = c.r.out;
    const size_t inlen = c.r.inlen, outlen = c.r.outlen;
    size_t i = c.i, o = c.o;
    const auto stop = [&](run_stop why) {
        c.i = i;
        c.o = o;
        return c.stop(why);
    };
    while (i < end) {
        // The loop starts no character, not even one it would drop, without room.
        if (o == outlen)
            return stop(run_stop::room);
        const unsigned b0 = in[i];
        if (b0 < 0x80) {
            if (with_stops && is_stop_byte(c, b0))
                return stop(run_stop::unit);
            // Eight bytes copied at once and as many kept as lead with ASCII:
            // no branch on where a short word ends.
            if (!with_stops && end - i >= 8 && outlen - o >= 8) {
                const size_t ascii = copy_leading_ascii(in + i, out + o);
                i += ascii;
                o += ascii;
                continue;
            }
            out[o++] = static_cast<unsigned char>(b0);
            ++i;
            continue;
        }
        if (!with_stops && (b0 & 0xF0) == 0xE0) {
            const size_t before = i;
            convert_three_byte_run(in, end, out, outlen, i, o);
            if (i != before)
                continue;  // the next character starts afresh, with the room check
        }
        const decoded d = decode(in + i, inlen - i);
        if (d.length == 0 || (with_stops && is_wide_stop(c, d.u)))
            return stop(run_stop::unit);
        const uint32_t code = code_of(d.u);
        if (code == 0) {
            size_t written = 0;
            const run_stop why = c.non_id.write(in + i, d.length, out + o, outlen - o, written);
            if (why != run_stop::input_end)
                return stop(why);
            o += written;
            i += d.length;
            ++c.non_identical;
            continue;
        }
        if (outlen - o < 2)
            return stop(run_stop::room);
        out[o] = static_cast<unsigned char>(code >> 8);
        out[o + 1] = static_cast<unsigned char>(code);
        o += 2;
        i += d.length;
    }
    return stop(run_stop::input_end);
}

}  // namespace

run_result convert_scalar_before(generic_iconv_state *st, const run_request &r, size_t end) {
    cursor c{r, stop_bytes_of(r), johap92_non_identical(st, r)};
    const bool with_stops = c.stops.any_byte || c.stops.any_wide;
    return with_stops ? convert_characters<true>(c, end) : convert_characters<false>(c, end);
}

run_result convert_scalar(generic_iconv_state *st, const run_request &r) {
    return convert_scalar_before(st, r, r.inlen);
}

}  // namespace icv::fastpath::utf8_johap92
