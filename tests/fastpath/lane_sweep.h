// Every level of a pair's fast path against the copy of the module that
// converts character by character, with one character put at every lane of
// a block long enough for the level's vector code to run, and just before
// and after the block. Any pair can use it: the caller gives the module
// copies, where each level's first block lies, and a filler character that
// whole blocks take.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/fastpath/call_comparison.h"
#include "tests/support/loaded_module.h"

namespace icv::test {

class lane_sweep {
  public:
    lane_sweep(const loaded_module &reference, const std::vector<level_copy> &levels, bytes filler,
               uint32_t word)
        : filler_(std::move(filler)), reference_(open(reference, word)) {
        for (const level_copy &l : levels) {
            layouts_[{l.first_block, l.block}].push_back({l.level, open(*l.module, word)});
            for (size_t i = filler_run_.size(); i < (l.first_block + l.block + 1) * filler_.size();
                 i += filler_.size())
                filler_run_.insert(filler_run_.end(), filler_.begin(), filler_.end());
        }
    }
    ~lane_sweep() {
        close(reference_);
        for (const auto &[layout, subjects] : layouts_)
            for (const subject &s : subjects)
                close(s.conversion);
    }
    lane_sweep(const lane_sweep &) = delete;
    lane_sweep &operator=(const lane_sweep &) = delete;

    // Empty when every level does what the reference does with `character`
    // at each lane of its first block and on both sides of the block;
    // otherwise the first difference and where it showed.
    std::string difference(const bytes &character) const {
        for (const auto &[layout, subjects] : layouts_) {
            const auto [first_block, block] = layout;
            const size_t length = first_block + block + 1;
            for (size_t at = first_block == 0 ? 0 : first_block - 1; at < length; ++at) {
                const bytes input = with_character_at(at, length, character);
                // Room for what any pair makes of the characters, with
                // word 0 (at most three bytes for two).
                const size_t room = 2 * input.size() + 16;
                const call_result expected = call(reference_, input, room);
                for (const subject &s : subjects) {
                    const call_result got = call(s.conversion, input, room);
                    if (!same(expected, got))
                        return s.level + " with the character at " + std::to_string(at) + " of " +
                               std::to_string(length) + ":\n  got      " + describe(got) +
                               "\n  expected " + describe(expected);
                }
            }
        }
        return {};
    }

  private:
    struct open_conversion {
        const loaded_module *module;
        void *cd;
    };
    struct subject {
        std::string level;
        open_conversion conversion;
    };

    static open_conversion open(const loaded_module &m, uint32_t word) {
        return {&m, m.open_attr(static_cast<int>(word), nullptr)};
    }
    static void close(const open_conversion &c) { c.module->close(c.cd); }

    // One call on a conversion brought back to its initial state first.
    static call_result call(const open_conversion &c, const bytes &input, size_t room) {
        reset(*c.module, c.cd, 64);
        return convert(*c.module, c.cd, input, room);
    }

    bytes with_character_at(size_t at, size_t length, const bytes &character) const {
        const long width = static_cast<long>(filler_.size());
        const long before = static_cast<long>(at) * width;
        bytes input(filler_run_.begin(), filler_run_.begin() + static_cast<long>(length) * width);
        input.erase(input.begin() + before, input.begin() + before + width);
        input.insert(input.begin() + before, character.begin(), character.end());
        return input;
    }

    bytes filler_;
    bytes filler_run_;  // as many fillers as the longest layout takes
    open_conversion reference_;
    std::map<std::pair<size_t, size_t>, std::vector<subject>> layouts_;
};

}  // namespace icv::test
