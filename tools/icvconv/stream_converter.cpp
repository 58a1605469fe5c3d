#include "tools/icvconv/stream_converter.h"

#include <cerrno>
#include <cstring>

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

stream_converter::stream_converter(icv::host::conversion &conv, uint32_t word,
                                   exact_counter *counter, size_t read_size)
    : conv_(conv),
      run_word_(counter != nullptr ? counter->run_word() : word),
      counter_(counter),
      read_size_(read_size),
      in_(carry_room + read_size),
      out_(output_per_input_byte * in_.size() + output_margin) {}

// The first failure is the one reported.
bool stream_converter::fail(exit_status status, std::string message) {
    if (result_.status == exit_success) {
        result_.status = status;
        result_.message = std::move(message);
    }
    return false;
}

bool stream_converter::fail_at(std::string_view what, std::span<const char> bytes) {
    return fail(exit_conversion_error, input_->name() + ": " + std::string(what) +
                                           " at byte offset " + std::to_string(offset()) +
                                           " (bytes " + hex_bytes(bytes) + ")");
}

std::optional<size_t> stream_converter::read_chunk() {
    // Reads until the chunk is full, so that a pipe splits characters no
    // more often than a file does.
    size_t got = 0;
    while (got < read_size_) {
        std::string error;
        const auto n = input_->read({in_.data() + at_.avail + got, read_size_ - got}, error);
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

bool stream_converter::flush_output() {
    if (at_.output_failed)
        return false;
    if (!sink_->write({out_.data(), at_.used})) {
        at_.output_failed = true;
        result_.broken_pipe = (sink_->error_number() == EPIPE);
        return fail(exit_failure, sink_->error());
    }
    result_.counts.bytes_written += at_.used;
    at_.used = 0;
    return true;
}

void stream_converter::recover_count(size_t start, size_t length) {
    if (length == 0)
        return;
    conversion_counts &counts = result_.counts;
    if (counter_ == nullptr) {
        counts.non_identical_exact = false;
        return;
    }
    // The scratch room is what is free after the pending output.
    counts.non_identical +=
        counter_->recover({in_.data() + start, length}, free_output(), counts.non_identical_exact);
}

bool stream_converter::handle_illegal() {
    const auto input = pending_input();
    if (!flush_output())
        return false;
    if (counter_ != nullptr) {
        if (const auto handled = counter_->apply_illegal_policy(conv_, input, free_output())) {
            at_.pos += handled->length;
            at_.used += handled->written;
            result_.counts.non_identical += handled->non_identical;
            ++*result_.counts.illegal_handled;
            return true;
        }
    }
    if (const auto length = illegal_character_length(conv_, input, free_output(), run_word_))
        return fail_at("illegal input", input.first(*length));
    return fail_at("illegal input", input.first(std::min<size_t>(input.size(), 4)));
}

// One conversion call on what is left of the buffer; false ends the run
// (failure), or, with `incomplete` set, asks for more input.
bool stream_converter::convert_one_call() {
    const size_t start = at_.pos;
    const icv::host::step s = conv_.convert(pending_input(), free_output());
    at_.pos += s.read;
    at_.used += s.written;
    if (s.ok()) {
        result_.counts.non_identical += s.result;
        return true;
    }
    const bool stuck = (s.read == 0 && at_.used == 0);
    if (!flush_output())
        return false;
    // The call's count is lost with its result.
    recover_count(start, s.read);
    switch (s.error) {
        case E2BIG:
            if (stuck)
                return fail(exit_failure, input_->name() +
                                              ": the output of the character at byte offset " +
                                              std::to_string(offset()) + " does not fit into " +
                                              std::to_string(out_.size()) + " bytes");
            return true;
        case EINVAL:
            at_.incomplete = true;
            return false;
        case EILSEQ:
            return handle_illegal();
        default:
            return fail(exit_failure, input_->name() + ": conversion failed at byte offset " +
                                          std::to_string(offset()) + ": " + std::strerror(s.error));
    }
}

bool stream_converter::convert_buffered() {
    at_.incomplete = false;
    while (at_.pos < at_.avail)
        if (!convert_one_call())
            return at_.incomplete;
    return true;
}

bool stream_converter::finish() {
    if (at_.avail > at_.pos)
        return fail_at("incomplete character at end of input", pending_input());
    // Reset with output: writes what the module still holds back.
    while (true) {
        const icv::host::step s = conv_.flush(free_output());
        at_.used += s.written;
        if (s.ok())
            return flush_output();
        if (s.error != E2BIG || at_.used == 0)
            return fail(exit_failure, input_->name() + ": cannot finish the conversion: " +
                                          std::strerror(s.error));
        if (!flush_output())
            return false;
    }
}

// Keeps the start of a split character for the next read.
bool stream_converter::carry_over() {
    const size_t carry = at_.avail - at_.pos;
    if (carry > carry_room)
        return fail_at("character too long", pending_input().first(carry_room));
    std::memmove(in_.data(), in_.data() + at_.pos, carry);
    at_.base += at_.pos;
    at_.pos = 0;
    at_.avail = carry;
    return true;
}

file_outcome stream_converter::convert(input_source &in, output_sink &out, progress_bar *progress) {
    input_ = &in;
    sink_ = &out;
    result_ = {};
    at_ = {};
    const bool illegal_unknown =
        counter_ != nullptr ? !counter_->counts_illegal() : (run_word_ & illegal_policy_bits) != 0;
    if (illegal_unknown)
        result_.counts.illegal_handled.reset();
    if (counter_ != nullptr)
        counter_->start_input();
    while (true) {
        const auto n = read_chunk();
        if (!n)
            break;
        if (*n == 0) {
            finish();
            break;
        }
        if (counter_ != nullptr)
            counter_->scan_input({in_.data() + at_.avail, *n});
        at_.avail += *n;
        result_.counts.bytes_read += *n;
        if (!convert_buffered() || !flush_output() || !carry_over())
            break;
        if (progress != nullptr)
            progress->update(result_.counts.bytes_read);
    }
    if (result_.status != exit_success)
        flush_output();  // everything converted before the error
    if (progress != nullptr)
        progress->finish();
    if (counter_ != nullptr)
        result_.counts.inner_marks = counter_->inner_marks();
    return std::move(result_);
}

}  // namespace icvconv
