// What converting an input would lose, found by the module itself without
// keeping its output: each distinct character the target lacks, each
// illegal sequence, and the characters of the U+3400 block that JOHAP92
// writes as Hangul (its table keys the Hangul of early Unicode there), with
// counts and first offsets. Fed piece by piece, in fixed memory but for one
// entry per distinct character.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "johap92conv/icv_host.hpp"

namespace icvconv {

struct loss {
    std::string what;  // "U+00E9 é", "bytes C3 28"
    uint64_t count = 0;
    uint64_t first = 0;  // byte offset
};

class loss_finder {
  public:
    // `source_set` as the module names it; `writes_johap92`: the target is
    // JOHAP92, which writes the U+3400 block as Hangul.
    loss_finder(const icv::host::module &module, std::string source_set, bool writes_johap92);

    explicit operator bool() const { return block_ && single_; }

    // Looks at `bytes`, which start at byte `offset` of the input; returns
    // how many it took. A character cut by their end is left for the next
    // call, unless `at_end`.
    size_t scan(std::span<const char> bytes, uint64_t offset, bool at_end);

    // In the order of their first offsets.
    std::vector<loss> lacking() const { return in_order(lacking_); }
    std::vector<loss> illegal() const { return in_order(illegal_); }
    std::vector<loss> as_hangul() const { return in_order(as_hangul_); }

  private:
    using tally = std::map<std::string, loss>;
    static std::vector<loss> in_order(const tally &t);
    static void note(tally &t, std::string what, uint64_t offset);

    void recount(std::span<const char> converted, uint64_t offset);
    void each_character(std::span<const char> converted, uint64_t offset);
    void note_early_hangul(std::span<const char> converted, uint64_t offset);
    size_t illegal_length(std::span<const char> rest);

    icv::host::conversion block_, single_;
    std::string source_set_;
    bool writes_johap92_;
    std::vector<char> scratch_;
    tally lacking_, illegal_, as_hangul_;
};

}  // namespace icvconv
