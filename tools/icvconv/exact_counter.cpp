/*
 * Picks the word the conversion runs with, so that the illegal-input policy can be applied to one
 * character at a time. open strips the policy bits if the module answers control requests;
 * apply_illegal_policy later converts one character with the full word and sets the stripped one
 * back.
 */
#include "tools/icvconv/exact_counter.h"

#include "tools/icvconv/behavior_word.h"

namespace icvconv {
namespace {

bool control_requests_work(icv::host::conversion &conv) {
    int word = 0;
    return conv.control(ICV_GET_BEHAVIOR, word) == 0;
}

}  // namespace

std::optional<exact_counter> exact_counter::open(const icv::host::module &module, uint32_t word,
                                                 std::string_view source_set,
                                                 icv::host::conversion &main, icv_host_error &err) {
    uint32_t run_word = word;
    bool counts_illegal = (word & illegal_policy_bits) == 0;
    if (!counts_illegal) {
        run_word = word & ~illegal_policy_bits;
        main = module.open(static_cast<int>(run_word), &err);
        counts_illegal = main && control_requests_work(main);
        if (!counts_illegal)
            run_word = word;
    }
    // Also the second try: if the stripped word did not open or control requests failed, the full
    // word is opened and illegal characters stay uncounted.
    if (!counts_illegal || !main)
        main = module.open(static_cast<int>(run_word), &err);
    if (!main)
        return std::nullopt;
    return exact_counter(word, run_word, counts_illegal, source_set);
}

std::optional<probed_character> exact_counter::apply_illegal_policy(icv::host::conversion &main,
                                                                    std::span<const char> input,
                                                                    std::span<char> out) const {
    // Equal words mean no bits were stripped, so no policy is left to apply.
    if (run_word_ == word_)
        return std::nullopt;
    return convert_first_character(main, input, out, word_, run_word_);
}

}  // namespace icvconv
