// The levels a module copy's fast path is built with, chosen by name
// (FAST_PATH in icv_add_module). A level is an upper bound: a machine that
// lacks it runs the best level below it that it has, down to the portable
// scalar level.
#pragma once

namespace icv::fastpath {

// In rising order: each level may run every one before it.
enum class level { off, scalar, ssse3, avx2, avx512, best };

// Whether a copy built with `max` may run the kernels of level `l`.
constexpr bool allows(level max, level l) {
    return max >= l;
}

}  // namespace icv::fastpath
