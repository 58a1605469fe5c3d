// One dispatch for every pair: a pair declares its kernels in a table, one
// per level, and the level is chosen once per process from what the
// processor reports, capped by the environment setting ICV_FAST_PATH
// ("off", "scalar", "ssse3", "avx2" or "avx512"; read with secure_getenv, so
// a set-user-ID process ignores it). One built module thus runs at every
// level its processor has.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <span>

#include "fastpath/cpu_features.h"
#include "fastpath/level.h"
#include "generic_iconv/run_converter.h"

namespace icv::fastpath {

// The widest level `cpu` runs.
constexpr level widest_level(const cpu_features &cpu) {
    return cpu.avx512  ? level::avx512
           : cpu.avx2  ? level::avx2
           : cpu.ssse3 ? level::ssse3
                       : level::scalar;
}

// `widest` capped by the text of ICV_FAST_PATH (null where it is not set); a
// cap above `widest` or one that names no level leaves `widest`.
constexpr level capped_level(level widest, const char *cap) {
    if (cap == nullptr)
        return widest;
    const std::optional<level> named = level_named(cap);
    return named && *named < widest ? *named : widest;
}

// The level this process runs, chosen on first use (not at load, so that a
// module runs no constructor) and kept: a function-local constant, set
// once and safe across threads, read inline by every run.
inline level chosen_level() noexcept {
    static const level chosen =
        capped_level(widest_level(this_cpu()), secure_getenv("ICV_FAST_PATH"));
    return chosen;
}

// A pair's kernel over blocks at one level, driven with its scalar level
// (fastpath/driver.h) by a function of its own, so that the kernels it
// calls are known where it is compiled.
struct block_kernel {
    run_converter run = nullptr;  // none: the level below runs
    // Requests the kernel does not take (too short for its blocks) go to
    // the level below; null where it takes every request.
    bool (*takes)(const run_request &r) = nullptr;
};

// Everything a pair's fast path is made of, level by level.
// Levels a processor family lacks (all but scalar outside x86-64) stay empty.
struct pair_kernels {
    run_converter scalar;
    block_kernel ssse3 = {};
    block_kernel avx2 = {};
    block_kernel avx512 = {};
};

// The pair's fast path at level `max`, or the widest level below it that has
// a kernel taking the request.
inline run_result run_at(const pair_kernels &pair, level max, generic_iconv_state *st,
                         const run_request &r) {
    const struct {
        level l;
        const block_kernel &k;
    } widest_first[] = {
        {level::avx512, pair.avx512}, {level::avx2, pair.avx2}, {level::ssse3, pair.ssse3}};
    for (const auto &[l, k] : widest_first)
        if (l <= max && k.run != nullptr && (k.takes == nullptr || k.takes(r)))
            return k.run(st, r);
    return pair.scalar(st, r);
}

// The run bindings a module offers: none where the cap is off, so that the
// engine converts character by character.
inline std::span<const run_binding> offered(std::span<const run_binding> bindings) noexcept {
    return chosen_level() == level::off ? std::span<const run_binding>{} : bindings;
}

}  // namespace icv::fastpath
