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

int status_of(stop reason) {
    return status_by_stop[static_cast<int>(reason)];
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
run_outcome run_from_internal(call_conversion &conversion, cursor &c, bool skip_illegal,
                              bool starts_text) {
    run_outcome total{stop::input_used_up, 0, false};
    unsigned char units[chunk_chars * ucs2_char_bytes];
    for (size_t whole = static_cast<size_t>(c.in_end - c.in) / internal_char_bytes; whole != 0;) {
        const size_t count = std::min(whole, chunk_chars);
        internal_to_ucs2le(c.in, count, units, starts_text);
        starts_text = false;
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
// exactly what reaches the output. (JOHAP92 has no byte-order mark.)
run_outcome run_to_internal(call_conversion &conversion, cursor &c, bool skip_illegal, bool) {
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
finished_held finish_held(call_conversion &conversion, cursor &c, step_state state,
                          bool skip_illegal, bool consume_incomplete) {
    unsigned char joined[max_char_bytes];
    const size_t have = std::min(state.held_count(), max_char_bytes);
    const size_t taken = std::min(max_char_bytes - have, static_cast<size_t>(c.in_end - c.in));
    std::copy_n(state.held_bytes(), have, joined);
    std::copy_n(c.in, taken, joined + have);
    cursor one{joined, joined + have + taken, c.out, c.out_end};
    run_outcome outcome = run_text(conversion, one, skip_illegal, !state.text_started());
    c.out = one.out;
    const size_t consumed = static_cast<size_t>(one.in - joined);
    if (consumed >= have) {
        state.clear_held();
        c.in += consumed - have;
        return {true, outcome};
    }
    if (outcome.reason == stop::incomplete_input && consume_incomplete) {
        state.hold(joined, joined + have + taken);
        c.in += taken;
        outcome.reason = stop::input_used_up;
    }
    return {false, outcome};
}

step_result finish(const run_outcome &total, step_state state) {
    if (total.skipped_illegal)
        state.set_skip_unreported(true);
    return {status_of(total.reason), total.irreversible};
}

}  // namespace

step_result convert_step(cursor &c, const step_context &context, step_state state) {
    call_conversion conversion(behavior_word(context.gconv_flags), context.transliterate);
    const bool skip_illegal = skips_illegal_input(context.gconv_flags);
    run_outcome total{stop::input_used_up, 0, false};
    if (state.held_count() != 0) {
        const finished_held first =
            finish_held(conversion, c, state, skip_illegal, context.consume_incomplete);
        add(total, first.outcome);
        total.reason = first.outcome.reason;
        if (!first.done)
            return finish(total, state);
        state.start_text();
    }
    const unsigned char *const text_start = c.in;
    const run_outcome rest = run_text(conversion, c, skip_illegal, !state.text_started());
    if (c.in != text_start)
        state.start_text();
    add(total, rest);
    total.reason = rest.reason;
    if (total.reason == stop::incomplete_input && context.consume_incomplete) {
        state.hold(c.in, c.in_end);
        c.in = c.in_end;
        total.reason = stop::input_used_up;
    }
    return finish(total, state);
}

int final_status(int status, step_state state) {
    if (status != __GCONV_EMPTY_INPUT || !state.skip_unreported())
        return status;
    state.set_skip_unreported(false);
    return __GCONV_ILLEGAL_INPUT;
}

}  // namespace icv::gconv
