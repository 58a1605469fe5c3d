// Converts one input after another through one open conversion, with
// buffers of fixed size whatever the input size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "johap92conv/icv_host.hpp"
#include "tools/icvconv/conversion_counts.h"
#include "tools/icvconv/count_recovery.h"
#include "tools/icvconv/exit_status.h"
#include "tools/icvconv/input_source.h"
#include "tools/icvconv/output_sink.h"
#include "tools/icvconv/progress_bar.h"

namespace icvconv {

struct conversion_plan {
    uint32_t word = 0;       // the behaviour word the user asked for
    uint32_t loop_word = 0;  // the word the conversion runs with
    // When loop_word lacks the illegal-input policy of `word`, the converter
    // applies it to each illegal character itself, and so can count them.
    bool illegal_handled_here = false;
};

struct file_outcome {
    exit_status status = exit_success;
    std::string message;  // what went wrong
    bool broken_pipe = false;
    conversion_counts counts;
};

class stream_converter {
  public:
    // `recovery` may be null when counts are not needed exactly.
    stream_converter(icv::host::conversion &conv, const conversion_plan &plan,
                     count_recovery *recovery, size_t read_size);

    // Converts all of `in` into `out` and then resets the conversion with
    // output, so that the next input starts afresh.
    file_outcome convert(input_source &in, output_sink &out, progress_bar *progress);

  private:
    friend class file_run;
    icv::host::conversion &conv_;
    conversion_plan plan_;
    count_recovery *recovery_;
    size_t read_size_;
    std::vector<char> in_;  // carried bytes, then one read
    std::vector<char> out_;
};

}  // namespace icvconv
