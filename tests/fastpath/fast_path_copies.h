// The copies of the UCS-2LE to JOHAP92 module built for the fast-path tests:
// one per level, and the one that converts character by character only.
#pragma once

#include <vector>

#include "tests/fastpath/lane_sweep.h"
#include "tests/fastpath/processor_levels.h"
#include "tests/support/loaded_module.h"

namespace icv::test {

struct ucs2le_johap92_copies {
    loaded_module fast{ICV_TEST_MODULE_PATH};  // the best level the machine has
    loaded_module avx512{ICV_AVX512_MODULE_PATH};
    loaded_module avx2{ICV_AVX2_MODULE_PATH};
    loaded_module ssse3{ICV_SSSE3_MODULE_PATH};
    loaded_module scalar{ICV_SCALAR_MODULE_PATH};
    loaded_module reference{ICV_OFF_MODULE_PATH};

    std::vector<level_copy> levels() const {
        std::vector<level_copy> l{
            {"best", &fast}, {"AVX2", &avx2}, {"SSSE3", &ssse3}, {"scalar", &scalar}};
        if (processor_has_avx512())
            l.push_back({"AVX512", &avx512});
        return l;
    }
    // The levels that convert whole blocks, and where their blocks lie:
    // the best and the AVX2 level take 16 units with AVX2 (8 without, so two
    // of their blocks fit the same layout), SSSE3 8. Input that short goes
    // to the AVX2 kernel at the AVX-512 level too.
    std::vector<level_copy> vector_levels() const {
        return {{"best", &fast, 0, 16}, {"AVX2", &avx2, 0, 16}, {"SSSE3", &ssse3, 0, 8}};
    }
    // The AVX-512 kernel's blocks, where the processor has it: 32 units,
    // swept over two, which it reads at once where the first is ASCII. The
    // best level takes them there too.
    std::vector<level_copy> wide_levels() const {
        if (!processor_has_avx512())
            return {};
        return {{"best", &fast, 0, 64}, {"AVX512", &avx512, 0, 64}};
    }
};

inline const ucs2le_johap92_copies &fast_path_copies() {
    static const ucs2le_johap92_copies copies;
    return copies;
}

}  // namespace icv::test
