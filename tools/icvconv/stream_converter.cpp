#include "tools/icvconv/stream_converter.h"

#include <cerrno>
#include <cstring>

#include "tools/icvconv/behavior_word.h"
#include "tools/icvconv/character_probe.h"
#include "tools/icvconv/diagnostics.h"
#include "tools/icvconv/unicode_forms.h"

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

stream_converter::stream_converter(icv::host::conversion &conv, converter_setup setup)
    : conv_(conv),
      setup_(std::move(setup)),
      run_word_(setup_.counter != nullptr ? setup_.counter->run_word() : setup_.word),
      counter_(setup_.counter),
      read_size_(setup_.read_size),
      in_(carry_room + read_size_),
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

// The count of a failed call over `length` bytes from `start`.
uint64_t stream_converter::recover_count(size_t start, size_t length, bool wrote_question_mark) {
    conversion_counts &counts = result_.counts;
    if (length == 0)
        return 0;
    if (counter_ == nullptr) {
        // Without -v only the count of the default policy is told, and a call
        // that wrote no "?" had nothing to count.
        if (setup_.unmappable == unmappable_mode::chosen) {
            counts.non_identical_exact = false;
            return 0;
        }
        if (!wrote_question_mark)
            return 0;
    }
    if (setup_.shadow == nullptr) {
        counts.non_identical_exact = false;
        return 0;
    }
    // The scratch room is what is free after the pending output.
    const uint64_t n = setup_.shadow->recover({in_.data() + start, length}, free_output(),
                                              counts.non_identical_exact);
    counts.non_identical += n;
    return n;
}

// A call from `start` over `length` bytes, whose output began at
// `written_from`, had characters the target set lacks: the first of the
// input is found once, and --unmappable=stop stops in front of it.
bool stream_converter::note_unmappable(size_t start, size_t length, size_t written_from) {
    if (setup_.unmappable == unmappable_mode::chosen || result_.first_unmappable ||
        setup_.shadow == nullptr)
        return true;
    const std::span<const char> call{in_.data() + start, length};
    const auto found = setup_.shadow->first_unmappable(call, free_output());
    if (!found)
        return true;
    const auto bytes = call.subspan(found->offset, found->length);
    result_.first_unmappable = unmappable_character{at_.base + start + found->offset,
                                                    describe_character(bytes, setup_.source_set)};
    if (setup_.unmappable != unmappable_mode::stop)
        return true;
    // Everything before it is written, nothing after.
    at_.used = written_from + found->written_before;
    at_.pos = start + found->offset;
    flush_output();
    return fail(exit_conversion_error,
                input_->name() + ": " + result_.first_unmappable->what + " has no " +
                    setup_.target_set + " character, at byte offset " + std::to_string(offset()) +
                    " (bytes " + hex_bytes(bytes) + ")");
}

// A UTF-16 surrogate in UCS-2LE input: most likely UTF-16 text.
bool stream_converter::is_ucs2_surrogate(std::span<const char> bytes) const {
    return setup_.source_set == "UCS-2LE" && bytes.size() == 2 &&
           (static_cast<unsigned char>(bytes[1]) & 0xF8) == 0xD8;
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
    const auto length = illegal_character_length(conv_, input, free_output(), run_word_);
    const auto bytes = input.first(length ? *length : std::min<size_t>(input.size(), 4));
    fail_at("illegal input", bytes);
    if (is_ucs2_surrogate(bytes))
        result_.message +=
            " (a UTF-16 surrogate: UCS-2 cannot hold characters above U+FFFF; use -f UTF-16LE)";
    return false;
}

// One conversion call on what is left of the buffer; false ends the run
// (failure), or, with `incomplete` set, asks for more input.
bool stream_converter::convert_one_call() {
    const size_t start = at_.pos;
    const size_t written_from = at_.used;
    const icv::host::step s = conv_.convert(pending_input(), free_output());
    at_.pos += s.read;
    at_.used += s.written;
    if (s.ok()) {
        result_.counts.non_identical += s.result;
        return s.result == 0 || note_unmappable(start, s.read, written_from);
    }
    const bool stuck = (s.read == 0 && at_.used == 0);
    const bool wrote_question_mark =
        std::memchr(out_.data() + written_from, '?', s.written) != nullptr;
    // Stopping at an unmappable character cuts the output, so it is written
    // out only once that is settled; otherwise at once, making room.
    const bool stops = setup_.unmappable == unmappable_mode::stop;
    if (!stops && !flush_output())
        return false;
    // The call's count is lost with its result.
    if (recover_count(start, s.read, wrote_question_mark) != 0 &&
        !note_unmappable(start, s.read, written_from))
        return false;
    if (stops && !flush_output())
        return false;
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
