#include "tools/icvconv/stream_converter.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "tools/icvconv/behavior_word.h"
#include "tools/icvconv/character_probe.h"
#include "tools/icvconv/diagnostics.h"

namespace icvconv {
namespace {

// Room for the start of a character left over from the previous read.
constexpr size_t carry_room = max_character_bytes;
// The output room per input byte: the most this product's module writes for
// one input byte is 8 (a transliteration of 8 values for a 2-byte character),
// so its calls never run out of room and every call returns its count.
constexpr size_t output_per_input_byte = 8;
constexpr size_t output_margin = 1024;

}  // namespace

stream_converter::stream_converter(icv::host::conversion &conv, const conversion_plan &plan,
                                   count_recovery *recovery, size_t read_size)
    : conv_(conv),
      plan_(plan),
      recovery_(recovery),
      read_size_(read_size),
      in_(carry_room + read_size),
      out_(output_per_input_byte * in_.size() + output_margin) {}

// One input on its way through the converter.
class file_run {
  public:
    file_run(stream_converter &c, input_source &in, output_sink &out, progress_bar *progress)
        : c_(c), in_(in), out_(out), progress_(progress) {}

    file_outcome run();

  private:
    std::optional<size_t> read_chunk();
    bool convert_buffered();
    bool convert_one_call();
    bool handle_illegal();
    bool finish();
    bool flush_output();

    std::span<const char> pending_input() const { return {c_.in_.data() + pos_, avail_ - pos_}; }
    std::span<char> free_output() { return {c_.out_.data() + used_, c_.out_.size() - used_}; }
    uint64_t offset() const { return base_ + pos_; }
    void recover_count(size_t start, size_t length);

    // The first failure is the one reported.
    bool fail(exit_status status, std::string message) {
        if (result_.status == exit_success) {
            result_.status = status;
            result_.message = std::move(message);
        }
        return false;
    }
    bool fail_at(std::string_view what, std::span<const char> bytes) {
        return fail(exit_conversion_error, in_.name() + ": " + std::string(what) +
                                               " at byte offset " + std::to_string(offset()) +
                                               " (bytes " + hex_bytes(bytes) + ")");
    }

    stream_converter &c_;
    input_source &in_;
    output_sink &out_;
    progress_bar *progress_;
    file_outcome result_;
    uint64_t base_ = 0;  // offset in the input of in_[0]
    size_t pos_ = 0;     // next byte to convert
    size_t avail_ = 0;   // bytes in in_
    size_t used_ = 0;    // bytes in out_
    bool incomplete_ = false;
    bool output_failed_ = false;
};

std::optional<size_t> file_run::read_chunk() {
    // Reads until the chunk is full, so that a pipe splits characters no
    // more often than a file does.
    size_t got = 0;
    while (got < c_.read_size_) {
        std::string error;
        const auto n = in_.read({c_.in_.data() + avail_ + got, c_.read_size_ - got}, error);
        if (!n) {
            fail(exit_failure, error);
            return std::nullopt;
        }
        if (*n == 0)
            break;
        got += *n;
    }
    return got;
}

bool file_run::flush_output() {
    if (output_failed_)
        return false;
    if (!out_.write({c_.out_.data(), used_})) {
        output_failed_ = true;
        result_.broken_pipe = (out_.error_number() == EPIPE);
        return fail(exit_failure, out_.error());
    }
    result_.counts.bytes_written += used_;
    used_ = 0;
    return true;
}

void file_run::recover_count(size_t start, size_t length) {
    if (length == 0)
        return;
    conversion_counts &counts = result_.counts;
    if (c_.recovery_ == nullptr) {
        counts.non_identical_exact = false;
        return;
    }
    // The scratch room is what is free after the pending output.
    counts.non_identical += c_.recovery_->count({c_.in_.data() + start, length}, free_output(),
                                                counts.non_identical_exact);
}

bool file_run::handle_illegal() {
    const auto input = pending_input();
    if (!flush_output())
        return false;
    if (c_.plan_.illegal_handled_here) {
        const auto handled = convert_first_character(c_.conv_, input, free_output(), c_.plan_.word,
                                                     c_.plan_.loop_word);
        if (handled) {
            pos_ += handled->length;
            used_ += handled->written;
            result_.counts.non_identical += handled->non_identical;
            ++*result_.counts.illegal_handled;
            return true;
        }
    }
    // Dropping the character under a word of our own tells its length.
    const auto measured =
        convert_first_character(c_.conv_, input, free_output(),
                                c_.plan_.loop_word | ICV_ILLEGAL_DISCARD, c_.plan_.loop_word);
    if (measured)
        return fail_at("illegal input", input.first(measured->length));
    return fail_at("illegal input", input.first(std::min<size_t>(input.size(), 4)));
}

// One conversion call on what is left of the buffer; false ends the run
// (failure), or, with incomplete_ set, asks for more input.
bool file_run::convert_one_call() {
    const size_t start = pos_;
    const icv::host::step s = c_.conv_.convert(pending_input(), free_output());
    pos_ += s.read;
    used_ += s.written;
    if (s.ok()) {
        result_.counts.non_identical += s.result;
        return true;
    }
    const bool stuck = (s.read == 0 && used_ == 0);
    if (!flush_output())
        return false;
    // The call's count is lost with its result.
    recover_count(start, s.read);
    switch (s.error) {
        case E2BIG:
            if (stuck)
                return fail(exit_failure, in_.name() +
                                              ": the output of the character at byte offset " +
                                              std::to_string(offset()) + " does not fit into " +
                                              std::to_string(c_.out_.size()) + " bytes");
            return true;
        case EINVAL:
            incomplete_ = true;
            return false;
        case EILSEQ:
            return handle_illegal();
        default:
            return fail(exit_failure, in_.name() + ": conversion failed at byte offset " +
                                          std::to_string(offset()) + ": " + std::strerror(s.error));
    }
}

bool file_run::convert_buffered() {
    incomplete_ = false;
    while (pos_ < avail_)
        if (!convert_one_call())
            return incomplete_;
    return true;
}

bool file_run::finish() {
    if (avail_ > pos_)
        return fail_at("incomplete character at end of input", pending_input());
    // Reset with output: writes what the module still holds back.
    while (true) {
        const icv::host::step s = c_.conv_.flush(free_output());
        used_ += s.written;
        if (s.ok())
            return flush_output();
        if (s.error != E2BIG || used_ == 0)
            return fail(exit_failure,
                        in_.name() + ": cannot finish the conversion: " + std::strerror(s.error));
        if (!flush_output())
            return false;
    }
}

file_outcome file_run::run() {
    if (!c_.plan_.illegal_handled_here && (c_.plan_.word & illegal_policy_bits) != 0)
        result_.counts.illegal_handled.reset();
    while (true) {
        const auto n = read_chunk();
        if (!n)
            break;
        if (*n == 0) {
            finish();
            break;
        }
        avail_ += *n;
        result_.counts.bytes_read += *n;
        if (!convert_buffered() || !flush_output())
            break;
        // Keep the start of a split character for the next read.
        const size_t carry = avail_ - pos_;
        if (carry > carry_room) {
            fail_at("character too long", pending_input().first(carry_room));
            break;
        }
        std::memmove(c_.in_.data(), c_.in_.data() + pos_, carry);
        base_ += pos_;
        pos_ = 0;
        avail_ = carry;
        if (progress_ != nullptr)
            progress_->update(result_.counts.bytes_read);
    }
    if (result_.status != exit_success)
        flush_output();  // everything converted before the error
    if (progress_ != nullptr)
        progress_->finish();
    return result_;
}

file_outcome stream_converter::convert(input_source &in, output_sink &out, progress_bar *progress) {
    return file_run(*this, in, out, progress).run();
}

}  // namespace icvconv
