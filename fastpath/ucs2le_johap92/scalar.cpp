// The scalar level: unit by unit, on any processor. Plain units run without
// room checks while the room surely holds two bytes per unit; a unit without
// a code, and the last units before the room runs out, take the careful path.
#include <algorithm>
#include <cstring>

#include "encodings/JOHAP92.h"
#include "encodings/johap92_unit_codes.h"
#include "fastpath/ucs2le_johap92/kernels.h"
#include "fastpath/unit_loads.h"
#include "generic_iconv/replacement_texts.h"

namespace icv::fastpath::ucs2le_johap92 {
namespace {

constexpr uint32_t byte_order_mark = 0xFEFF;
constexpr size_t hex_string_bytes = 12;  // "NI--" and two digits, per input byte
constexpr size_t replacement_room = 16;

// Units the loop reads as no character of the target's to choose: illegal
// ones, and the byte-order mark that it drops.
constexpr bool is_loop_unit(uint32_t unit) {
    return unit >= 0xFFFE || (unit >= 0xD800 && unit <= 0xDFFF) || unit == byte_order_mark;
}

struct cursor {
    generic_iconv_state *st;
    const run_request &r;
    stop_units stops;
    size_t units;
    size_t i = 0;  // units consumed
    size_t o = 0;  // bytes produced
    size_t non_identical = 0;
    // The replacement as the JOHAP92 writer writes it, made on first use.
    unsigned char replacement[replacement_room] = {};
    size_t replacement_len = 0;
    bool replacement_made = false;

    size_t room() const { return r.outlen - o; }
};

bool is_stop(const cursor &c, uint32_t unit) {
    return unit == c.stops.unit[0] || unit == c.stops.unit[1] || unit == c.stops.unit[2];
}

// False when a replacement this long is left to the loop.
bool make_replacement(cursor &c) {
    if (!c.replacement_made) {
        c.replacement_made = true;
        const size_t count = c.r.replacement_len / sizeof(uint32_t);
        if (count * 4 > replacement_room) {
            c.replacement_len = replacement_room + 1;
            return false;
        }
        // Four bytes of room hold any inc: the writer cannot fail here.
        for (size_t k = 0; k < count; ++k)
            c.replacement_len += static_cast<size_t>(johap92::output_johap92_char(
                c.st, c.r.replacement[k], c.replacement + c.replacement_len, 4));
    }
    return c.replacement_len <= replacement_room;
}

void put_hex_string(unsigned char *out, uint32_t unit) {
    const unsigned char shown[2] = {static_cast<unsigned char>(unit & 0xFF),
                                    static_cast<unsigned char>(unit >> 8)};
    for (const unsigned char byte : shown) {
        for (const uint32_t prefix_char : GENERIC_NON_ID_UCS4_REPLACE_PREFIX)
            *out++ = static_cast<unsigned char>(prefix_char);
        *out++ = static_cast<unsigned char>(hex_digits[byte >> 4]);
        *out++ = static_cast<unsigned char>(hex_digits[byte & 0xF]);
    }
}

// A unit that JOHAP92 lacks, written as the loop's policy would write it.
run_stop write_non_identical(cursor &c, uint32_t unit) {
    switch (c.r.non_identical) {
        case non_identical_policy::leave:
            return run_stop::unit;
        case non_identical_policy::discard:
            break;
        case non_identical_policy::replace:
            if (!make_replacement(c))
                return run_stop::unit;
            if (c.room() < c.replacement_len)
                return run_stop::room;
            std::memcpy(c.r.out + c.o, c.replacement, c.replacement_len);
            c.o += c.replacement_len;
            break;
        case non_identical_policy::hex:
            if (c.room() < hex_string_bytes)
                return run_stop::room;
            put_hex_string(c.r.out + c.o, unit);
            c.o += hex_string_bytes;
            break;
    }
    ++c.non_identical;
    ++c.i;
    return run_stop::input_end;
}

// One unit with every check; anything but input_end stops the run.
template <bool with_stops>
run_stop convert_unit(cursor &c) {
    // The loop starts no character, not even one it would drop, without room.
    if (c.room() == 0)
        return run_stop::room;
    const uint32_t unit = load_le16(c.r.in + unit_bytes * c.i);
    if (with_stops && is_stop(c, unit))
        return run_stop::unit;
    const uint32_t code = johap92::code_of_unit(unit);
    if (code == 0 && unit != 0)
        return is_loop_unit(unit) ? run_stop::unit : write_non_identical(c, unit);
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
        if (with_stops && is_stop(c, unit))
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

run_result convert_scalar(generic_iconv_state *st, const run_request &r) {
    cursor c{st, r, stop_units_of(r), r.inlen / unit_bytes};
    return c.stops.any ? convert_units<true>(c) : convert_units<false>(c);
}

}  // namespace icv::fastpath::ucs2le_johap92
