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
// converted what it could, as the C library's own steps report it: iconv(3)
// then fails with EILSEQ, and iconv(1) keeps its exit status.
int status_of(stop reason, bool skipped_illegal) {
    const int status = status_by_stop[static_cast<int>(reason)];
    const bool ended_well = status == __GCONV_EMPTY_INPUT || status == __GCONV_INCOMPLETE_INPUT;
    return skipped_illegal && ended_well ? __GCONV_ILLEGAL_INPUT : status;
}

// Characters handed to the module at a time.
constexpr size_t chunk_chars = 4096;

// Converts the whole characters of the internal text in c through the
// module, a chunk at a time; a part of a character left at the end is
// incomplete input.
run_outcome run_internal(call_conversion &conversion, cursor &c, bool skip_illegal) {
    run_outcome total{stop::input_used_up, 0, false};
    unsigned char units[chunk_chars * ucs2_char_bytes];
    for (size_t whole = static_cast<size_t>(c.in_end - c.in) / internal_char_bytes; whole != 0;) {
        const size_t count = std::min(whole, chunk_chars);
        internal_to_ucs2le(c.in, count, units);
        cursor chunk{units, units + count * ucs2_char_bytes, c.out, c.out_end};
        const run_outcome outcome = conversion.run(chunk, skip_illegal);
        c.in += static_cast<size_t>(chunk.in - units) / ucs2_char_bytes * internal_char_bytes;
        c.out = chunk.out;
        total.irreversible += outcome.irreversible;
        total.skipped_illegal = total.skipped_illegal || outcome.skipped_illegal;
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

struct finished_held {
    bool done;  // the held character is converted (or passed over)
    run_outcome outcome;
};

// Converts the held bytes together with the first input bytes that complete
// their character. Until that character is converted, it stays held.
finished_held finish_held(call_conversion &conversion, cursor &c, held_bytes held,
                          bool skip_illegal) {
    unsigned char joined[internal_char_bytes];
    const size_t have = std::min(held.count(), sizeof joined);
    const size_t need = sizeof joined - have;
    if (static_cast<size_t>(c.in_end - c.in) < need)
        return {false, {stop::input_used_up, 0, false}};
    std::copy_n(held.bytes(), have, joined);
    std::copy_n(c.in, need, joined + have);
    cursor one{joined, joined + sizeof joined, c.out, c.out_end};
    const run_outcome outcome = run_internal(conversion, one, skip_illegal);
    c.out = one.out;
    if (one.in != one.in_end)
        return {false, outcome};
    held.clear();
    c.in += need;
    return {true, outcome};
}

}  // namespace

step_result convert_step(cursor &c, int gconv_flags, held_bytes held, bool consume_incomplete) {
    call_conversion conversion(behavior_word(gconv_flags));
    if (!conversion.opened())
        return {__GCONV_NOMEM, 0};
    const bool skip_illegal = skips_illegal_input(gconv_flags);
    size_t irreversible = 0;
    bool skipped_illegal = false;
    if (held.count() != 0) {
        const finished_held first = finish_held(conversion, c, held, skip_illegal);
        irreversible += first.outcome.irreversible;
        if (!first.done)
            return {status_of(first.outcome.reason, false), irreversible};
        skipped_illegal = first.outcome.skipped_illegal;
    }
    run_outcome outcome = run_internal(conversion, c, skip_illegal);
    irreversible += outcome.irreversible;
    skipped_illegal = skipped_illegal || outcome.skipped_illegal;
    if (outcome.reason == stop::incomplete_input && consume_incomplete) {
        held.keep(c.in, c.in_end);
        c.in = c.in_end;
        outcome.reason = stop::input_used_up;
    }
    return {status_of(outcome.reason, skipped_illegal), irreversible};
}

}  // namespace icv::gconv
