#include "gconv/step_conversion.h"

#include <gconv.h>

#include <algorithm>

#include "gconv/behavior_word.h"
#include "gconv/bridge_limits.h"
#include "gconv/internal_text.h"

namespace icv::gconv {
namespace {

// Indexed by stop.
constexpr int status_by_stop[] = {__GCONV_EMPTY_INPUT, __GCONV_FULL_OUTPUT, __GCONV_ILLEGAL_INPUT,
                                  __GCONV_INCOMPLETE_INPUT};

// Illegal input that was passed over is still reported once the call has
// converted all it could, as the C library's own steps report it: iconv(3)
// then fails with EILSEQ, and iconv(1) keeps its exit status. A full output
// or an incomplete last character is reported as such, as theirs do.
int status_of(stop reason, bool skipped_illegal) {
    const int status = status_by_stop[static_cast<int>(reason)];
    return skipped_illegal && status == __GCONV_EMPTY_INPUT ? __GCONV_ILLEGAL_INPUT : status;
}

void add(run_outcome &total, const run_outcome &part) {
    total.irreversible += part.irreversible;
    total.skipped_illegal = total.skipped_illegal || part.skipped_illegal;
}

// Characters handed to the module at a time.
constexpr size_t chunk_chars = 4096;

// The step reads internal text: its whole characters go to the module as
// UCS-2LE, a chunk at a time; a part of a character left at the end is
// incomplete input.
run_outcome run_from_internal(call_conversion &conversion, cursor &c, bool skip_illegal) {
    run_outcome total{stop::input_used_up, 0, false};
    unsigned char units[chunk_chars * ucs2_char_bytes];
    for (size_t whole = static_cast<size_t>(c.in_end - c.in) / internal_char_bytes; whole != 0;) {
        const size_t count = std::min(whole, chunk_chars);
        internal_to_ucs2le(c.in, count, units);
        cursor chunk{units, units + count * ucs2_char_bytes, c.out, c.out_end};
        const run_outcome outcome = conversion.run(chunk, skip_illegal);
        c.in += static_cast<size_t>(chunk.in - units) / ucs2_char_bytes * internal_char_bytes;
        c.out = chunk.out;
        add(total, outcome);
        if (outcome.reason != stop::input_used_up) {
            total.reason = outcome.reason;
            return total;
        }
        whole -= count;
    }
    if (c.in != c.in_end)
        total.reason = stop::incomplete_input;
    return total;
}

// The step writes internal text: the module writes UCS-2LE a chunk at a
// time, each unit widened to one internal character. The module gets room
// for no more units than the output has characters, so what it consumed is
// exactly what reaches the output.
run_outcome run_to_internal(call_conversion &conversion, cursor &c, bool skip_illegal) {
    run_outcome total{stop::input_used_up, 0, false};
    unsigned char units[chunk_chars * ucs2_char_bytes];
    while (c.in != c.in_end) {
        const size_t room = static_cast<size_t>(c.out_end - c.out) / internal_char_bytes;
        cursor chunk{c.in, c.in_end, units, units + std::min(room, chunk_chars) * ucs2_char_bytes};
        const run_outcome outcome = conversion.run(chunk, skip_illegal);
        const size_t written = static_cast<size_t>(chunk.out - units) / ucs2_char_bytes;
        ucs2le_to_internal(units, written, c.out);
        const bool progressed = chunk.in != c.in;
        c.in = chunk.in;
        c.out += written * internal_char_bytes;
        add(total, outcome);
        // A full chunk is no full output while the output has room left.
        const bool chunk_full = outcome.reason == stop::output_full && room > chunk_chars;
        if (outcome.reason != stop::input_used_up && !(chunk_full && progressed)) {
            total.reason = outcome.reason;
            return total;
        }
    }
    return total;
}

constexpr auto run_text =
    bridge_internal_side == internal_side::input ? run_from_internal : run_to_internal;

// The longest character the step reads.
constexpr size_t max_char_bytes = static_cast<size_t>(bridge_step_sizes.max_from);

struct finished_held {
    bool done;  // the held character is converted (or passed over)
    run_outcome outcome;
};

// Converts the held bytes together with the first input bytes, enough to
// complete their character. Until that character is converted it stays
// held; bytes that still do not complete it join it when the caller lets the
// step consume incomplete input.
finished_held finish_held(call_conversion &conversion, cursor &c, held_bytes held,
                          bool skip_illegal, bool consume_incomplete) {
    unsigned char joined[max_char_bytes];
    const size_t have = std::min(held.count(), max_char_bytes);
    const size_t taken = std::min(max_char_bytes - have, static_cast<size_t>(c.in_end - c.in));
    std::copy_n(held.bytes(), have, joined);
    std::copy_n(c.in, taken, joined + have);
    cursor one{joined, joined + have + taken, c.out, c.out_end};
    run_outcome outcome = run_text(conversion, one, skip_illegal);
    c.out = one.out;
    const size_t consumed = static_cast<size_t>(one.in - joined);
    if (consumed >= have) {
        held.clear();
        c.in += consumed - have;
        return {true, outcome};
    }
    if (outcome.reason == stop::incomplete_input && consume_incomplete) {
        held.keep(joined, joined + have + taken);
        c.in += taken;
        outcome.reason = stop::input_used_up;
    }
    return {false, outcome};
}

}  // namespace

step_result convert_step(cursor &c, int gconv_flags, held_bytes held, bool consume_incomplete) {
    call_conversion conversion(behavior_word(gconv_flags));
    if (!conversion.opened())
        return {__GCONV_NOMEM, 0};
    const bool skip_illegal = skips_illegal_input(gconv_flags);
    run_outcome total{stop::input_used_up, 0, false};
    if (held.count() != 0) {
        const finished_held first =
            finish_held(conversion, c, held, skip_illegal, consume_incomplete);
        add(total, first.outcome);
        if (!first.done)
            return {status_of(first.outcome.reason, total.skipped_illegal), total.irreversible};
    }
    const run_outcome rest = run_text(conversion, c, skip_illegal);
    add(total, rest);
    total.reason = rest.reason;
    if (total.reason == stop::incomplete_input && consume_incomplete) {
        held.keep(c.in, c.in_end);
        c.in = c.in_end;
        total.reason = stop::input_used_up;
    }
    return {status_of(total.reason, total.skipped_illegal), total.irreversible};
}

}  // namespace icv::gconv
