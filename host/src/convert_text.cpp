// icv_host_convert_text: a whole text in memory converted in one call.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "host/src/error_report.h"
#include "johap92conv/icv_host.h"

using namespace icv::host;

namespace {

// The error return of the conversion and reset calls, compared as size_t because a plain -1 is not
// a valid count.
constexpr size_t failed = static_cast<size_t>(-1);

// a * b + c, or the largest size_t where that does not fit.
size_t saturated(size_t a, size_t b, size_t c) {
    constexpr size_t top = std::numeric_limits<size_t>::max();
    if (b != 0 && a > (top - c) / b)
        return top;
    return a * b + c;
}

// The output so far, in a malloc'ed buffer that keeps room for a NUL.
class growing_output {
  public:
    growing_output() = default;
    growing_output(const growing_output &) = delete;
    growing_output &operator=(const growing_output &) = delete;
    ~growing_output() { std::free(data_); }
    bool reserve(size_t room) {
        if (capacity_ - size_ > room)
            return true;
        if (room == std::numeric_limits<size_t>::max())
            return false;
        const size_t wanted = std::max(saturated(capacity_, 2, 0), saturated(size_ + room, 1, 1));
        char *grown = static_cast<char *>(std::realloc(data_, wanted));
        if (grown == nullptr)
            return false;
        data_ = grown;
        capacity_ = wanted;
        return true;
    }
    bool grow() { return reserve(capacity_ - size_ + 1); }
    void clear() { size_ = 0; }
    char *end() { return data_ + size_; }
    size_t room() const { return capacity_ - size_ - 1; }
    void advance_to(const char *end) { size_ = static_cast<size_t>(end - data_); }
    void give_to(icv_host_text &text) {
        data_[size_] = '\0';
        text.data = std::exchange(data_, nullptr);
        text.size = size_;
    }

  private:
    char *data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

std::string failure_message(const char *fromcode, const char *tocode, int code, size_t offset) {
    std::string what = std::string(fromcode) + " to " + tocode + ": ";
    const std::string at = "byte offset " + std::to_string(offset);
    if (code == EILSEQ)
        return what + "illegal input at " + at;
    if (code == EINVAL)
        return what + "incomplete character at end of input (" + at + ")";
    return what + "conversion failed at " + at + ": " + std::strerror(code);
}

// What one pass over a text gave: 0 or the errno value of the failure, the
// input offset where it stopped, the module's count, and whether a failed
// call took that count with it.
struct pass_result {
    int code = 0;
    size_t offset = 0;
    size_t replaced = 0;
    bool count_lost = false;
    bool not_opened = false;  // `err` says why
};

// Converts `in` from the start and ends the text with a reset. A call that
// fails returns no count, so running out of room after converting something
// ends the pass with the count lost; running out before it only grows the
// output.
pass_result convert_pass(icv_host_conv *conv, const char *in, size_t inlen,
                         growing_output &output) {
    const char *in_at = in;
    size_t in_left = inlen;
    bool flushing = false;
    pass_result pass;
    for (;;) {
        char *out_at = output.end();
        size_t room = output.room();
        const size_t left_before = in_left;
        const size_t result = flushing ? icv_host_reset(conv, &out_at, &room)
                                       : icv_host_convert(conv, &in_at, &in_left, &out_at, &room);
        output.advance_to(out_at);
        pass.offset = inlen - in_left;
        if (result != failed) {
            if (flushing)
                return pass;
            pass.replaced += result;
            flushing = true;
            continue;
        }
        pass.code = errno;
        pass.count_lost = in_left != left_before;
        if (pass.code != E2BIG || pass.count_lost)
            return pass;
        if (!output.grow()) {
            pass.code = ENOMEM;
            return pass;
        }
        pass.code = 0;
    }
}

// Converts the whole text with a conversion of its own, starting again
// with twice the room whenever a call that ran out of room took its count
// with it: room for the usual expansion first, more only when the module
// needs it. A failure at illegal or incomplete input keeps the output
// before it, and its count is that of converting the text up to there.
pass_result convert_all(icv_host_module *module, int behavior, const char *in, size_t inlen,
                        growing_output &output, icv_host_error *err) {
    size_t room = saturated(inlen, 2, 16);
    for (;;) {
        output.clear();
        if (!output.reserve(room))
            return {ENOMEM};
        icv_host_conv *conv = icv_host_open_attr(module, behavior, err);
        if (conv == nullptr)
            return {errno, 0, 0, true, true};
        pass_result pass = convert_pass(conv, in, inlen, output);
        icv_host_close(conv);
        const bool out_of_room = pass.code == E2BIG;
        if (out_of_room) {
            room = saturated(room, 2, 0);
            continue;
        }
        if (pass.count_lost && pass.code != ENOMEM && pass.offset > 0) {
            growing_output scratch;
            const pass_result before = convert_all(module, behavior, in, pass.offset, scratch, err);
            if (before.code == ENOMEM || before.not_opened)
                return before;
            pass.replaced = before.replaced;
            pass.count_lost = before.code != 0;
        }
        return pass;
    }
}

// Where the counts go, or why they cannot.
bool counts_fit(const icv_host_text_counts *counts, icv_host_error *err) {
    if (counts == nullptr ||
        counts->size >= offsetof(icv_host_text_counts, replaced) + sizeof counts->replaced)
        return true;
    report(err, EINVAL,
           "counts->size is " + std::to_string(counts->size) +
               ", too small for icv_host_text_counts (set it to sizeof(icv_host_text_counts))");
    return false;
}

}  // namespace

int icv_host_convert_text_counted(const char *fromcode, const char *tocode, const char *in,
                                  size_t inlen, int behavior, const char *module_path,
                                  icv_host_text *out, icv_host_text_counts *counts,
                                  icv_host_error *err) {
    if (out == nullptr) {
        report(err, EINVAL, "no place for the result");
        return -1;
    }
    *out = icv_host_text{};
    if (in == nullptr && inlen != 0) {
        report(err, EINVAL, "no input text");
        return -1;
    }
    if (!counts_fit(counts, err))
        return -1;
    if (counts != nullptr)
        counts->replaced = 0;
    return guarded(err, -1, [&] {
        icv_host_module *module = icv_host_module_load(fromcode, tocode, module_path, err);
        if (module == nullptr)
            return -1;
        growing_output output;
        const pass_result pass = convert_all(module, behavior, in, inlen, output, err);
        icv_host_module_release(module);
        if (pass.code == ENOMEM) {
            report(err, ENOMEM, "out of memory for the converted text");
            return -1;
        }
        if (pass.not_opened) {
            errno = pass.code;
            return -1;
        }
        if (counts != nullptr)
            counts->replaced = pass.replaced;
        output.give_to(*out);
        if (pass.code != 0) {
            out->error_offset = pass.offset;
            report(err, pass.code, failure_message(fromcode, tocode, pass.code, pass.offset));
            return -1;
        }
        return 0;
    });
}

int icv_host_convert_text(const char *fromcode, const char *tocode, const char *in, size_t inlen,
                          int behavior, const char *module_path, icv_host_text *out,
                          icv_host_error *err) {
    return icv_host_convert_text_counted(fromcode, tocode, in, inlen, behavior, module_path, out,
                                         nullptr, err);
}
