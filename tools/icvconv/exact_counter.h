// What -v needs beyond the module's own results: the module counts only the
// characters without an identical target character. The counter applies the
// illegal-input policy itself, one character at a time, so that it can
// count those characters, and counts U+FEFF inside the text, which the
// module drops. Created only for -v.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "johap92conv/icv_host.hpp"
#include "tools/icvconv/character_probe.h"
#include "tools/icvconv/unicode_forms.h"

namespace icvconv {

class exact_counter {
  public:
    // Opens the conversion of the run into `main` (the word it runs with
    // may lack the illegal-input policy of `word`) and the counter beside
    // it. Nothing, with `err` filled, when the module cannot be opened.
    // `source_set` is the set the input is in.
    static std::optional<exact_counter> open(const icv::host::module &module, uint32_t word,
                                             std::string_view source_set,
                                             icv::host::conversion &main, icv_host_error &err);

    // The word `main` runs with.
    uint32_t run_word() const { return run_word_; }
    // False when illegal characters cannot be counted (no control requests).
    bool counts_illegal() const { return counts_illegal_; }

    // Applies the user's illegal-input policy to the first character of
    // `input` alone; nothing when the module refuses.
    std::optional<probed_character> apply_illegal_policy(icv::host::conversion &main,
                                                         std::span<const char> input,
                                                         std::span<char> out) const;

    // U+FEFF inside an input, which the module drops without counting:
    // start_input before the first bytes, then every read in order.
    void start_input() { marks_ = inner_mark_counter(source_set_); }
    void scan_input(std::span<const char> bytes) { marks_.scan(bytes); }
    uint64_t inner_marks() const { return marks_.count(); }

  private:
    exact_counter(uint32_t word, uint32_t run_word, bool counts_illegal,
                  std::string_view source_set)
        : word_(word),
          run_word_(run_word),
          counts_illegal_(counts_illegal),
          source_set_(source_set),
          marks_(source_set) {}

    uint32_t word_;      // what the user asked for
    uint32_t run_word_;  // what the conversions run with
    bool counts_illegal_;
    std::string source_set_;
    inner_mark_counter marks_;
};

}  // namespace icvconv
