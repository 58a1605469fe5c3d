// Every level of a pair's fast path against the copy of the module that
// converts character by character, with one character put at every lane of
// blocks long enough for the vector code to run, and around the block edges.
// Any pair can use it: the caller gives the module copies, a filler
// character that whole blocks take and the width of the widest block.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/fastpath/call_comparison.h"
#include "tests/support/loaded_module.h"

namespace icv::test {

struct level_copy {
    std::string level;
    const loaded_module *module;
};

class lane_sweep {
  public:
    // `block` is the widest block of any level, in filler characters.
    lane_sweep(const loaded_module &reference, const std::vector<level_copy> &levels, bytes filler,
               size_t block, uint32_t word)
        : filler_(std::move(filler)), block_(block) {
        subjects_.push_back({"reference", &reference, reference.open_attr(int(word), nullptr)});
        for (const level_copy &l : levels)
            subjects_.push_back({l.level, l.module, l.module->open_attr(int(word), nullptr)});
    }
    ~lane_sweep() {
        for (const subject &s : subjects_)
            s.module->close(s.cd);
    }
    lane_sweep(const lane_sweep &) = delete;
    lane_sweep &operator=(const lane_sweep &) = delete;

    // Empty when every level does what the reference does with `character`
    // at each lane of the first block, on both sides of the edge to the
    // second and of its end; otherwise the first difference and where.
    std::string difference(const bytes &character) const {
        for (const size_t position : positions()) {
            const bytes input = with_character_at(position, character);
            const size_t room = 8 * input.size();
            const call_result expected = call(subjects_[0], input, room);
            for (size_t k = 1; k < subjects_.size(); ++k) {
                const call_result got = call(subjects_[k], input, room);
                if (!same(expected, got))
                    return subjects_[k].level + " with the character at " +
                           std::to_string(position) + ":\n  got      " + describe(got) +
                           "\n  expected " + describe(expected);
            }
        }
        return {};
    }

  private:
    struct subject {
        std::string level;
        const loaded_module *module;
        void *cd;
    };

    // Input of two blocks and one character more.
    std::vector<size_t> positions() const {
        std::vector<size_t> p;
        for (size_t i = 0; i <= block_; ++i)
            p.push_back(i);
        p.push_back(2 * block_ - 1);
        p.push_back(2 * block_);
        return p;
    }

    bytes with_character_at(size_t position, const bytes &character) const {
        bytes input;
        for (size_t i = 0; i <= 2 * block_; ++i)
            input.insert(input.end(), (i == position ? character : filler_).begin(),
                         (i == position ? character : filler_).end());
        return input;
    }

    // One call on a conversion brought back to its initial state first.
    static call_result call(const subject &s, const bytes &input, size_t room) {
        reset(*s.module, s.cd, 64);
        return convert(*s.module, s.cd, input, room);
    }

    bytes filler_;
    size_t block_;
    std::vector<subject> subjects_;
};

}  // namespace icv::test
