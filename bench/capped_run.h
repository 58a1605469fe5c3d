// The same benchmarks again in a child process whose fast paths are capped
// at a level by ICV_FAST_PATH, which the modules read once per process: its
// figures come back through a pipe, one run a line, for a column of their own.
#pragma once

#include <string>
#include <vector>

namespace icv::bench {

// Set in the child: the descriptor to write its figures to.
inline constexpr const char *figures_fd_variable = "ICV_BENCH_FIGURES_FD";

// Runs this program with `args` (its own arguments as given) and
// ICV_FAST_PATH=`level`; what the child wrote, or an empty string (with a
// message on stderr) where it could not run or failed.
std::string run_capped(const std::vector<std::string> &args, const char *level);

}  // namespace icv::bench
