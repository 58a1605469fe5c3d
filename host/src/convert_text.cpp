// icv_host_convert_text: a whole text in memory converted in one call.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "host/src/error_report.h"
#include "johap92conv/icv_host.h"

using namespace icv::host;

namespace {

// The error return of the conversion and reset calls, compared as size_t because a plain -1 is not
// a valid count.
constexpr size_t failed = static_cast<size_t>(-1);

// The output so far, in a malloc'ed buffer that keeps room for a NUL.
class growing_output {
  public:
    // Frees the buffer unless give_to has handed it over, so the paths that give up need no
    // cleanup of their own.
    ~growing_output() { std::free(data_); }
    bool reserve(size_t room) {
        // Strictly greater, because one byte beyond `room` stays set aside for the NUL.
        if (capacity_ - size_ > room)
            return true;
        // At least doubles, so repeated growth stays cheap. For 100 input bytes the first request
        // is 166, giving a capacity of 167 and a room() of 166; the next grow() makes it 334.
        const size_t wanted = std::max(capacity_ * 2, size_ + room + 1);
        char *grown = static_cast<char *>(std::realloc(data_, wanted));
        // A failed realloc leaves the old block valid and still owned by data_, so it is neither
        // lost nor freed twice.
        if (grown == nullptr)
            return false;
        data_ = grown;
        capacity_ = wanted;
        return true;
    }
    // Asks for one byte more than is free, which reserve can never satisfy from the present
    // buffer, so each call really enlarges it.
    bool grow() { return reserve(capacity_ - size_ + 1); }
    char *end() { return data_ + size_; }
    // Needs a successful reserve first: with capacity 0 the subtraction would wrap around.
    size_t room() const { return capacity_ - size_ - 1; }
    void advance_to(const char *end) { size_ = static_cast<size_t>(end - data_); }
    void give_to(icv_host_text &text) {
        data_[size_] = '\0';
        // Ownership passes to the caller, who frees it; the null left behind keeps the destructor
        // off it.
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

// Converts and ends the text; 0 or the errno value of the failure.
int convert_all(icv_host_conv *conv, const char *in, size_t inlen, growing_output &output,
                icv_host_text &text) {
    const char *in_at = in;
    size_t in_left = inlen;
    bool flushing = false;
    // Room for the usual expansion first; more only when the module asks.
    if (!output.reserve(inlen + inlen / 2 + 16))
        return ENOMEM;
    // Two phases share this loop: convert until the input is used up, then reset to write what the
    // conversion still holds. After E2BIG the same phase is repeated with a larger buffer, going
    // on from the advanced pointers.
    for (;;) {
        // Taken anew on each pass, since growing may have moved the buffer.
        char *out_at = output.end();
        size_t room = output.room();
        const size_t result = flushing ? icv_host_reset(conv, &out_at, &room)
                                       : icv_host_convert(conv, &in_at, &in_left, &out_at, &room);
        output.advance_to(out_at);
        text.error_offset = inlen - in_left;
        if (result != failed) {
            if (flushing) {
                text.error_offset = 0;
                return 0;
            }
            flushing = true;
            continue;
        }
        // errno is still the one the conversion call set; nothing called in between may change it.
        if (errno != E2BIG)
            return errno;
        if (!output.grow())
            return ENOMEM;
    }
}

}  // namespace

int icv_host_convert_text(const char *fromcode, const char *tocode, const char *in, size_t inlen,
                          int behavior, const char *module_path, icv_host_text *out,
                          icv_host_error *err) {
    if (out == nullptr) {
        report(err, EINVAL, "no place for the result");
        return -1;
    }
    *out = icv_host_text{};
    // A null `in` is accepted only together with length 0.
    if (in == nullptr && inlen != 0) {
        report(err, EINVAL, "no input text");
        return -1;
    }
    return guarded(err, -1, [&] {
        icv_host_module *module = icv_host_module_load(fromcode, tocode, module_path, err);
        if (module == nullptr)
            return -1;
        icv_host_conv *conv = icv_host_open_attr(module, behavior, err);
        if (conv == nullptr) {
            // The release may unload the library and change errno, so the code of the failed open
            // is kept across it; `err` is already filled.
            const int code = errno;
            icv_host_module_release(module);
            errno = code;
            return -1;
        }
        growing_output output;
        const int code = convert_all(conv, in, inlen, output, *out);
        icv_host_close(conv);
        icv_host_module_release(module);
        if (code == ENOMEM) {
            report(err, ENOMEM, "out of memory for the converted text");
            return -1;
        }
        // Handed over before the code is looked at, so that a failed conversion still gives the
        // caller what was converted before the error.
        output.give_to(*out);
        if (code != 0) {
            report(err, code, failure_message(fromcode, tocode, code, out->error_offset));
            return -1;
        }
        return 0;
    });
}
