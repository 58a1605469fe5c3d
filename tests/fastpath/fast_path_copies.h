// The UCS-2LE to JOHAP92 module as the fast-path tests use it: the built
// module at every level (capped by ICV_FAST_PATH), and the copy that
// converts character by character only.
#pragma once

#include <vector>

#include "tests/fastpath/capped_modules.h"
#include "tests/fastpath/lane_sweep.h"
#include "tests/support/loaded_module.h"

namespace icv::test {

struct ucs2le_johap92_copies {
    capped_modules fast{ICV_TEST_MODULE_PATH};
    loaded_module reference{ICV_OFF_MODULE_PATH};

    std::vector<level_copy> levels() const {
        std::vector<level_copy> l;
        for (const capped_module &m : fast.levels())
            l.push_back({m.level, m.module.get()});
        return l;
    }
    // The levels that convert whole blocks, and where their blocks lie:
    // AVX2 takes 16 units, SSSE3 8. Input that short goes to the AVX2
    // kernel at the AVX-512 level too.
    std::vector<level_copy> vector_levels() const {
        std::vector<level_copy> l;
        if (const loaded_module *m = fast.at("avx2"))
            l.push_back({"avx2", m, 0, 16});
        if (const loaded_module *m = fast.at("ssse3"))
            l.push_back({"ssse3", m, 0, 8});
        return l;
    }
    // AVX2 swept over two blocks, which it takes in one step where both
    // hold ASCII and syllables only.
    std::vector<level_copy> paired_levels() const {
        if (const loaded_module *m = fast.at("avx2"))
            return {{"avx2", m, 0, 32}};
        return {};
    }
    // The AVX-512 kernel's blocks, where the processor has it: 32 units,
    // swept over two, which it reads at once where the first is ASCII.
    std::vector<level_copy> wide_levels() const {
        if (const loaded_module *m = fast.at("avx512"))
            return {{"avx512", m, 0, 64}};
        return {};
    }
};

inline const ucs2le_johap92_copies &fast_path_copies() {
    static const ucs2le_johap92_copies copies;
    return copies;
}

}  // namespace icv::test
