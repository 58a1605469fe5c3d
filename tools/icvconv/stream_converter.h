// Converts one input after another through one open conversion, with
// buffers of fixed size whatever the input size.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "johap92conv/icv_host.hpp"
#include "tools/icvconv/conversion_counts.h"
#include "tools/icvconv/exact_counter.h"
#include "tools/icvconv/exit_status.h"
#include "tools/icvconv/input_source.h"
#include "tools/icvconv/output_sink.h"
#include "tools/icvconv/progress_bar.h"

namespace icvconv {

struct file_outcome {
    exit_status status = exit_success;
    std::string message;  // what went wrong
    bool broken_pipe = false;
    conversion_counts counts;
};

class stream_converter {
  public:
    // `conv` runs with the behaviour word `word`, or with the one `counter`
    // gives when there is a counter (-v).
    stream_converter(icv::host::conversion &conv, uint32_t word, exact_counter *counter,
                     size_t read_size);

    // Converts all of `in` into `out` and then resets the conversion with
    // output, so that the next input starts afresh.
    file_outcome convert(input_source &in, output_sink &out, progress_bar *progress);

  private:
    // Where the conversion of the current input stands.
    struct position {
        uint64_t base = 0;  // offset in the input of in_[0]
        size_t pos = 0;     // next byte to convert
        size_t avail = 0;   // bytes in in_
        size_t used = 0;    // bytes in out_
        bool incomplete = false;
        bool output_failed = false;
    };

    std::optional<size_t> read_chunk();
    bool convert_buffered();
    bool convert_one_call();
    bool handle_illegal();
    bool finish();
    bool flush_output();
    bool carry_over();
    void recover_count(size_t start, size_t length);

    std::span<const char> pending_input() const {
        return {in_.data() + at_.pos, at_.avail - at_.pos};
    }
    std::span<char> free_output() { return {out_.data() + at_.used, out_.size() - at_.used}; }
    uint64_t offset() const { return at_.base + at_.pos; }
    bool fail(exit_status status, std::string message);
    bool fail_at(std::string_view what, std::span<const char> bytes);

    icv::host::conversion &conv_;
    uint32_t run_word_;
    exact_counter *counter_;
    size_t read_size_;
    std::vector<char> in_;  // carried bytes, then one read
    std::vector<char> out_;

    // The input being converted.
    input_source *input_ = nullptr;
    output_sink *sink_ = nullptr;
    file_outcome result_;
    position at_;
};

}  // namespace icvconv
