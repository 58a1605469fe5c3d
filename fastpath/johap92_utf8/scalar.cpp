// The scalar level: character by character, on any processor. ASCII goes
// up to eight bytes at a time where no stop byte can stand among them; each
// two-byte character is one page lookup and written as two or three bytes.
#include "fastpath/ascii_word.h"
#include "fastpath/johap92_ucs2le/kernels.h"
#include "fastpath/johap92_utf8/kernels.h"

namespace icv::fastpath::johap92_utf8 {
namespace {

using johap92_ucs2le::stop_bytes;
using johap92_ucs2le::stop_bytes_of;
using johap92_ucs2le::unit_of_code;

bool is_stop(const stop_bytes &s, uint32_t byte) {
    return byte == s.byte[0] || byte == s.byte[1] || byte == s.byte[2];
}

// Characters that start before `end`, on locals (stores through the byte
// pointer could alias anything else); anything but input_end stops the run.
template <bool with_stops>
run_result convert_characters(const run_request &r, const stop_bytes &stops, size_t end) {
    const unsigned char *const in = r.in;
    unsigned char *const out = r.out;
    size_t i = 0, o = 0;
    const auto stop = [&](run_stop why) { return run_result{i, o, 0, why}; };
    while (i < end) {
        // The loop starts no character without room.
        if (o == r.outlen)
            return stop(run_stop::room);
        const uint32_t lead = in[i];
        if (lead < 0x80) {
            if (with_stops && is_stop(stops, lead))
                return stop(run_stop::unit);
            // Eight bytes copied at once and as many kept as lead with ASCII:
            // no branch on where a short word ends.
            if (!with_stops && end - i >= 8 && r.outlen - o >= 8) {
                const size_t ascii = copy_leading_ascii(in + i, out + o);
                i += ascii;
                o += ascii;
                continue;
            }
            out[o++] = static_cast<unsigned char>(lead);
            ++i;
            continue;
        }
        // A lead byte that the end cuts off, or a code without a character,
        // is the loop's to judge.
        if (r.inlen - i < 2)
            return stop(run_stop::unit);
        const uint32_t unit = unit_of_code(lead, in[i + 1]);
        if (unit == 0)
            return stop(run_stop::unit);
        if (unit < 0x800) {
            if (r.outlen - o < 2)
                return stop(run_stop::room);
            out[o] = static_cast<unsigned char>(0xC0 | unit >> 6);
            out[o + 1] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
            o += 2;
        } else {
            if (r.outlen - o < 3)
                return stop(run_stop::room);
            out[o] = static_cast<unsigned char>(0xE0 | unit >> 12);
            out[o + 1] = static_cast<unsigned char>(0x80 | (unit >> 6 & 0x3F));
            out[o + 2] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
            o += 3;
        }
        i += 2;
    }
    return stop(run_stop::input_end);
}

}  // namespace

run_result convert_scalar_before(generic_iconv_state *, const run_request &r, size_t end) {
    const stop_bytes stops = stop_bytes_of(r);
    // A two-byte stop inc is left to the loop with the whole run.
    if (stops.wide)
        return {0, 0, 0, run_stop::unit};
    return stops.any ? convert_characters<true>(r, stops, end)
                     : convert_characters<false>(r, stops, end);
}

run_result convert_scalar(generic_iconv_state *st, const run_request &r) {
    return convert_scalar_before(st, r, r.inlen);
}

}  // namespace icv::fastpath::johap92_utf8
