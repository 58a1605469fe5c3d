// icv_host_detect: the detector's C interface.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>

#include "host/src/detect/verdict.h"
#include "johap92conv/icv_detect.h"

namespace {

// Copies `text` into `out`, cut to fit with "..." at the end.
template <size_t N>
void copy_text(char (&out)[N], const std::string &text) {
    // The closing NUL needs a place too: with N = 16, at most 15 characters fit whole.
    if (text.size() < N) {
        std::memcpy(out, text.c_str(), text.size() + 1);
        return;
    }
    // With N = 16, 12 bytes stay and the dots with their NUL fill the last 4.
    std::memcpy(out, text.data(), N - 4);
    std::memcpy(out + N - 4, "...", 4);
}

}  // namespace

int icv_host_detect(const char *in, size_t inlen, icv_host_detection *out) {
    // A null `in` of length 0 passes and counts as empty text.
    if (out == nullptr || (in == nullptr && inlen != 0)) {
        errno = EINVAL;
        return -1;
    }
    try {
        const auto *bytes = reinterpret_cast<const unsigned char *>(in);
        // Runs before `*out` is written, so a throw here leaves it unchanged.
        const icv::detect::verdict v = icv::detect::detect_set({bytes, inlen});
        *out = icv_host_detection{};
        copy_text(out->set, v.set);
        copy_text(out->reason, v.reason);
        out->confidence = v.confidence;
        out->examined = v.examined;
        return 0;
    } catch (...) {
        // Every exception ends here as ENOMEM, whatever its type.
        errno = ENOMEM;
        return -1;
    }
}
