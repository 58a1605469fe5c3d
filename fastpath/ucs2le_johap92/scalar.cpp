// The scalar level: unit by unit, on any processor. Plain units run without
// room checks while the room surely holds two bytes per unit; a unit without
// a code, and the last units before the room runs out, take the careful path.
#include <algorithm>

#include "encodings/JOHAP92.h"
#include "encodings/johap92_unit_codes.h"
#include "fastpath/ucs2le_johap92/kernels.h"
#include "fastpath/unit_loads.h"
#include "generic_iconv/replacement_texts.h"

namespace icv::fastpath::ucs2le_johap92 {
namespace {

constexpr size_t hex_string_bytes = 12;  // "NI--" and two digits, per input byte
// Bytes the JOHAP92 writer takes for an inc, at most.
constexpr size_t most_inc_bytes = 4;

// Writes incs as the JOHAP92 writer does, into room known to hold them.
size_t write_incs(const uint32_t *incs, size_t count, unsigned char *out) {
    size_t produced = 0;
    for (size_t k = 0; k < count; ++k) {
        const size_t length = johap92::inc_length(incs[k]);
        johap92::put_inc(incs[k], length, out + produced);
        produced += length;
    }
    return produced;
}

void put_hex_string(unsigned char *out, const unsigned char *shown) {
    for (size_t k = 0; k < unit_bytes; ++k) {
        for (const uint32_t prefix_char : GENERIC_NON_ID_UCS4_REPLACE_PREFIX)
            *out++ = static_cast<unsigned char>(prefix_char);
        *out++ = static_cast<unsigned char>(hex_digits[shown[k] >> 4]);
        *out++ = static_cast<unsigned char>(hex_digits[shown[k] & 0xF]);
    }
}

// The engine's answer (the plug-in's), where any answer fits the room: a
// transliteration or the replacement, each inc at its longest.
lacking_written write_engine_answer(generic_iconv_state *st, const run_request &r,
                                    const unsigned char *in, unsigned char *out, size_t room) {
    const size_t replacement_incs = r.replacement_len / sizeof(uint32_t);
    const size_t most_incs = std::max(run_transliteration_room, replacement_incs);
    if (replacement_incs > run_engine_incs_room || room < most_inc_bytes * most_incs)
        return {false, 0};
    uint32_t incs[run_engine_incs_room];
    const uint32_t ucs4 = load_le16(in);
    const size_t count = r.engine_incs(st, &ucs4, sizeof ucs4, in, unit_bytes, incs);
    return {true, write_incs(incs, count, out)};
}

struct cursor {
    cursor(generic_iconv_state *state, const run_request &request)
        : st(state), r(request), stops(stop_units_of(request)), units(request.inlen / unit_bytes) {}

    generic_iconv_state *st;
    const run_request &r;
    stop_units stops;
    size_t units;
    size_t i = 0;  // units consumed
    size_t o = 0;  // bytes produced
    size_t non_identical = 0;

    size_t room() const { return r.outlen - o; }
};

// One unit with every check; anything but input_end stops the run.
template <bool with_stops>
run_stop convert_unit(cursor &c) {
    // The loop starts no character, not even one it would drop, without room.
    if (c.room() == 0)
        return run_stop::room;
    const unsigned char *const in = c.r.in + unit_bytes * c.i;
    const uint32_t unit = load_le16(in);
    if (with_stops && is_stop(c.stops, unit))
        return run_stop::unit;
    const uint32_t code = johap92::code_of_unit(unit);
    if (code == 0 && unit != 0) {
        if (is_loop_unit(unit))
            return run_stop::unit;
        const lacking_written w = write_lacking(c.st, c.r, in, c.r.out + c.o, c.room());
        if (!w.written)
            return run_stop::unit;
        c.o += w.produced;
        ++c.non_identical;
        ++c.i;
        return run_stop::input_end;
    }
    const size_t length = code > 0x7F ? 2 : 1;
    if (c.room() < length)
        return run_stop::room;
    if (length == 2)
        c.r.out[c.o++] = static_cast<unsigned char>(code >> 8);
    c.r.out[c.o++] = static_cast<unsigned char>(code);
    ++c.i;
    return run_stop::input_end;
}

// Plain units up to `end`, which the room holds at two bytes each: each step
// writes two bytes, the second of which the next step may overwrite. Works
// on locals, since stores through the byte pointer could alias them.
template <bool with_stops>
void convert_plain_units(cursor &c, size_t end) {
    const unsigned char *const in = c.r.in;
    unsigned char *const out = c.r.out;
    size_t i = c.i, o = c.o;
    for (; i < end; ++i) {
        const uint32_t unit = load_le16(in + unit_bytes * i);
        if (with_stops && is_stop(c.stops, unit))
            break;
        const uint32_t code = johap92::code_of_unit(unit);
        if (code == 0 && unit != 0)
            break;
        const uint32_t two_bytes = code > 0x7F;
        out[o] = static_cast<unsigned char>(code >> (8 * two_bytes));
        out[o + 1] = static_cast<unsigned char>(code);
        o += 1 + two_bytes;
    }
    c.i = i;
    c.o = o;
}

template <bool with_stops>
run_result convert_units(cursor &c) {
    while (c.i < c.units) {
        convert_plain_units<with_stops>(c, c.i + std::min(c.units - c.i, c.room() / 2));
        if (c.i == c.units)
            break;
        if (const run_stop why = convert_unit<with_stops>(c); why != run_stop::input_end)
            return {unit_bytes * c.i, c.o, c.non_identical, why};
    }
    const size_t consumed = unit_bytes * c.i;
    // An odd last byte is an incomplete character: the loop's.
    return {consumed, c.o, c.non_identical,
            consumed == c.r.inlen ? run_stop::input_end : run_stop::unit};
}

}  // namespace

lacking_written write_lacking(generic_iconv_state *st, const run_request &r,
                              const unsigned char *in, unsigned char *out, size_t room) {
    switch (r.non_identical) {
        case non_identical_policy::leave:
            break;
        case non_identical_policy::discard:
            return {true, 0};
        case non_identical_policy::replace: {
            const size_t count = r.replacement_len / sizeof(uint32_t);
            if (room < most_inc_bytes * count)
                break;
            return {true, write_incs(r.replacement, count, out)};
        }
        case non_identical_policy::hex:
            if (room < hex_string_bytes)
                break;
            put_hex_string(out, in);
            return {true, hex_string_bytes};
        case non_identical_policy::engine:
            return write_engine_answer(st, r, in, out, room);
    }
    return {false, 0};
}

run_result convert_scalar(generic_iconv_state *st, const run_request &r) {
    cursor c(st, r);
    return c.stops.any ? convert_units<true>(c) : convert_units<false>(c);
}

}  // namespace icv::fastpath::ucs2le_johap92
