// The scalar level: character by character, on any processor. Each two-byte
// character is one page lookup; while the room holds two bytes for every
// byte of input, no character checks the room.
#include <algorithm>

#include "fastpath/johap92_ucs2le/kernels.h"

namespace icv::fastpath::johap92_ucs2le {
namespace {

bool is_stop(const stop_bytes &s, uint32_t byte) {
    return byte == s.byte[0] || byte == s.byte[1] || byte == s.byte[2];
}

struct cursor {
    const run_request &r;
    stop_bytes stops;
    size_t i = 0;  // bytes consumed
    size_t o = 0;  // bytes produced
};

void put_unit(unsigned char *out, uint32_t unit) {
    out[0] = static_cast<unsigned char>(unit);
    out[1] = static_cast<unsigned char>(unit >> 8);
}

// Characters up to input byte `end`, each surely with room; stops before the
// first it does not take, and before one that `end` cuts (input_end).
template <bool with_stops>
run_stop convert_with_room(cursor &c, size_t end) {
    const unsigned char *const in = c.r.in;
    unsigned char *const out = c.r.out;
    size_t i = c.i, o = c.o;
    run_stop why = run_stop::input_end;
    while (i < end) {
        const uint32_t lead = in[i];
        uint32_t unit = lead;
        size_t length = 1;
        if (lead >= 0x80) {
            if (end - i < 2)
                break;
            if ((unit = unit_of_code(lead, in[i + 1])) == 0) {
                why = run_stop::unit;
                break;
            }
            length = 2;
        } else if (with_stops && is_stop(c.stops, lead)) {
            why = run_stop::unit;
            break;
        }
        put_unit(out + o, unit);
        o += 2;
        i += length;
    }
    c.i = i;
    c.o = o;
    return why;
}

template <bool with_stops>
run_result convert_characters(cursor &c) {
    const size_t inlen = c.r.inlen;
    // Every byte of input gives at most two bytes of output.
    const size_t sure = std::min(inlen, (c.r.outlen - c.o) / 2);
    if (const run_stop why = convert_with_room<with_stops>(c, sure); why != run_stop::input_end)
        return {c.i, c.o, 0, why};
    // Past what the room surely holds: one character at a time.
    while (c.i < inlen) {
        if (c.r.outlen - c.o < 2)
            return {c.i, c.o, 0, run_stop::room};
        const size_t length = c.r.in[c.i] < 0x80 ? 1 : 2;
        // A character that the end of the input cuts waits for more input
        // (the loop's to judge), as at the end of a block's window.
        if (inlen - c.i < length)
            return {c.i, c.o, 0, run_stop::input_end};
        if (const run_stop why = convert_with_room<with_stops>(c, c.i + length);
            why != run_stop::input_end)
            return {c.i, c.o, 0, why};
    }
    return {c.i, c.o, 0, run_stop::input_end};
}

}  // namespace

run_result convert_scalar(generic_iconv_state *, const run_request &r) {
    cursor c{r, stop_bytes_of(r)};
    if (c.stops.wide)
        return {0, 0, 0, run_stop::unit};
    return c.stops.any ? convert_characters<true>(c) : convert_characters<false>(c);
}

}  // namespace icv::fastpath::johap92_ucs2le
