// Converting an input in one call and in pieces split between characters,
// each with ample room, gives the same bytes, the same progress and the same
// total count. With a restore bit the final reset is part of both outputs,
// and the one split that may differ by design is left out: characters held
// at a split whose string then fails are written as text, where a single
// call would look for a string again from the second of them.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/support/byte_reader.h"
#include "fuzz/support/call_invariants.h"
#include "fuzz/support/call_script.h"
#include "fuzz/support/conversion_driver.h"
#include "fuzz/support/fuzz_modules.h"
#include "fuzz/support/pair_format.h"
#include "generic_iconv/generic_iconv.h"

using namespace icv::fuzz;

namespace {

constexpr uint32_t restore_bits = ICV_ILLEGAL_RESTORE_HEX | ICV_NON_ID_RESTORE_HEX;
constexpr uint32_t restore_choices[] = {0, ICV_ILLEGAL_RESTORE_HEX, ICV_NON_ID_RESTORE_HEX,
                                        restore_bits};
constexpr size_t max_pieces = 8;

struct outcome {
    std::vector<uint8_t> output;
    size_t consumed = 0;
    size_t count = 0;
    bool failed = false;
    int error = 0;
};

call ample_conversion(std::span<const uint8_t> piece) {
    call c;
    c.feed = piece;
    return c;
}

call ample_reset() {
    call c;
    c.kind = call_kind::reset_with_output;
    return c;
}

// Whether the characters held from `start` on can still become a string:
// every character that the input has there fits the prefix or is a digit.
bool may_complete(std::span<const uint8_t> input, size_t start, uint32_t flags) {
    const pair_format &format = fuzzed_pair();
    const std::optional<uint8_t> first = format.ascii_at(input, start);
    const char *prefix = nullptr;
    if ((flags & ICV_NON_ID_RESTORE_HEX) && first == 'N')
        prefix = "NI--";
    if ((flags & ICV_ILLEGAL_RESTORE_HEX) && first == 'I')
        prefix = "IL--";
    if (prefix == nullptr)
        return false;
    for (size_t k = 0; k < 6; ++k) {
        const size_t at = start + format.ascii_bytes * k;
        if (at == input.size())
            return true;
        const std::optional<uint8_t> c = format.ascii_at(input, at);
        const bool fits =
            c && (k < 4 ? *c == static_cast<uint8_t>(prefix[k]) : std::isxdigit(*c) != 0);
        if (!fits)
            return false;
    }
    return true;
}

// Where each character of `input` begins, except after an ill-formed
// sequence that input cut there would make a cut character (UTF-8 E1 80
// before "b"): one call cannot tell the two apart, so it waits.
std::vector<size_t> character_starts(std::span<const uint8_t> input) {
    std::vector<size_t> starts;
    size_t previous = 0;
    for (size_t at = 0; at < input.size();) {
        const size_t n = fuzzed_pair().character_length(input, at);
        if (n == 0)
            break;
        if (at == 0 || fuzzed_pair().character_length(input.first(at), previous) != 0)
            starts.push_back(at);
        previous = at;
        at += n;
    }
    return starts;
}

void add(outcome &total, const observation &o) {
    total.output.insert(total.output.end(), o.output.begin(), o.output.end());
    total.consumed += o.consumed;
    if (o.result == call_failed) {
        total.failed = true;
        total.error = o.error;
    } else if (o.kind == call_kind::convert) {
        total.count += o.result;
    }
}

outcome in_one_call(const script &s, std::span<const uint8_t> input) {
    conversion_driver conversion(fast_module(), s);
    outcome total;
    add(total, conversion.run(ample_conversion(input)));
    if (s.behavior & restore_bits)
        add(total, conversion.run(ample_reset()));
    return total;
}

// False when a split fell where the outputs may differ by design.
bool in_pieces(const script &s, std::span<const uint8_t> input, const std::vector<size_t> &splits,
               outcome &total) {
    conversion_driver conversion(fast_module(), s);
    size_t from = 0;
    for (const size_t to : splits) {
        const observation o = conversion.run(ample_conversion(input.subspan(from, to - from)));
        add(total, o);
        if (o.result == call_failed || o.consumed != to - from)
            break;
        const uint64_t held = conversion.state().pending_count;
        if (held != 0 && !may_complete(input, to - fuzzed_pair().ascii_bytes * held, s.behavior))
            return false;
        from = to;
    }
    if (s.behavior & restore_bits)
        add(total, conversion.run(ample_reset()));
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fast_module();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    byte_reader in({data, size});
    script s;
    s.behavior = (in.word() & ~restore_bits) | restore_choices[in.below(4)];
    std::vector<uint8_t> split_bytes(in.below(max_pieces));
    for (uint8_t &b : split_bytes)
        b = in.byte();
    const std::span<const uint8_t> input = in.take_rest();

    // Split points between characters, in order; the last piece ends the input.
    std::vector<size_t> splits;
    const std::vector<size_t> starts = character_starts(input);
    for (const uint8_t b : split_bytes)
        if (!starts.empty())
            splits.push_back(starts[b * starts.size() / 256]);
    splits.push_back(input.size());
    std::sort(splits.begin(), splits.end());
    splits.erase(std::unique(splits.begin(), splits.end()), splits.end());

    const outcome whole = in_one_call(s, input);
    outcome pieces;
    if (!in_pieces(s, input, splits, pieces))
        return 0;
    const where at{"split invariance", splits.size()};
    require(pieces.output == whole.output, "split output differs from one call", at);
    require(pieces.consumed == whole.consumed, "split progress differs from one call", at);
    require(pieces.failed == whole.failed && pieces.error == whole.error,
            "split outcome differs from one call", at);
    if (!whole.failed)
        require(pieces.count == whole.count, "split count differs from one call", at);
    return 0;
}
