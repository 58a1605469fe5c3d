/*
 * Judges recorded calls against the rules every iconv call has to keep, and aborts through require
 * at the first one broken. check_call sends conversions and resets to their own checks and passes
 * over control requests and skips. Control requests belong to behavior_model, which keeps its own
 * copy of the behavior word; it has to see a script's observations in order, since it compares the
 * state's flags after each call with the word built up so far. check_one_shot stands apart and
 * judges a single iconvstr call from its lengths, errno and output.
 */
#include "fuzz/support/call_invariants.h"

#include <cerrno>

#include "fuzz/support/pair_format.h"
#include "generic_iconv/generic_iconv.h"

namespace icv::fuzz {
namespace {

// With either bit set the output may hold restored bytes, which need not form whole characters, so
// the boundary check on output is left out.
constexpr uint32_t restore_bits = ICV_ILLEGAL_RESTORE_HEX | ICV_NON_ID_RESTORE_HEX;
// Any of these bits settles what becomes of an illegal character, so EILSEQ must not be reported.
// ICV_ILLEGAL_RESTORE_HEX is not among them: EILSEQ stays permitted under it.
constexpr uint32_t illegal_policy_bits =
    ICV_ILLEGAL_DISCARD | ICV_REPLACE_INVALID | ICV_ILLEGAL_REPLACE_HEX;
constexpr uint32_t discard_bits = ICV_ILLEGAL_DISCARD | ICV_NON_ID_DISCARD;

bool failed(size_t result) {
    return result == call_failed;
}

// Relies on check_conversion having shown that consumed is within the offered input; otherwise
// left would wrap to a huge number. The consumed count is also the offset of the character that
// stopped the call, so the pair's format functions are asked about that offset.
void check_failed_conversion(const observation &o, const where &at) {
    const size_t left = o.offered.size() - o.consumed;
    switch (o.error) {
        case E2BIG:
            require(left > 0, "E2BIG with all input consumed", at);
            break;
        case EILSEQ:
            // Testing left first keeps the format function from being asked about an offset at the
            // end of the input.
            require(left > 0 && fuzzed_pair().may_be_illegal(o.offered, o.consumed),
                    "EILSEQ where no illegal character stands", at);
            require((o.before.flags & illegal_policy_bits) == 0,
                    "EILSEQ although an illegal-input policy is set", at);
            break;
        case EINVAL:
            require(left > 0 && fuzzed_pair().character_length(o.offered, o.consumed) == 0,
                    "EINVAL other than for an incomplete last character", at);
            break;
        default:
            require(false, "a failed conversion call left errno other than E2BIG, EILSEQ, EINVAL",
                    at);
    }
    require(o.after.status == o.error, "status after a failed call differs from errno", at);
}

void check_conversion(const observation &o, const where &at) {
    require(o.pointers_agree, "a pointer moved by other than what its count fell", at);
    require(o.guard_intact, "written past the output room", at);
    require(o.input_untouched, "the input bytes were changed", at);
    // Has to precede the character walk below and the subtraction in check_failed_conversion: both
    // take consumed as an offset within the input.
    require(o.consumed <= o.offered.size(), "consumed more input than offered", at);
    require(o.output.size() <= o.room, "produced more than the room", at);
    // Walks the input character by character up to consumed. With two-byte characters a count of 3
    // steps through 0, 2 and 4, misses 3 and gives nothing, so the next check fails.
    const std::optional<size_t> characters = characters_before(o.offered, o.consumed);
    require(characters.has_value(), "input moved by part of a character", at);
    if ((o.before.flags & restore_bits) == 0)
        require(fuzzed_pair().whole_output(o.output), "output ends inside a character", at);
    if (o.offered.empty()) {
        require(o.result == 0 && o.output.empty(), "a call without input did something", at);
    } else if (o.room == 0) {
        // Lack of room comes before any verdict on the input: even when the first character is
        // illegal or incomplete, the call must say E2BIG.
        require(failed(o.result) && o.error == E2BIG && o.consumed == 0,
                "input without output room is not E2BIG with nothing moved", at);
    }
    if (failed(o.result)) {
        check_failed_conversion(o, at);
        return;
    }
    // The driver plants a sentinel in errno before the call, so 0 here means that the call itself
    // stored it. A successful reset is held to the opposite rule and must leave the sentinel.
    require(o.error == 0, "a successful conversion call left errno other than 0", at);
    require(o.consumed == o.offered.size(), "succeeded with input left", at);
    require(o.result <= *characters, "counted more characters than were consumed", at);
    require(o.after.status == 0, "status not 0 after a successful call", at);
}

// A reset without output must keep the held characters; one with output must write them all or,
// when the room is too small, write none and keep them.
void check_reset(const observation &o, const where &at) {
    require(o.guard_intact, "a reset wrote past the output room", at);
    require(o.output.size() <= o.room, "a reset produced more than the room", at);
    require(o.after.status == 0 || failed(o.result), "status not 0 after a successful reset", at);
    if (o.kind == call_kind::reset_without_output) {
        require(o.result == 0 && o.error == errno_sentinel,
                "a reset without output failed or set errno", at);
        require(o.after.pending_count == o.before.pending_count,
                "a reset without output dropped held characters", at);
        return;
    }
    require(o.pointers_agree, "a reset moved its output pointer by other than its count fell", at);
    std::vector<uint8_t> held;  // the held characters as the target writes them
    // Builds the expected output from the state before the reset, in the order held, so that the
    // comparison below notices missing, extra and reordered characters alike.
    for (size_t i = 0; i < o.before.pending_count; ++i)
        fuzzed_pair().append_ascii_output(static_cast<uint8_t>(o.before.pending[i]), held);
    if (failed(o.result)) {
        // With three held characters of one output byte each, a room of 2 may fail, but a room of
        // 3 has to succeed.
        require(o.error == E2BIG && o.room < held.size(),
                "a reset failed with room for what it holds", at);
        require(o.output.empty() && o.after.pending_count == o.before.pending_count,
                "a failed reset wrote or dropped held characters", at);
        return;
    }
    require(o.error == errno_sentinel, "a successful reset changed errno", at);
    require(o.output == held, "a reset did not write exactly the held characters", at);
    require(o.after.pending_count == 0, "characters still held after a successful reset", at);
}

}  // namespace

// A control request updates the model first, so the comparison sees its effect. The comparison
// runs for the other kinds too, which shows a conversion or reset that alters the flags.
void behavior_model::check(const call &c, const observation &o, const where &at) {
    if (c.kind == call_kind::control)
        check_control(c, o, at);
    require(o.after.flags == flags_, "the behavior word is not what the requests set", at);
}

void behavior_model::check_control(const call &c, const observation &o, const where &at) {
    // Must stay the same test as in conversion_driver::control, which decides by it whether the
    // request gets a null pointer.
    const bool null_argument = c.variant % 16 == 0;
    const bool supported = c.request >= ICV_GET_BEHAVIOR && c.request <= ICV_GET_TRIVIAL;
    if (null_argument || !supported) {
        require(failed(o.result), "a refused control request did not return -1", at);
        // With a null argument any errno is accepted; ENOTSUP is demanded only when the request
        // number is the sole reason to refuse.
        require(null_argument || o.error == ENOTSUP, "an unsupported request did not set ENOTSUP",
                at);
        require(o.argument_after == c.argument, "a refused request wrote its argument", at);
        return;
    }
    require(o.result == 0, "a supported control request failed", at);
    const int arg = c.argument;
    switch (c.request) {
        case ICV_GET_BEHAVIOR:
            require(o.argument_after == static_cast<int>(flags_), "ICV_GET_BEHAVIOR", at);
            break;
        case ICV_GET_DISCARD_ILSEQ:
            // The comparison is between an int and a bool, so the answer must be exactly 0 or 1,
            // not the masked flag bits. Either discard bit alone is enough for 1.
            require(o.argument_after == ((flags_ & discard_bits) != 0), "ICV_GET_DISCARD_ILSEQ",
                    at);
            break;
        case ICV_GET_TRANSLITERATE:
            require(o.argument_after == ((flags_ & ICV_NON_ID_TRANSLITERATE) != 0),
                    "ICV_GET_TRANSLITERATE", at);
            break;
        case ICV_SET_BEHAVIOR:
            // The word is taken over whole. Scripts pass arbitrary 32-bit values, so a bit the
            // module dropped or added would show in the comparison that follows.
            flags_ = static_cast<uint32_t>(arg);
            break;
        case ICV_SET_DISCARD_ILSEQ:
            // Any nonzero argument, such as 5 or -1, sets both discard bits and 0 clears both; the
            // other bits stay as they were.
            flags_ = arg ? flags_ | discard_bits : flags_ & ~discard_bits;
            break;
        case ICV_SET_TRANSLITERATE:
            flags_ = arg ? flags_ | ICV_NON_ID_TRANSLITERATE
                         : flags_ & ~uint32_t{ICV_NON_ID_TRANSLITERATE};
            break;
        default:
            require(o.argument_after == 0, "ICV_GET_TRIVIAL", at);
            break;
    }
}

void check_call(const call &c, const observation &o, const where &at) {
    switch (c.kind) {
        case call_kind::convert:
            check_conversion(o, at);
            break;
        case call_kind::reset_without_output:
        case call_kind::reset_with_output:
            check_reset(o, at);
            break;
        case call_kind::control:
        case call_kind::skip:
            break;
    }
}

void check_one_shot(std::span<const uint8_t> input, size_t room, int flags,
                    const one_shot_observation &o, const where &at) {
    require(o.guard_intact, "written past the input or the output array", at);
    require(o.input_untouched, "the input array was changed", at);
    // Guards the subtraction below, which would wrap if the input length had grown.
    require(o.inlen_after <= input.size() && o.outlen_after <= room, "a length grew", at);
    const size_t consumed = input.size() - o.inlen_after;
    require(fuzzed_pair().whole_output(o.output), "output ends inside a character", at);
    const bool replace_invalid = (flags & ICV_REPLACE_INVALID) != 0;
    if (o.result == call_failed) {
        require(o.error == E2BIG || o.error == EILSEQ || o.error == EINVAL,
                "a failed one-shot call left errno other than E2BIG, EILSEQ, EINVAL", at);
        // Also makes sure that a character starts at consumed before the format functions are
        // asked about it.
        require(o.inlen_after > 0, "failed with all input converted", at);
        if (o.error == EILSEQ)
            require(!replace_invalid && fuzzed_pair().may_be_illegal(input, consumed),
                    "EILSEQ where no illegal character stands, or under ICV_REPLACE_INVALID", at);
        if (o.error == EINVAL)
            require(!replace_invalid && fuzzed_pair().character_length(input, consumed) == 0,
                    "EINVAL other than for an incomplete last character", at);
        return;
    }
    require(o.error == 0, "a successful one-shot call left errno other than 0", at);
    // No character is shorter than an ASCII one; a last incomplete one counts.
    const size_t shortest = fuzzed_pair().ascii_bytes;
    // Rounds up so that an incomplete last character may count. With a shortest character of 2
    // bytes and 5 consumed, (5 + 1) / 2 allows 3: two whole ones and the odd byte.
    require(o.result <= (consumed + shortest - 1) / shortest,
            "counted more characters than were consumed", at);
    // Stopping early counts as success only at a NUL and only without ICV_IGNORE_NULL. Where no
    // ASCII character stands, ascii_at gives an empty optional, which never equals 0.
    if (o.inlen_after > 0)
        require((flags & ICV_IGNORE_NULL) == 0 && fuzzed_pair().ascii_at(input, consumed) == 0,
                "succeeded with input left that does not start at a NUL", at);
}

}  // namespace icv::fuzz
