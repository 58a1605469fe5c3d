/*
 * Prints the broken invariant with its call's index and step to stderr, then aborts.
 */
#include "fuzz/support/fuzz_check.h"

#include <cstdio>
#include <cstdlib>

namespace icv::fuzz {

void invariant_broken(const char *invariant, const where &at) {
    std::fprintf(stderr, "invariant broken at call %zu (%s): %s\n", at.index, at.step, invariant);
    std::abort();
}

}  // namespace icv::fuzz
