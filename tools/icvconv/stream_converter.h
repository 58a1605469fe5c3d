// Converts one input after another through one open conversion, with
// buffers of fixed size whatever the input size.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "johap92conv/icv_host.hpp"
#include "tools/icvconv/behavior_word.h"
#include "tools/icvconv/conversion_counts.h"
#include "tools/icvconv/exact_counter.h"
#include "tools/icvconv/exit_status.h"
#include "tools/icvconv/input_source.h"
#include "tools/icvconv/output_sink.h"
#include "tools/icvconv/progress_bar.h"
#include "tools/icvconv/shadow_conversion.h"

namespace icvconv {

// The first character of an input that the target set lacks.
struct unmappable_character {
    uint64_t offset = 0;
    std::string what;  // "U+00E9"
};

struct file_outcome {
    exit_status status = exit_success;
    std::string message;  // what went wrong
    bool broken_pipe = false;
    conversion_counts counts;
    std::optional<unmappable_character> first_unmappable;
};

// How a stream converter runs.
struct converter_setup {
    uint32_t word = 0;                    // the behavior word asked for
    exact_counter *counter = nullptr;     // -v only
    shadow_conversion *shadow = nullptr;  // counts lost with failed calls
    unmappable_mode unmappable = unmappable_mode::chosen;
    std::string source_set, target_set;  // as the module names them
    size_t read_size = 0;
};

class stream_converter {
  public:
    // `conv` runs with the behavior word `setup.word`, or with the one the
    // counter gives when there is one (-v).
    stream_converter(icv::host::conversion &conv, converter_setup setup);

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
    bool is_ucs2_surrogate(std::span<const char> bytes) const;
    bool finish();
    bool flush_output();
    bool carry_over();
    uint64_t recover_count(size_t start, size_t length, bool wrote_question_mark);
    bool note_unmappable(size_t start, size_t length, size_t written_from);

    std::span<const char> pending_input() const {
        return {in_.data() + at_.pos, at_.avail - at_.pos};
    }
    std::span<char> free_output() { return {out_.data() + at_.used, out_.size() - at_.used}; }
    uint64_t offset() const { return at_.base + at_.pos; }
    bool fail(exit_status status, std::string message);
    bool fail_at(std::string_view what, std::span<const char> bytes);

    icv::host::conversion &conv_;
    converter_setup setup_;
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
