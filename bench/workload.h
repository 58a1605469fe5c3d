// What every benchmark row converts, and the loop that times a whole-buffer
// conversion of it.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace icv::bench {

struct workload {
    std::vector<unsigned char> in;
    std::vector<unsigned char> out;
};

// Times `convert(w)` and counts the input bytes it took.
template <typename Convert>
void run_throughput(benchmark::State &state, workload &w, Convert convert) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(convert(w));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * w.in.size()));
}

// The same for a converter that takes all of `in` into `out` in one call.
template <typename Converter>
void run_whole_buffer(benchmark::State &state, workload &w, Converter &conv) {
    run_throughput(state, w, [&conv](workload &x) { return conv.convert(x.in, x.out); });
}

}  // namespace icv::bench
