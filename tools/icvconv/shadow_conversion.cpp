/*
 * Replays bytes that another conversion has already consumed, to learn what its failed call did
 * not tell. Both methods flush the conversion first and let each call overwrite the scratch room
 * from its start. One sums the results of whole calls; the other walks character by character and
 * stops at the first nonzero count.
 */
#include "tools/icvconv/shadow_conversion.h"

#include <cerrno>

#include "tools/icvconv/character_probe.h"

namespace icvconv {

// `exact` is never set back to true, so a caller can pass one flag through many calls.
uint64_t shadow_conversion::recover(std::span<const char> committed, std::span<char> scratch,
                                    bool &exact) {
    if (!conv_) {
        exact = false;
        return 0;
    }
    // Starts afresh: nothing held back from an earlier run.
    conv_.flush(scratch);
    uint64_t total = 0;
    while (!committed.empty()) {
        const icv::host::step s = conv_.convert(committed, scratch);
        committed = committed.subspan(s.read);
        if (s.ok()) {
            total += s.result;
            // A successful call that reads nothing would repeat forever, since `committed` no
            // longer shrinks.
            if (s.read == 0)
                break;
            continue;
        }
        // Lost again; go on with whatever is left, or give up on no progress.
        if (s.read > 0)
            exact = false;
        if (s.error != E2BIG || s.read == 0) {
            exact = false;
            break;
        }
    }
    return total;
}

std::optional<located_character> shadow_conversion::first_unmappable(
    std::span<const char> committed, std::span<char> scratch) {
    if (!conv_)
        return std::nullopt;
    conv_.flush(scratch);
    located_character at;
    while (at.offset < committed.size()) {
        const auto c = convert_one_character(conv_, committed.subspan(at.offset), scratch);
        if (!c)
            return std::nullopt;
        if (c->non_identical != 0) {
            at.length = c->length;
            return at;
        }
        at.offset += c->length;
        at.written_before += c->written;
    }
    return std::nullopt;
}

}  // namespace icvconv
